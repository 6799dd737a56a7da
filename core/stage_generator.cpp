// Drawing boards at random and keeping those the solver proves good.
#include "stage_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "board_jumps.h"
#include "contract.h"
#include "pieces.h"
#include "random_mix.h"
#include "stage_catalogue.h"
#include "stage_check.h"

namespace tessary {
namespace {

constexpr int kCells = kBoardCells;

// The difficulty counts the positions of a search that keeps every child, and a check's
// budget is in those positions: every verdict and figure stays what it was for a seed.
SolveOptions CountedAsEver(int mostMoves, std::uint64_t positions) {
    SolveOptions options;
    options.moveLimit = mostMoves;
    options.maxPositions = positions;
    options.keepEveryChild = true;
    return options;
}

struct Jump {
    std::uint8_t from, to;
};

template <typename Visit>
void ForEachMove(const BoardCells& board, Visit&& visit) {
    for (int from = 0; from < kCells; ++from) {
        const CellCode piece = board.cells[static_cast<std::size_t>(from)];
        if (!HoldsPiece(piece)) continue;
        for (std::uint8_t to : kBoardJumps[PieceKind(piece)][from]) {
            if (MayLandOn(board.cells[to])) visit(Jump{static_cast<std::uint8_t>(from), to});
        }
    }
}

BoardCells AfterMove(const BoardCells& board, Jump jump) {
    BoardCells next = board;
    ApplyJump(next.cells[jump.from], next.cells[jump.to]);
    return next;
}

// Two moves over four different squares leave the same board in either order.
bool Independent(Jump a, Jump b) {
    return a.from != b.from && a.from != b.to && a.to != b.from && a.to != b.to;
}

bool Before(Jump a, Jump b) { return (a.from << 8 | a.to) < (b.from << 8 | b.to); }

// Counts by depth-first search over the moves that stay on a shortest path, which the solver
// tells apart: after the move, the rest must still be solvable in exactly the moves left.
class SolutionCounter {
public:
    // Every board it is asked about is played from `start`, whose set-up serves them all.
    SolutionCounter(const SolverBoard& start, int cap, std::uint64_t positions)
        : start_(start), cap_(cap), positions_(positions) {}

    int Count(const BoardCells& board, int goalsLeft, int movesLeft, std::optional<Jump> previous) {
        int total = 0;
        ForEachMove(board, [&](Jump jump) {
            if (total > cap_ || overBudget_) return;
            // Of two neighbouring moves that commute, only the order with the smaller first.
            if (previous && Independent(*previous, jump) && Before(jump, *previous)) return;
            const int left = goalsLeft - (board.cells[jump.to] == Target ? 1 : 0);
            if (movesLeft == 1) {
                total += left == 0 ? 1 : 0;
                return;
            }
            if (left == 0) return;
            const BoardCells next = AfterMove(board, jump);
            if (!Clears(next, left, movesLeft - 1)) return;
            total += Count(next, left, movesLeft - 1, jump);
        });
        return total;
    }
    bool overBudget() const { return overBudget_; }

private:
    bool Clears(const BoardCells& board, int goalsLeft, int moves) {
        // The same board comes back by moving a piece there and back, with fewer moves left.
        const auto known = clears_.find({board, moves});
        if (known != clears_.end()) return known->second;
        const SolveResult result =
            start_.SolveFrom(board, goalsLeft, CountedAsEver(moves, positions_));
        overBudget_ = overBudget_ || result.outcome == SolveOutcome::BudgetReached;
        const bool clears = result.outcome == SolveOutcome::Solved;
        clears_.emplace(Reached{board, moves}, clears);
        return clears;
    }

