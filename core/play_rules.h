// The rules of play: choosing a piece, cancelling, moving, using up goal squares, the verdict.
#pragma once

#include <cstdint>

#include "game_state.h"
#include "window_port.h"

namespace tessary {

// Mouse buttons as the window reports them; only the left one chooses or moves.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// The effect timer's interval during play, and the one the failure mosaic runs at.
inline constexpr int kPlayIntervalMs = 12;
inline constexpr int kFailureIntervalMs = 60;

// Locks the board and hands the following ticks to `effect` (a kEffect value), from its start.
void StartEffect(GameState& state, std::uint8_t effect);

// Starts the failure mosaic at its own interval and takes the give-up item away: what a stage
// that ran out of moves does, and what giving up does.
void StartFailure(GameState& state, GameWindowPort& window);

// Reacts to one button press on board cell (column, row); always re-shows the counters last.
// A decided stage hands over to the effect timer through EffectState and the window's timer.
// Column and row in 10..19.
void HandleBoardClick(GameState& state, GameWindowPort& window, int button, std::int16_t column,
                      std::int16_t row);

}  // namespace tessary
