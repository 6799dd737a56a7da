// The one record of the game window: modes, play counters, stage values, scores and both grids.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "grid.h"

namespace tessary {

// The values of GameState::InputMode: what a press on the board does.
inline constexpr std::uint8_t kInputLocked = 0;       // nothing
inline constexpr std::uint8_t kInputChoosePiece = 1;  // chooses the piece pressed
inline constexpr std::uint8_t kInputPieceChosen = 2;  // moves the chosen piece, or cancels

// The values of GameState::EffectState: what the next tick of the effect timer draws.
inline constexpr std::uint8_t kEffectIdle = 0;
inline constexpr std::uint8_t kEffectClearWipe = 1;
inline constexpr std::uint8_t kEffectFailureMosaic = 2;
inline constexpr std::uint8_t kEffectAdvance = 3;  // the pause before the next stage
inline constexpr std::uint8_t kEffectFinale = 4;

// The values of a MarkGrid cell. A stage starts with every cell fresh; a square the chosen piece
// can reach is marked, and marking or clearing leaves it unmarked.
inline constexpr std::int16_t kMarkNone = 0;
inline constexpr std::int16_t kMarkReachable = 1;
inline constexpr std::int16_t kMarkFresh = 3;

struct GameState {
    std::uint8_t InputMode = kInputLocked;
    std::uint8_t EffectState = kEffectIdle;
    std::int16_t EffectX = 0;
    std::int16_t EffectY = 0;
    std::int16_t SelCol = 0;
    std::int16_t SelRow = 0;
    std::int16_t SelCode = 0;
    std::int16_t TargetsLeft = 0;
    std::int16_t MovesUsed = 0;
    std::int16_t MoveLimit = 0;
    std::int16_t StageNo = 0;
    // Points into the stage catalogue's static text, so setting up a stage allocates nothing.
    std::string_view StageHint;
    std::int16_t Score = 0;
    std::int16_t HiScore = 0;
    std::string AppDir;
    std::int16_t RecordFlag = 0;

    Grid PlayGrid;
    Grid MarkGrid;
};

}  // namespace tessary
