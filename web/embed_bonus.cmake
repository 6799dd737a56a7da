# Writes the bonus stages' problem files into a C++ source, byte for byte, at build time.
# Called with -DBONUS_DIR=<folder> -DOUTPUT=<file>.
file(GLOB stages RELATIVE ${BONUS_DIR} ${BONUS_DIR}/*)
list(SORT stages)
set(entries "")
foreach(stage IN LISTS stages)
    file(READ ${BONUS_DIR}/${stage} hex HEX)
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
    string(LENGTH "${hex}" digits)
    math(EXPR bytes "${digits} / 2")
    string(APPEND entries "    {\"${stage}\", std::string_view(\"${escaped}\", ${bytes})},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by embed_bonus.cmake from assets/bonus; not to be edited.
#include \"bonus_stages.h\"

namespace tessary::web {
namespace {
constexpr BonusStage kStages[] = {
${entries}};
}  // namespace
const std::span<const BonusStage> kBonusStages(kStages);
}  // namespace tessary::web
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
