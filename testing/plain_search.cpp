// Breadth first over whole boards packed four bits a square.
#include "plain_search.h"

#include <array>
#include <limits>
#include <unordered_set>
#include <vector>

#include "board_jumps.h"

namespace tessary {
namespace {

// Stands for "no limit" and doubles as the test for it at the end, so a caller's limit this large
// or larger is reported as if none had been given.
constexpr int kUnbounded = std::numeric_limits<int>::max() / 4;

// Sixteen squares share a word, so seven words hold up to 112. Cell 37 lies in word 2 at bit 20
// (37 % 16 = 5, times 4).
struct PackedBoard {
    std::array<std::uint64_t, 7> words{};

    CellCode at(int cell) const {
        return static_cast<CellCode>(words[static_cast<std::size_t>(cell / 16)] >> (cell % 16 * 4) &
                                     15);
    }
    void set(int cell, CellCode code) {
        std::uint64_t& word = words[static_cast<std::size_t>(cell / 16)];
        // The old code must be cleared first: OR alone would turn a stored 5 and a new 2 into 7.
        word &= ~(std::uint64_t{15} << (cell % 16 * 4));
        word |= std::uint64_t(code) << (cell % 16 * 4);
    }
    friend bool operator==(const PackedBoard&, const PackedBoard&) = default;
};

struct PackedBoardHash {
    std::size_t operator()(const PackedBoard& board) const {
        std::uint64_t hash = 0x9E3779B97F4A7C15u;
        for (std::uint64_t word : board.words) {
            hash ^= word;
            hash *= 0xBF58476D1CE4E5B9u;
            // Multiplying carries differences only upwards; this brings high bits back down, where
            // a narrower size_t would otherwise lose them.
            hash ^= hash >> 31;
        }
        return static_cast<std::size_t>(hash);
    }
};

int Traces(const PackedBoard& cells) {
    int count = 0;
    for (int cell = 0; cell < kBoardCells; ++cell) count += cells.at(cell) == TargetTrace ? 1 : 0;
    return count;
}

}  // namespace

SolveResult SolveBoardBreadthFirst(const BoardCells& board, int targetsLeft,
                                   const SolveOptions& options) {
    SolveResult result;
    const int limit = options.moveLimit ? *options.moveLimit : kUnbounded;
    PackedBoard start;
    for (int cell = 0; cell < kBoardCells; ++cell) {
        const CellCode code = board.cells[static_cast<std::size_t>(cell)];
        start.set(cell, code >= Floor && code <= StarPiece ? code : Hole);
    }
    // The goals a board has used up are the traces it has gained since the start.
    const int tracesAtStart = Traces(start);
    std::unordered_set<PackedBoard, PackedBoardHash> seen{start};
    std::vector<PackedBoard> level{start}, next;
    bool cut = false;
    for (int depth = 0; !level.empty(); ++depth) {
        // Every board of the earlier levels has been expanded without a win, so no solution of
        // `depth` moves or fewer exists. The value stands if the budget ends the search within
        // this level.
        result.provedImpossibleUpTo = depth;
        if (depth >= limit) {
            cut = true;
            break;
        }
        next.clear();
        for (const PackedBoard& cells : level) {
            ++result.positionsExpanded;
            const int used = Traces(cells) - tracesAtStart;
            for (int from = 0; from < kBoardCells; ++from) {
                const CellCode piece = cells.at(from);
                if (!HoldsPiece(piece)) continue;
                for (std::uint8_t to : kBoardJumps[PieceKind(piece)][from]) {
                    const CellCode landing = cells.at(to);
                    if (!MayLandOn(landing)) continue;
                    const int usedAfter = landing == Target ? used + 1 : used;
                    // Tested before the child is built or stored. Levels run in order of moves, so
                    // the first win found is a shortest one.
                    if (usedAfter >= targetsLeft) {
                        result.outcome = SolveOutcome::Solved;
                        result.moves = depth + 1;
                        result.positionsStored = seen.size();
                        return result;
                    }
                    // With limit 10 at depth 6, a child with 4 goals left needs 6 + 1 + 4 = 11
                    // moves and is dropped; with 3 left it stays.
                    if (depth + 1 + (targetsLeft - usedAfter) > limit) {
                        cut = true;
                        continue;
                    }
                    PackedBoard child = cells;
                    child.set(to, landing == Target ? TargetTrace : piece);
                    child.set(from, Floor);
                    // A full set still lets known boards through; only a new one ends the search.
                    if (seen.size() >= options.maxPositions && !seen.contains(child)) {
                        result.outcome = SolveOutcome::BudgetReached;
                        result.positionsStored = seen.size();
                        return result;
                    }
                    if (seen.insert(child).second) next.push_back(child);
                }
            }
        }
        level.swap(next);
    }
    // Running out of boards proves the stage unsolvable only if the limit dropped nothing.
    result.unsolvable = !cut;
    result.provedImpossibleUpTo = limit < kUnbounded ? limit : -1;
    result.positionsStored = seen.size();
    return result;
}

}  // namespace tessary
