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

// Twenty goals on a board packed with pieces around twelve empty squares: the solver works on it
// for over a minute at its default budget (35 moves, after 76 s and 700 MB on the machine this
// was measured on), for the tests and benchmarks of windows that must not wait for it.
inline BoardCells BoardForSeconds() {
    const char* rows[] = {"1111111111", "1111111111", "0547406674", "9544554060", "6569065757",
                          "4996450007", "4554546695", "9554579649", "7444669940", "5069640045"};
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
