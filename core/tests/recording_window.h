// A fake game window for headless play: keeps what the rules asked of it.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "window_port.h"

namespace tessary::testing {

class RecordingWindow : public GameWindowPort {
public:
    void InvertCell(std::int16_t column, std::int16_t row) override {
        inversions.emplace_back(column, row);
        // Inverting twice restores the square, so the set holds what is shown inverted now.
        const auto cell = std::make_pair(column, row);
        if (!shownInverted.erase(cell)) shownInverted.insert(cell);
    }
    void RefreshBoard() override { ++refreshes; }
    void DrawBoard() override {
        ++boardDraws;
        // A redraw paints every square from the grid, inverted or not.
        shownInverted.clear();
    }
    void ShowCounters() override { ++counterShows; }
    void SetEffectInterval(int milliseconds) override { interval = milliseconds; }
    void EnableEffectTimer() override { timerEnabled = true; }
    void DisableGiveUp() override { giveUpEnabled = false; }

    std::vector<std::pair<std::int16_t, std::int16_t>> inversions;
    std::set<std::pair<std::int16_t, std::int16_t>> shownInverted;
    int refreshes = 0;
    int boardDraws = 0;
    int counterShows = 0;
    int interval = 12;
    bool timerEnabled = false;
    bool giveUpEnabled = true;
};

}  // namespace tessary::testing
