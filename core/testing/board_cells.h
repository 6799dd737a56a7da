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

// Twelve goals among eighteen pieces: the solver runs through its whole budget, seconds of work,
// for the tests and benchmarks of windows that must not wait for it.
inline BoardCells BoardForSeconds() {
    const char* rows[] = {"1003001003", "0130003010", "0301143003", "0a8101034a", "81100333aa",
                          "4308080003", "3030081018", "0800308300", "104a000003", "0301030004"};
    BoardCells board;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            const char c = rows[row][column];
            board.at(column, row) = static_cast<CellCode>(c == 'a' ? StarPiece : c - '0');
        }
    }
    return board;
}

}  // namespace tessary::testing
