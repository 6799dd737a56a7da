// The hint of a practice run: the solver's first move from the position in play, or how far
// back the stage could still be cleared.
#pragma once

#include <atomic>
#include <span>
#include <string>

#include "game_state.h"
#include "move_history.h"
#include "solver.h"

namespace tessary {

struct HintAnswer {
    enum class Kind {
        Move,       // `move` starts a shortest way to clear the stage from here
        MovesBack,  // not from here, but after taking `movesBack` moves back
        Lost,       // not from here nor from any position of the history
        Undecided,  // the solver's budget ran out (or the search was cancelled) first
    };
    Kind kind = Kind::Undecided;
    SolverMove move;
    int movesToClear = 0;  // Move: the least count from here
    int movesBack = 0;     // MovesBack: how many Ctrl+Z bring the stage back to a clearable one
};

// Asks the solver from the position of `state` (a stage in play), within the moves left; when
// it cannot be cleared from there, from the positions before each of `played` (the history's
// moves, first first), last one first, each within the moves that were left then. All the
// searches together keep within `options.maxPositions`, each holds no more than
// `options.memoryBytes` and frees it before the next, and `options.cancel` ends them all.
// `options.moveLimit` is ignored.
HintAnswer FindHint(const GameState& state, std::span<const PlayedMove> played,
                    SolveOptions options = {});

// What the help panel says of the answer: "ヒント: …" with the move in words, or why not.
std::string HintText(const HintAnswer& answer);

// "赤いコマを右へ 2、上へ 1 マス": a move in words, from the piece's point of view.
std::string MoveInWords(const SolverMove& move);

}  // namespace tessary
