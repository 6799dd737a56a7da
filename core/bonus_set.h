// The bonus set's layout: four chapters of ten stages, each chapter over its own least counts,
// the files named bonus-01 to bonus-40 in chapter order, so that name order is play order and
// the names the first set had stay names of the set.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

inline constexpr int kBonusChapters = 4;
inline constexpr int kBonusStagesPerChapter = 10;

struct BonusChapterBand {
    int fewestMoves, mostMoves;
};
// A new player's first stages, up to beyond built-in stage 13 in the last chapter.
inline constexpr std::array<BonusChapterBand, kBonusChapters> kBonusChapterBands{{
    {5, 7},
    {7, 9},
    {9, 11},
    {11, 14},
}};

// What the last stage of the set must beat.
struct StageFigures {
    int leastMoves = 0;
    double difficulty = 0;
};
// Built-in stage `stage`'s least count (with its own goal count) and difficulty figure, counted
// as the generator counts a stage's: every child kept, the shortest solutions counted.
StageFigures BuiltInStageFigures(int stage);

// "bonus-17" for chapter 2 (from 1), stage 7 (from 1).
std::string BonusStageName(int chapter, int stage);
// The chapter (from 1) of a name BonusStageName makes; none for any other name.
std::optional<int> BonusChapterOf(std::string_view name);

}  // namespace tessary
