// Every jump of every piece kind from every square of the 10x10 board that stays on the board.
#pragma once

#include <array>
#include <cstdint>

#include "cell_codes.h"
#include "move_patterns.h"

namespace tessary {

inline constexpr int kBoardCells = 100;
// The star may jump to every other square of its 7x7 window, the most any kind has.
inline constexpr int kMostJumps = kPatternSpan * kPatternSpan - 1;

struct JumpList {
    std::array<std::uint8_t, kMostJumps> cells{};
    std::uint8_t count = 0;

    constexpr const std::uint8_t* begin() const { return cells.data(); }
    constexpr const std::uint8_t* end() const { return cells.data() + count; }
};

// Indexed [PieceKind][cell], cell = column + row * 10 as in BoardCells; kind 0 stays empty.
using BoardJumpTable = std::array<std::array<JumpList, kBoardCells>, kPieceKindCount + 1>;

constexpr BoardJumpTable MakeBoardJumps() {
    constexpr MovePatternTable patterns = MakeMovePatterns();
    BoardJumpTable table{};
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        for (int from = 0; from < kBoardCells; ++from) {
            JumpList& list = table[kind][from];
            for (int dy = -kPatternReach; dy <= kPatternReach; ++dy) {
                for (int dx = -kPatternReach; dx <= kPatternReach; ++dx) {
                    const int column = from % 10 + dx, row = from / 10 + dy;
                    if (!patterns.Jumps(kind, dx, dy) || column < 0 || column > 9 || row < 0 ||
                        row > 9)
                        continue;
                    list.cells[list.count++] = static_cast<std::uint8_t>(column + row * 10);
                }
            }
        }
    }
    return table;
}

// Whether every kind can jump back the way it came. Searches that walk backwards from a goal
// (which squares reach this one?) then read the forward table, and need no second one.
constexpr bool EveryJumpReversible() {
    constexpr MovePatternTable patterns = MakeMovePatterns();
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        for (int dy = -kPatternReach; dy <= kPatternReach; ++dy) {
            for (int dx = -kPatternReach; dx <= kPatternReach; ++dx) {
                if (patterns.Jumps(kind, dx, dy) != patterns.Jumps(kind, -dx, -dy)) return false;
            }
        }
    }
    return true;
}

inline constexpr BoardJumpTable kBoardJumps = MakeBoardJumps();

}  // namespace tessary
