// What the puzzle rules ask of the game window; every default does nothing, so rules run headless.
#pragma once

#include <cstdint>

namespace tessary {

class GameWindowPort {
public:
    virtual ~GameWindowPort() = default;

    // Flips every pixel of the 40x40 square of a board cell (column and row in 10..19); does not
    // refresh.
    virtual void InvertCell(std::int16_t /*column*/, std::int16_t /*row*/) {}
    // Shows on screen what has been drawn into the board surface.
    virtual void RefreshBoard() {}
    // Paints all 100 squares from PlayGrid, then shows the counters and refreshes.
    virtual void DrawBoard() {}
    // Moves used and move limit as plain decimal text.
    virtual void ShowCounters() {}
    virtual void SetEffectInterval(int /*milliseconds*/) {}
    virtual void EnableEffectTimer() {}
    virtual void DisableGiveUp() {}
};

}  // namespace tessary
