// The game's 30x30 grids and the 10x10 board of signed 16-bit cells, indexed (column, row).
#pragma once

#include <array>
#include <cstdint>

#include "cell_codes.h"
#include "contract.h"

namespace tessary {

inline constexpr int kGridSize = 30;
inline constexpr int kGridCells = kGridSize * kGridSize;
// The visible 10x10 board is the block of columns and rows 10..19; the ten cells on every side
// are a border of holes, wide enough that no jump ever needs a range check.
inline constexpr int kBoardFirst = 10;
inline constexpr int kBoardLast = 19;
inline constexpr int kBoardSize = 10;

struct Grid {
    std::array<std::int16_t, kGridCells> cells{};

    // Column and row in 0..29.
    static constexpr int IndexOf(int column, int row) {
        TESSARY_PRECONDITION(column >= 0 && column < kGridSize && row >= 0 && row < kGridSize);
        return column + row * kGridSize;
    }

    constexpr std::int16_t& at(int column, int row) { return cells[IndexOf(column, row)]; }
    constexpr std::int16_t at(int column, int row) const { return cells[IndexOf(column, row)]; }

    constexpr void Fill(std::int16_t value) { cells.fill(value); }

    friend constexpr bool operator==(const Grid&, const Grid&) = default;
};

// The visible 10x10 board alone, as the editor paints it and a problem file holds it: cell codes
// indexed (column, row) 0..9, stored column-fastest.
struct BoardCells {
    std::array<CellCode, kBoardSize * kBoardSize> cells{};

    // Column and row in 0..9.
    static constexpr int IndexOf(int column, int row) {
        TESSARY_PRECONDITION(column >= 0 && column < kBoardSize && row >= 0 && row < kBoardSize);
        return column + row * kBoardSize;
    }
    constexpr CellCode& at(int column, int row) { return cells[IndexOf(column, row)]; }
    constexpr CellCode at(int column, int row) const { return cells[IndexOf(column, row)]; }

    friend constexpr bool operator==(const BoardCells&, const BoardCells&) = default;
};

// The visible block of a play grid (columns and rows 10..19) as a board.
constexpr BoardCells BoardOfPlayGrid(const Grid& playGrid) {
    BoardCells board;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column)
            board.at(column, row) = playGrid.at(kBoardFirst + column, kBoardFirst + row);
    }
    return board;
}

}  // namespace tessary
