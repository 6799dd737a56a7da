// Boards laid out in code for the rule tests: an open 10x10 floor inside the border of holes.
#pragma once

#include <initializer_list>
#include <set>
#include <utility>

#include "cell_codes.h"
#include "game_state.h"
#include "grid.h"
#include "move_patterns.h"

namespace tessary::testing {

using Cell = std::pair<std::int16_t, std::int16_t>;
using CellSet = std::set<Cell>;

struct Placed {
    std::int16_t column, row;
    CellCode code;
};

// The state a stage set-up leaves, with every visible square Floor unless placed otherwise.
inline GameState OpenBoard(std::initializer_list<Placed> placed = {}) {
    BuildMovePatterns();
    GameState state;
    state.PlayGrid.Fill(Hole);
    state.MarkGrid.Fill(3);
    for (int column = kBoardFirst; column <= kBoardLast; ++column) {
        for (int row = kBoardFirst; row <= kBoardLast; ++row)
            state.PlayGrid.at(column, row) = Floor;
    }
    for (const Placed& cell : placed) state.PlayGrid.at(cell.column, cell.row) = cell.code;
    return state;
}

// Every cell of the whole 30x30 grid that holds `value`.
inline CellSet CellsHolding(const Grid& grid, std::int16_t value) {
    CellSet cells;
    for (std::int16_t column = 0; column < kGridSize; ++column) {
        for (std::int16_t row = 0; row < kGridSize; ++row) {
            if (grid.at(column, row) == value) cells.emplace(column, row);
        }
    }
    return cells;
}

}  // namespace tessary::testing
