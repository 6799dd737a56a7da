// Stage links over the core's stage codes.
#include "stage_links.h"

#include <variant>

#if __has_include("stage_code.h")
#include "stage_code.h"
#define TESSARY_HAS_STAGE_CODES 1
#endif

namespace tessary::web {
#ifdef TESSARY_HAS_STAGE_CODES

LinkedStage StageOfCode(std::string_view code) {
    auto decoded = DecodeStageCode(code);
    if (auto* error = std::get_if<StageCodeError>(&decoded)) return {std::nullopt, error->message};
    return {std::get<BoardCells>(decoded), {}};
}

std::string CodeOfStage(const BoardCells& board) { return EncodeStageCode(board); }

std::string StageLink(const BoardCells& board) { return "index.html#" + CodeOfStage(board); }

#else
LinkedStage StageOfCode(std::string_view) { return {std::nullopt, "コードを読めません。"}; }
std::string CodeOfStage(const BoardCells&) { return {}; }
std::string StageLink(const BoardCells&) { return "index.html"; }
#endif

}  // namespace tessary::web
