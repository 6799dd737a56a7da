// The exact least-moves solver of a board under the play rules, with a budget of positions.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "board_move.h"
#include "cell_codes.h"
#include "grid.h"

namespace tessary {

// Enough for every built-in stage five hundredfold. A position takes some 30 bytes on boards like
// them and up to about 70 on a board packed with pieces of many kinds: at most about 280 MB and
// some ten seconds of one core before a search gives up.
inline constexpr std::uint64_t kDefaultMaxPositions = 4'000'000;

// One jump in board coordinates (column, row 0..9 from the top left, as in a problem file).
struct SolverMove {
    std::int16_t fromColumn = 0, fromRow = 0;
    std::int16_t toColumn = 0, toRow = 0;
    CellCode piece = Floor;
    bool usesUpTarget = false;  // the piece landed on a goal square and is gone with it

    friend bool operator==(const SolverMove&, const SolverMove&) = default;
};

constexpr BoardMove MoveOf(const SolverMove& move) {
    return {move.fromColumn, move.fromRow, move.toColumn, move.toRow};
}

struct SolveOptions {
    // Longest move list worth finding; none means as many as it takes.
    std::optional<int> moveLimit;
    // Distinct positions the search may keep; reaching it ends the search with BudgetReached,
    // and so does running out of memory first.
    std::uint64_t maxPositions = kDefaultMaxPositions;
    // Set from another thread to stop a search that nobody waits for any more: it then ends
    // soon with BudgetReached, as if the budget had run out where it stood.
    const std::atomic<bool>* cancel = nullptr;
};

enum class SolveOutcome {
    Solved,         // `moves` is the least count and `solution` one list of that length
    NoSolution,     // proved: no list within the limit (or none at all when `unsolvable`)
    BudgetReached,  // stopped at maxPositions; every count up to `provedImpossibleUpTo` fails
};

struct SolveResult {
    SolveOutcome outcome = SolveOutcome::NoSolution;
    int moves = 0;
    std::vector<SolverMove> solution;
    // Every move count from 0 up to this one is proved not to clear the board; -1 for none.
    int provedImpossibleUpTo = -1;
    // No move count at all clears it, whatever the limit.
    bool unsolvable = false;
    // BudgetReached because memory gave out before maxPositions was reached.
    bool outOfMemory = false;
    std::uint64_t positionsStored = 0;    // distinct positions kept, the measure of the budget
    std::uint64_t positionsExpanded = 0;  // positions whose moves were generated
    std::uint64_t memoryBytes = 0;        // what the search held at its end, for measuring
};

// Finds the least number of moves after which `targetsLeft` goal squares have been used up,
// under exactly the play rules: pieces jump by MovePatterns, land only on Floor or Target, and
// one landing on a Target is gone with it, leaving TargetTrace. As in the game, the stage is
// decided only after a move, so a `targetsLeft` below 1 takes one move of any piece.
// Codes outside 0..10 are read as Hole. Never needs more memory than the budget allows.
SolveResult SolveBoard(const BoardCells& board, int targetsLeft, const SolveOptions& options = {});

}  // namespace tessary
