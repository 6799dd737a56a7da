// The exact least-moves solver of a board under the play rules, within a budget of memory.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "board_move.h"
#include "cell_codes.h"
#include "grid.h"

namespace tessary {

// No count of positions: by default the memory a search holds is its budget.
inline constexpr std::uint64_t kDefaultMaxPositions = std::numeric_limits<std::uint64_t>::max();
// The memory a search may hold when the caller says nothing: 1024 MB, which lets a crowded board
// keep some twenty million positions. A front end with less to spare (the browser page) sets its
// own default once with SetDefaultSearchMemory.
inline constexpr std::uint64_t kDefaultSearchMemory = std::uint64_t{1024} << 20;
std::uint64_t DefaultSearchMemory();
void SetDefaultSearchMemory(std::uint64_t bytes);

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
    // Distinct positions the search may keep; reaching it ends the search with BudgetReached.
    std::uint64_t maxPositions = kDefaultMaxPositions;
    // Set from another thread to stop a search that nobody waits for any more: it then ends
    // soon with BudgetReached, as if the budget had run out where it stood.
    const std::atomic<bool>* cancel = nullptr;
    // Whether each child is kept as soon as it is seen, or only once the search reaches its
    // least possible move count (its parent is then looked at again for each later one).
    // Keeping every child is quicker on small boards but keeps many positions that are never
    // expanded: on a crowded board some thirty for every one expanded. The generator keeps
    // every child, as its difficulty counts those positions.
    bool keepEveryChild = false;
    // Bytes the search may hold at once: its positions, the table that finds them, the lists
    // of positions and parents waiting, the board's tables. Reaching it ends the search with
    // BudgetReached; the search never allocates past it.
    std::uint64_t memoryBytes = DefaultSearchMemory();
    // Time the search may take; none for as long as the other limits allow.
    std::optional<std::chrono::steady_clock::duration> timeLimit = std::nullopt;
};

enum class SolveOutcome {
    Solved,         // `moves` is the least count and `solution` one list of that length
    NoSolution,     // proved: no list within the limit (or none at all when `unsolvable`)
    BudgetReached,  // stopped at a limit; every count up to `provedImpossibleUpTo` fails
};

// The limit that ended a search with BudgetReached.
enum class SearchLimit {
    None,
    Positions,      // maxPositions kept
    Memory,         // memoryBytes held
    Time,           // timeLimit passed
    Cancelled,      // the cancel flag was set
    MachineMemory,  // the machine had no more memory to give before the budget was reached
};

struct SolveResult {
    SolveOutcome outcome = SolveOutcome::NoSolution;
    int moves = 0;
    std::vector<SolverMove> solution;
    // Every move count from 0 up to this one is proved not to clear the board; -1 for none.
    int provedImpossibleUpTo = -1;
    // No move count at all clears it, whatever the limit.
    bool unsolvable = false;
    // What ended a search with BudgetReached; None for any other outcome.
    SearchLimit limitReached = SearchLimit::None;
    std::uint64_t positionsStored = 0;    // distinct positions kept
    std::uint64_t positionsExpanded = 0;  // positions whose moves were generated
    // Children whose bound was worked out when setting children aside; 0 when keeping every
    // child.
    std::uint64_t positionsLookedAt = 0;
    // The most bytes the search held at once, as its memory budget counts them.
    std::uint64_t bytesHeld = 0;
};

// Finds the least number of moves after which `targetsLeft` goal squares have been used up,
// under exactly the play rules: pieces jump by MovePatterns, land only on Floor or Target, and
// one landing on a Target is gone with it, leaving TargetTrace. As in the game, the stage is
// decided only after a move, so a `targetsLeft` below 1 takes one move of any piece.
// Codes outside 0..10 are read as Hole. Never holds more memory than the budget allows.
SolveResult SolveBoard(const BoardCells& board, int targetsLeft, const SolveOptions& options = {});

// What a board's layout fixes for every search on it: its walls, the squares each kind can
// reach, the distances to its goals, the key layout and the hashes. Made once, it serves every
// search on that board and on the positions played from it (a count of shortest solutions, a
// hint in the middle of a stage, the checks of a run), each answered exactly as SolveBoard
// answers it. Cheap to copy: copies share the one set-up.
class SolverBoard {
public:
    explicit SolverBoard(const BoardCells& board);
    // SolveBoard(board, targetsLeft, options) for the board it was made from.
    SolveResult Solve(int targetsLeft, const SolveOptions& options = {}) const;
    // SolveBoard(position, targetsLeft, options). Quick for a position the play rules reach
    // from the board (pieces moved, goals used up) where no piece has since been shut in for
    // good; any other board is set up anew.
    SolveResult SolveFrom(const BoardCells& position, int targetsLeft,
                          const SolveOptions& options = {}) const;

private:
    struct Layout;
    std::shared_ptr<const Layout> layout_;
};

// For a front end without threads, where a search runs on the thread that also answers the
// user: `pause` is called about every thousand positions the search expands, and may let the
// page paint and take input before the search goes on (a cancel flag set meanwhile is seen right
// after). Set once by that front end; none (the default) calls nothing.
void SetSearchPause(void (*pause)());

// For checking the bound: how many positions' bounds a search worked out, and how many of those
// differ from the same bound solved anew from every piece and goal of the position (never any).
struct BoundAudit {
    std::uint64_t bounds = 0;
    std::uint64_t differences = 0;
};
SolveResult SolveBoardAuditingBound(const BoardCells& board, int targetsLeft,
                                    const SolveOptions& options, BoundAudit& audit);

}  // namespace tessary
