// A move in its one written form, "(column,row) -> (column,row)": what the solver prints, what
// the programs read back, in the board coordinates of a problem file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "grid.h"

namespace tessary {

// One jump of the piece on (fromColumn, fromRow) to (toColumn, toRow); columns and rows 0..9
// from the top left, as a problem file lists its cells.
struct BoardMove {
    std::int16_t fromColumn = 0, fromRow = 0;
    std::int16_t toColumn = 0, toRow = 0;

    friend constexpr bool operator==(const BoardMove&, const BoardMove&) = default;
};

constexpr bool OnBoard(int column, int row) {
    return column >= 0 && column < kBoardSize && row >= 0 && row < kBoardSize;
}

// "(5,7) -> (5,6)".
// @pre both squares on the board
std::string FormatMove(const BoardMove& move);

// Reads the form FormatMove writes from the first "(" of `text` on: spaces may stand around every
// number, comma, bracket and the arrow, and text before the first square and after the second
// is ignored, so a whole line the solver printed ("  1. 赤いコマ (5,7) -> (5,6)  目的地に…")
// reads back as its move. What is not a move between two squares of the board is refused.
std::optional<BoardMove> ParseMove(std::string_view text);

}  // namespace tessary
