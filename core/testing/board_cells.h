// Boards for the tests that write or open problem files, laid out in a line or two.
#pragma once

#include <initializer_list>

#include "cell_codes.h"
#include "grid.h"

namespace tessary::testing {

struct PlacedCell {
    int column, row;
    CellCode code;
};

// Every square `ground`, then each of `placed` put on it in turn.
inline BoardCells FilledBoard(CellCode ground, std::initializer_list<PlacedCell> placed = {}) {
    BoardCells board;
    board.cells.fill(ground);
    for (const PlacedCell& cell : placed) board.at(cell.column, cell.row) = cell.code;
    return board;
}

}  // namespace tessary::testing
