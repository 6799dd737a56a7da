// The one record of the game window: modes, play counters, stage values, scores and both grids.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "grid.h"

namespace tessary {

struct GameState {
    // 0 locked, 1 choose a piece, 2 a piece is chosen and its reachable squares are marked.
    std::uint8_t InputMode = 0;
    // 0 idle, 1 clear wipe, 2 failure mosaic, 3 advance, 4 finale.
    std::uint8_t EffectState = 0;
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
