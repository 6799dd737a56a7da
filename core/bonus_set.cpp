// Names of the bonus set's stages.
#include "bonus_set.h"

#include <cstdio>

#include "solver.h"
#include "stage_catalogue.h"
#include "stage_generator.h"

namespace tessary {

StageFigures BuiltInStageFigures(int stage) {
    BuildStageTable();
    const BuiltInStageBoard builtIn = BuiltInStageBoardOf(stage);
    SolveOptions options;
    options.keepEveryChild = true;
    const SolveResult solved = SolveBoard(builtIn.board, builtIn.targetsLeft, options);
    // The count is an optional: when none comes back, value_or(1) below rates the stage as if it
    // had a single shortest solution.
    const auto ways = CountShortestSolutions(builtIn.board, builtIn.targetsLeft, solved.moves, 1000,
                                             10 * kGeneratorPositions);
    return {solved.moves, StageDifficulty(builtIn.board, solved.solution, ways.value_or(1),
                                          solved.positionsStored)};
}

std::string BonusStageName(int chapter, int stage) {
    char name[32];
    // Numbers run on across chapters: chapter 2, stage 7 gives 1 * 10 + 7 = 17. The zero padding
    // keeps name order equal to play order.
    std::snprintf(name, sizeof name, "bonus-%02d", (chapter - 1) * kBonusStagesPerChapter + stage);
    return name;
}

std::optional<int> BonusChapterOf(std::string_view name) {
    // "bonus-" and two digits, nothing more.
    if (name.size() != 8 || !name.starts_with("bonus-")) return std::nullopt;
    if (name[6] < '0' || name[6] > '9' || name[7] < '0' || name[7] > '9') return std::nullopt;
    const int number = (name[6] - '0') * 10 + (name[7] - '0');
    // Two digits can also spell 00 or 41 to 99, which no stage has.
    if (number < 1 || number > kBonusChapters * kBonusStagesPerChapter) return std::nullopt;
    // Taking 1 off first keeps a chapter's last stage in it: 10 gives 9 / 10 + 1 = 1, and 11 gives
    // 2.
    return (number - 1) / kBonusStagesPerChapter + 1;
}

}  // namespace tessary