    struct Reached {
        BoardCells board;
        int moves;
        bool operator==(const Reached&) const = default;
    };
    // The boards of one stage differ in a few squares: a hash of every square tells them apart
    // at once, where an ordered map would compare long equal runs of squares at every step.
    struct HashOfReached {
        std::size_t operator()(const Reached& reached) const {
            std::uint64_t hash = static_cast<std::uint64_t>(reached.moves);
            for (CellCode code : reached.board.cells)
                hash = (hash ^ static_cast<std::uint16_t>(code)) * 0x100000001B3u;
            return static_cast<std::size_t>(hash ^ hash >> 29);
        }
    };
    const SolverBoard& start_;
    int cap_;
    std::uint64_t positions_;
    bool overBudget_ = false;
    std::unordered_map<Reached, bool, HashOfReached> clears_;
};

// Where symmetry `symmetry` carries the offset (dx, dy), and the square (column, row).
std::array<int, 2> TransformOffset(int symmetry, int dx, int dy) {
    switch (symmetry) {
        case 1:
            return {-dy, dx};
        case 2:
            return {-dx, -dy};
        case 3:
            return {dy, -dx};
        case 4:
            return {-dx, dy};
        case 5:
            return {dx, -dy};
        case 6:
            return {dy, dx};
        case 7:
            return {-dy, -dx};
        default:
            return {dx, dy};
    }
}

int TransformCell(int symmetry, int cell) {
    // About the board's centre (4.5, 4.5), in half squares so that it stays whole.
    const auto [x, y] = TransformOffset(symmetry, 2 * (cell % 10) - 9, 2 * (cell / 10) - 9);
    return (x + 9) / 2 + (y + 9) / 2 * 10;
}

// Every kind but the star, in the order of kPieceKinds.
constexpr std::array<CellCode, kPieceKindCount - 1> kPalette = [] {
    std::array<CellCode, kPieceKindCount - 1> palette{};
    std::size_t next = 0;
    for (const PieceKindInfo& kind : kPieceKinds) {
        if (kind.code != StarPiece) palette[next++] = kind.code;
    }
    return palette;
}();
static_assert(kPalette.size() >= 4, "a board draws up to four kinds besides the star");

std::optional<int> CountWith(const SolverBoard& prepared, const BoardCells& board, int targetsLeft,
                             int leastMoves, int cap, std::uint64_t positions) {
    SolutionCounter counter(prepared, cap, positions);
    const int count = counter.Count(board, targetsLeft, leastMoves, std::nullopt);
    if (counter.overBudget()) return std::nullopt;
    return std::min(count, cap + 1);
}

}  // namespace

BoardCells DrawCandidate(StageRandom& random) {
    BoardCells board;
    board.cells.fill(Hole);
    const int width = 5 + random.Below(6), height = 5 + random.Below(6);
    const int left = random.Below(11 - width), top = random.Below(11 - height);
    std::vector<int> open;
    for (int row = top; row < top + height; ++row) {
        for (int column = left; column < left + width; ++column) {
            if (random.Below(100) < 18) continue;
            board.at(column, row) = Floor;
            open.push_back(BoardCells::IndexOf(column, row));
        }
    }
    for (std::size_t i = open.size(); i > 1; --i)
        std::swap(open[i - 1], open[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    const int goals = 2 + random.Below(3);
    const int kinds = 3 + random.Below(2);
    const int pieces = goals + 1 + random.Below(3);
    if (static_cast<std::size_t>(goals + pieces) > open.size()) return board;
    // Distinct kinds for the first pieces, any of them after; the star only now and then.
    std::array<CellCode, kPieceKindCount - 1> palette = kPalette;
    for (std::size_t i = palette.size(); i > 1; --i)
        std::swap(palette[i - 1],
                  palette[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    if (random.Below(8) == 0) palette[0] = StarPiece;
    auto square = open.begin();
    for (int goal = 0; goal < goals; ++goal)
        board.cells[static_cast<std::size_t>(*square++)] = Target;
    for (int piece = 0; piece < pieces; ++piece) {
        const int kind = piece < kinds ? piece : random.Below(kinds);
        board.cells[static_cast<std::size_t>(*square++)] = palette[static_cast<std::size_t>(kind)];
    }
    return board;
}

namespace {

// The built-in stages in their canonical forms.
const std::vector<BoardCells>& BuiltInCanonicalForms() {
    static const std::vector<BoardCells> boards = [] {
        BuildStageTable();
        std::vector<BoardCells> all;
        for (int stage = 1; stage <= kStageCount; ++stage)
            all.push_back(CanonicalStage(BuiltInStageBoardOf(stage).board));
        return all;
    }();
    return boards;
}

}  // namespace

std::uint64_t StageRandom::Next() { return SplitMix64(state_); }

int StageRandom::Below(int bound) {
    TESSARY_PRECONDITION(bound > 0);
    // The top bits, multiplied down: no modulo bias worth speaking of for bounds this small.
    return static_cast<int>((Next() >> 32) * static_cast<std::uint64_t>(bound) >> 32);
}

std::optional<int> GreedyPlanMoves(const BoardCells& start) {
    BoardCells board = start;
    int moves = 0;
    while (CountTargets(board) > 0) {
        int bestDistance = kCells + 1, bestFrom = -1, bestGoal = -1;
        for (int from = 0; from < kCells; ++from) {
            const CellCode piece = board.cells[static_cast<std::size_t>(from)];
            if (!HoldsPiece(piece)) continue;
            std::array<int, kCells> distance;
            distance.fill(-1);
            distance[static_cast<std::size_t>(from)] = 0;
            std::vector<int> queue{from};
            for (std::size_t next = 0; next < queue.size(); ++next) {
                const int at = queue[next];
                for (std::uint8_t to : kBoardJumps[PieceKind(piece)][at]) {
                    const int steps = distance[static_cast<std::size_t>(at)] + 1;
                    if (board.cells[to] == Target && steps < bestDistance) {
                        bestDistance = steps;
                        bestFrom = from;
                        bestGoal = to;
                    }
                    if (board.cells[to] != Floor || distance[to] >= 0) continue;
                    distance[to] = steps;
                    queue.push_back(to);
                }
            }
        }
        if (bestFrom < 0) return std::nullopt;
        moves += bestDistance;
        board.cells[static_cast<std::size_t>(bestFrom)] = Floor;
        board.cells[static_cast<std::size_t>(bestGoal)] = TargetTrace;
    }
    return moves;
}

std::optional<int> CountShortestSolutions(const BoardCells& board, int targetsLeft, int leastMoves,
                                          int cap, std::uint64_t positions) {
    return CountWith(SolverBoard(board), board, targetsLeft, leastMoves, cap, positions);
}

std::vector<int> JumpKeepingSymmetries(const BoardCells& board) {
    // keeps[symmetry][kind]: whether the symmetry carries every jump of the kind onto one.
    static const auto keeps = [] {
        constexpr MovePatternTable patterns = MakeMovePatterns();
        std::array<std::array<bool, kPieceKindCount + 1>, 8> table{};
        for (int symmetry = 0; symmetry < 8; ++symmetry) {
            for (int kind = 1; kind <= kPieceKindCount; ++kind) {
                bool all = true;
                for (int dy = -kPatternReach; dy <= kPatternReach; ++dy) {
                    for (int dx = -kPatternReach; dx <= kPatternReach; ++dx) {
                        const auto [x, y] = TransformOffset(symmetry, dx, dy);
                        all = all && patterns.Jumps(kind, dx, dy) == patterns.Jumps(kind, x, y);
                    }
                }
                table[static_cast<std::size_t>(symmetry)][static_cast<std::size_t>(kind)] = all;
            }
        }
        return table;
    }();
    std::array<bool, kPieceKindCount + 1> present{};
    for (CellCode code : board.cells) {
        if (PieceKindOf(code) != nullptr) present[static_cast<std::size_t>(PieceKind(code))] = true;
    }
    std::vector<int> keeping;
    for (int symmetry = 0; symmetry < 8; ++symmetry) {
        bool all = true;
        for (int kind = 1; kind <= kPieceKindCount; ++kind)
            all =
                all && (!present[static_cast<std::size_t>(kind)] ||
                        keeps[static_cast<std::size_t>(symmetry)][static_cast<std::size_t>(kind)]);
        if (all) keeping.push_back(symmetry);
    }
    return keeping;
}

BoardCells TransformedBoard(const BoardCells& board, int symmetry) {
    BoardCells moved;
    for (int cell = 0; cell < kCells; ++cell)
        moved.cells[static_cast<std::size_t>(TransformCell(symmetry, cell))] =
            board.cells[static_cast<std::size_t>(cell)];
    return moved;
}

BoardCells CanonicalStage(const BoardCells& board) {
    BoardCells least = board;
    for (int symmetry : JumpKeepingSymmetries(board)) {
        const BoardCells moved = TransformedBoard(board, symmetry);
        if (moved.cells < least.cells) least = moved;
    }
    return least;
}

bool SameStage(const BoardCells& a, const BoardCells& b) {
    return CanonicalStage(a) == CanonicalStage(b);
}

double StageDifficulty(const BoardCells& board, const std::vector<SolverMove>& solution,
                       int shortestSolutions, std::uint64_t positions) {
    BoardCells at = board;
    double bits = 0;
    for (const SolverMove& move : solution) {
        int open = 0;
        ForEachMove(at, [&](Jump) { ++open; });
        bits += std::log2(std::max(open, 1));
        at = AfterMove(
            at, {static_cast<std::uint8_t>(BoardCells::IndexOf(move.fromColumn, move.fromRow)),
                 static_cast<std::uint8_t>(BoardCells::IndexOf(move.toColumn, move.toRow))});
    }
    return bits - std::log2(std::max(shortestSolutions, 1)) +
           std::log2(static_cast<double>(std::max<std::uint64_t>(positions, 1)));
}

std::optional<StageQuality> JudgeStage(const BoardCells& board, const GeneratorOptions& options) {
    StageQuality quality;
    quality.goals = CountTargets(board);
    // A problem file is cleared only when every goal is used up: each one is needed.
    const SolverBoard prepared(board);
    const SolveResult solved =
        prepared.Solve(quality.goals, CountedAsEver(options.mostMoves, options.positionsPerCheck));
    if (solved.outcome != SolveOutcome::Solved || solved.moves < options.fewestMoves)
        return std::nullopt;
    quality.leastMoves = solved.moves;
    quality.positions = solved.positionsStored;
    quality.solution = solved.solution;

    // Which starting squares' pieces move, followed through the solution.
    std::array<int, kCells> origin;
    for (int cell = 0; cell < kCells; ++cell) origin[static_cast<std::size_t>(cell)] = cell;
    std::array<bool, kCells> moved{};
    std::array<bool, kPieceKindCount + 1> kinds{};
    for (const SolverMove& move : solved.solution) {
        const int from = BoardCells::IndexOf(move.fromColumn, move.fromRow);
        const int to = BoardCells::IndexOf(move.toColumn, move.toRow);
        moved[static_cast<std::size_t>(origin[static_cast<std::size_t>(from)])] = true;
        origin[static_cast<std::size_t>(to)] = origin[static_cast<std::size_t>(from)];
        kinds[static_cast<std::size_t>(PieceKind(move.piece))] = true;
    }
    quality.kindsMoved = static_cast<int>(std::count(kinds.begin(), kinds.end(), true));
    for (int cell = 0; cell < kCells; ++cell)
        quality.decoys += HoldsPiece(board.cells[static_cast<std::size_t>(cell)]) &&
                                  !moved[static_cast<std::size_t>(cell)]
                              ? 1
                              : 0;
    if (quality.kindsMoved < 3 || quality.decoys < 1) return std::nullopt;

    quality.greedyMoves = GreedyPlanMoves(board);
    if (quality.greedyMoves && *quality.greedyMoves < quality.leastMoves + 2) return std::nullopt;

    const auto count = CountWith(prepared, board, quality.goals, quality.leastMoves,
                                 kMostShortestSolutions, options.positionsPerCheck);
    if (!count || *count > kMostShortestSolutions) return std::nullopt;
    quality.shortestSolutions = *count;
    quality.difficulty =
        StageDifficulty(board, quality.solution, quality.shortestSolutions, quality.positions);
    return quality;
}

std::vector<GeneratedStage> GenerateStages(int count, const GeneratorOptions& options) {
    StageRandom random(options.seed);
    std::vector<GeneratedStage> kept;
    // Two boards are one stage exactly when their canonical forms are equal: each form is made
    // once, for a stage when it is kept.
    std::vector<BoardCells> taken = BuiltInCanonicalForms();
    for (int stage = 0; stage < count; ++stage) {
        for (int candidate = 0; candidate < options.candidatesPerStage; ++candidate) {
            const BoardCells board = DrawCandidate(random);
            const BoardCells canonical = CanonicalStage(board);
            if (std::find(taken.begin(), taken.end(), canonical) != taken.end()) continue;
            if (auto quality = JudgeStage(board, options)) {
                kept.push_back({board, std::move(*quality)});
                taken.push_back(canonical);
                break;
            }
        }
    }
    return kept;
}

}  // namespace tessary
