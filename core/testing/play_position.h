// What tests compare before and after play: everything of a GameState that a move, an undo or a
// restart may change.
#pragma once

#include <cstdint>

#include "game_state.h"
#include "grid.h"

namespace tessary::testing {

struct PlayPosition {
    Grid playGrid;
    Grid markGrid;
    std::int16_t movesUsed, targetsLeft, moveLimit, score;
    std::uint8_t inputMode, effectState;

    explicit PlayPosition(const GameState& state)
        : playGrid(state.PlayGrid),
          markGrid(state.MarkGrid),
          movesUsed(state.MovesUsed),
          targetsLeft(state.TargetsLeft),
          moveLimit(state.MoveLimit),
          score(state.Score),
          inputMode(state.InputMode),
          effectState(state.EffectState) {}
    friend bool operator==(const PlayPosition&, const PlayPosition&) = default;
};

}  // namespace tessary::testing
