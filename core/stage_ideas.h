// What a stage is built around, as the solver can check it: the trap it sets for a player.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "grid.h"

namespace tessary {

struct StageQuality;

enum class StageIdea {
    Any,          // whatever the stage holds; a patch needs none of them
    GreedyTrap,   // sending the nearest piece to the nearest goal, again and again, gets stuck
    ClearTheWay,  // a piece that never reaches a goal must first move out of the way
    OneOfFew,     // the shortest line is one of at most two
    HiddenFirst,  // the obvious first move (the nearest piece a jump nearer its goal) loses
};

inline constexpr int kIdeaCount = 5;

struct IdeaName {
    StageIdea idea;
    std::string_view name;   // as --idea takes it
    std::string_view words;  // as the generator's line says it, in Japanese
};

inline constexpr std::array<IdeaName, kIdeaCount> kIdeaNames{{
    {StageIdea::Any, "any", "ねらいなし"},
    {StageIdea::GreedyTrap, "greedy", "近い順では行き詰まる"},
    {StageIdea::ClearTheWay, "clear", "先に道をあける"},
    {StageIdea::OneOfFew, "few", "最短の道は少ない"},
    {StageIdea::HiddenFirst, "first", "最初の一手が見えにくい"},
}};

std::string_view IdeaNameOf(StageIdea idea);
std::string_view IdeaWordsOf(StageIdea idea);
std::optional<StageIdea> IdeaNamed(std::string_view name);

// Whether a stage the judge kept (`quality` is its finding) is built around `idea`; Any always
// holds. Each solver call keeps at most `positions`; one that reaches it counts as not holding,
// so the answer is the same on every machine.
bool HoldsIdea(StageIdea idea, const BoardCells& board, const StageQuality& quality,
               std::uint64_t positions);

// The most telling idea the stage holds (clear, first, few, greedy in that order); none when it
// holds none.
std::optional<StageIdea> IdeaOfStage(const BoardCells& board, const StageQuality& quality,
                                     std::uint64_t positions);

// The obvious first moves: those that bring the piece nearest a goal (in jumps over empty
// squares, ties to the first piece and goal in board order, as the greedy plan takes them) one
// jump nearer that goal. Empty when no piece can reach a goal.
struct FirstJump {
    int from, to;
};
std::vector<FirstJump> ObviousFirstMoves(const BoardCells& board);

}  // namespace tessary
