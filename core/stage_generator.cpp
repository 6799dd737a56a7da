// Drawing boards at random and keeping those the solver proves good.
#include "stage_generator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "assignment.h"
#include "assignment_bound.h"
#include "board_jumps.h"
#include "contract.h"
#include "pieces.h"
#include "random_mix.h"
#include "stage_catalogue.h"
#include "stage_check.h"

namespace tessary {
namespace {

constexpr int kCells = kBoardCells;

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

std::uint64_t MixBits(std::uint64_t bits) {
    bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9u;
    bits = (bits ^ bits >> 27) * 0x94D049BB133111EBu;
    return bits ^ bits >> 31;
}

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
            start_.SolveFrom(board, goalsLeft, GeneratorSearchOptions(moves, positions_));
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

static_assert(EveryJumpReversible(), "the distances walk the jumps backwards with the same table");

// The same count as SolutionCounter's, from one enumeration of the positions the shortest
// solutions can pass through instead of a solver call for every move tried.
//
// Why the answer is the same, budget included. Let L be `leastMoves` and, for a position Q
// played from the board, d(Q) the fewest moves that reach it and b(Q) the cheapest assignment
// of the goals still needed to distinct pieces, each at its jump distance to its goal over the
// squares that are floor or hold a piece on the board (other pieces ignored). The set enumerated
// is T = { Q : d(Q) + b(Q) <= L }, cleared positions left out.
//  - b never overestimates the bound by which the solver's search keeps a position: that is the
//    cheapest such assignment over live goals at distances over fewer squares (its set-up also
//    walls off traces, holes and frozen pieces, whichever board it is made from), so every
//    distance and every assignment of b is at most its own.
//  - The counter's solver call from a position C reached in k + 1 moves, with L - k - 1 moves
//    left, keeps only C (when its bound allows any search at all) and children whose moves so
//    far plus bound are within the limit; each such Q has d(Q) <= k + 1 + (moves from C), so
//    d(Q) + b(Q) <= L: Q is in T. It stops for its budget only when about to keep one more
//    distinct position with `positions` kept already, all of them in T; so when T holds at most
//    `positions`, no call of the counter reaches its budget, and its answer is min(count, cap + 1)
//    whatever the order of its calls.
//  - b drops by at most one a move (one piece moves one jump; a piece used up with its goal
//    took one jump to it, and an assignment of the child plus that jump is one of the parent),
//    so along a shortest way to a position of T every position is in T: a search by layers of
//    d that leaves out each position beyond the bound finds all of T.
//  - A position C reached in k + 1 moves clears within m = L - k - 1 exactly when its fewest
//    moves to clear, counted along moves inside T, are at most m: every position on such a way
//    has d + b <= k + 1 + m = L, and outside T, b(C) > m already. A move from a position P of
//    layer d(P) to a Q with d(P) + 1 + b(Q) > L is on no such way from any C: from C, reaching
//    P takes at least d(P) - d(C) moves and clearing after Q at least b(Q) more, over L - d(C)
//    in all. So only the moves to a Q with d(P) + 1 + b(Q) <= L are kept.
// With more than `positions` in T, or a board it cannot lay out, it leaves the count to the
// solver calls.
class ShortestWays {
public:
    // The board's goals and pieces, and b's distances: false for a board the key cannot hold,
    // whose count is left to the solver calls.
    bool Prepare(const BoardCells& board, int targetsLeft);
    // T for `leastMoves` on the prepared board: false when the count is left to the solver
    // calls.
    bool Enumerate(int leastMoves, std::uint64_t positions);
    // The count by a depth-first search along the moves that keep to T, within `work`
    // positions expanded: `found` of the move lists Count counts (each one the solver calls
    // count as well), and whether that is all of them. Quick where there are many, as on most
    // boards whose count is asked for, and where T is small; T is then never needed whole.
    struct Tally {
        int found = 0;
        bool complete = false;
    };
    Tally CountDepthFirst(int leastMoves, int cap, std::uint64_t work);
    int Count(int cap) const {
        if (nodes_.empty()) return 0;
        return std::min(CountFrom(0, least_, std::nullopt, cap), cap + 1);
    }

private:
    static constexpr int kMostSlots = 8;
    static constexpr int kMostGoals = 16;
    static constexpr std::uint8_t kGone = 127;
    // A position of T that no kept move list clears.
    static constexpr std::uint8_t kNeverClears = std::numeric_limits<std::uint8_t>::max();
    static constexpr std::uint32_t kClears = std::numeric_limits<std::uint32_t>::max();

    // Pieces are slots ordered by kind; slots of one kind hold their squares in rising order, so
    // that positions differing only in which of two like pieces stands where are one.
    using Slots = std::array<std::uint8_t, kMostSlots>;
    struct Node {
        std::uint64_t key;
        std::uint8_t layer;  // d
        std::uint8_t bound;  // b
    };
    struct Edge {
        std::uint32_t child;  // kClears for a move that clears the stage
        Jump jump;
    };
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t node = 0;  // its index in T
        bool taken = false;
    };

    std::uint64_t KeyOf(const Slots& slots, std::uint32_t used) const;
    void Decode(std::uint64_t key, Slots& slots, std::uint32_t& used) const;
    void SortKind(Slots& slots, int slot) const;
    // The three phases: the board's goals and pieces, b's distances, and T by layers of d.
    bool LayOut(const BoardCells& board, Slots& slots);
    void MeasureDistances();
    bool Explore(std::uint64_t positions);
    struct Child {
        Slots slots;
        std::uint32_t used;
        int bound;
    };
    template <typename Visit>
    bool ForEachWay(const Slots& slots, std::uint32_t used, int allowed,
                    std::optional<Jump> previous, Visit&& visit);
    // Files the children of T's position `index`: false when T outgrows `positions`.
    bool Expand(std::uint32_t index, std::uint64_t positions);
    Entry* Find(std::uint64_t key);
    Entry& Insert(std::uint64_t key);
    void ComputeMovesToClear();
    int CountFrom(std::uint32_t node, int movesLeft, std::optional<Jump> previous, int cap) const;

    int Descend(const Slots& slots, std::uint32_t used, int movesLeft, std::optional<Jump> previous,
                int cap, std::int64_t& work);

    bool prepared_ = false;
    Slots start_{};
    int targetsLeft_ = 0, least_ = 0, slotCount_ = 0, goalCount_ = 0;
    std::array<std::uint8_t, kMostSlots> kindOf_{};
    std::vector<std::uint8_t> goalCells_;
    BoardCells base_;  // the board with its pieces lifted off
    // b's distances, over the squares of base_ that are floor, and the assignment solved on them.
    GoalDistances distances_;
    AssignmentBound bound_{distances_};
    std::vector<Node> nodes_;
    std::vector<std::uint8_t> movesToClear_;
    std::vector<std::uint32_t> edgeBegin_;
    std::vector<Edge> edges_;
    std::vector<Entry> table_;  // every position of T
    std::size_t entries_ = 0;
    struct Way {
        Jump jump;
        Child child;
    };
    std::vector<Way> ways_;  // the depth-first search's moves still to try, level by level
};

std::uint64_t ShortestWays::KeyOf(const Slots& slots, std::uint32_t used) const {
    std::uint64_t key = static_cast<std::uint64_t>(used) << (7 * slotCount_);
    for (int slot = 0; slot < slotCount_; ++slot)
        key |= static_cast<std::uint64_t>(slots[static_cast<std::size_t>(slot)]) << (7 * slot);
    return key;
}

void ShortestWays::Decode(std::uint64_t key, Slots& slots, std::uint32_t& used) const {
    for (int slot = 0; slot < slotCount_; ++slot)
        slots[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(key >> (7 * slot) & 127);
    used = static_cast<std::uint32_t>(key >> (7 * slotCount_));
}

void ShortestWays::SortKind(Slots& slots, int slot) const {
    const std::uint8_t kind = kindOf_[static_cast<std::size_t>(slot)];
    auto at = static_cast<std::size_t>(slot);
    while (at > 0 && kindOf_[at - 1] == kind && slots[at - 1] > slots[at]) {
        std::swap(slots[at - 1], slots[at]);
        --at;
    }
    while (at + 1 < static_cast<std::size_t>(slotCount_) && kindOf_[at + 1] == kind &&
           slots[at + 1] < slots[at]) {
        std::swap(slots[at + 1], slots[at]);
        ++at;
    }
}

ShortestWays::Entry* ShortestWays::Find(std::uint64_t key) {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(MixBits(key)) & mask;; at = (at + 1) & mask) {
        Entry& entry = table_[at];
        if (!entry.taken) return nullptr;
        if (entry.key == key) return &entry;
    }
}

ShortestWays::Entry& ShortestWays::Insert(std::uint64_t key) {
    if (2 * (entries_ + 1) > table_.size()) {
        std::vector<Entry> old(2 * table_.size());
        old.swap(table_);
        const std::size_t mask = table_.size() - 1;
        for (const Entry& entry : old) {
            if (!entry.taken) continue;
            std::size_t at = static_cast<std::size_t>(MixBits(entry.key)) & mask;
            while (table_[at].taken) at = (at + 1) & mask;
            table_[at] = entry;
        }
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t at = static_cast<std::size_t>(MixBits(key)) & mask;
    while (table_[at].taken) at = (at + 1) & mask;
    ++entries_;
    table_[at].key = key;
    table_[at].taken = true;
    return table_[at];
}

bool ShortestWays::Prepare(const BoardCells& board, int targetsLeft) {
    prepared_ = false;
    if (targetsLeft < 1 || !LayOut(board, start_)) return false;
    targetsLeft_ = targetsLeft;
    MeasureDistances();
    prepared_ = true;
    return true;
}

bool ShortestWays::Enumerate(int leastMoves, std::uint64_t positions) {
    if (!prepared_ || leastMoves < 1 || leastMoves >= kNeverClears) return false;
    least_ = leastMoves;
    if (!Explore(positions)) return false;
    ComputeMovesToClear();
    return true;
}

// A move list it counts is one of `leastMoves` legal moves, kept to the order rule, that uses
// up the last goal with its last move; the solver calls prove that the rest of such a list
// clears in the moves left after each of its moves, and count it. Every position on it is in T
// (see above), so the search, which follows every move into T with the moves left, meets every
// such list.
//
// When the search ends with no more than `cap` found and work to spare, it has found them all,
// and Count would give the same: the search reaches every position Q of T. Along a shortest way
// to Q every position P has d(P) + b(P) <= d(Q) + b(Q) <= L (b drops by at most one a move);
// two neighbouring moves over four different squares can swap places, each order legal and
// ending on the same board, so the order rule keeps one such way whole, every position of it in
// T at its d. Each position it reaches costs one unit of work, so T holds at most the work
// spent: with `work` at most the count's budget of positions, T fits in it, and the count
// Enumerate and Count give is exactly the one found.
ShortestWays::Tally ShortestWays::CountDepthFirst(int leastMoves, int cap, std::uint64_t work) {
    if (!prepared_ || leastMoves < 1 || leastMoves >= kNeverClears) return {};
    ways_.clear();
    auto left = static_cast<std::int64_t>(work);
    const int found = Descend(start_, 0, leastMoves, std::nullopt, cap, left);
    return {std::min(found, cap + 1), left >= 0 && found <= cap};
}

int ShortestWays::Descend(const Slots& slots, std::uint32_t used, int movesLeft,
                          std::optional<Jump> previous, int cap, std::int64_t& work) {
    if (--work < 0) return 0;
    // The moves are gathered first: the bound's assignment serves one position at a time.
    const std::size_t begin = ways_.size();
    int total = 0;
    ForEachWay(slots, used, movesLeft - 1, previous, [&](Jump jump, const Child* child) {
        if (child == nullptr) {
            total += movesLeft == 1 ? 1 : 0;
        } else {
            ways_.push_back({jump, *child});
        }
        return total <= cap;
    });
    for (std::size_t next = begin; next < ways_.size() && total <= cap && work >= 0; ++next) {
        const Way way = ways_[next];
        total += Descend(way.child.slots, way.child.used, movesLeft - 1, way.jump, cap, work);
    }
    ways_.resize(begin);
    return total;
}

// The goals, and the pieces lifted off the board into slots. False for a board the key cannot
// hold, or one with codes no rule knows (the solver's holes), which is left to the solver.
bool ShortestWays::LayOut(const BoardCells& board, Slots& slots) {
    base_ = board;
    goalCells_.clear();
    std::array<std::pair<std::uint8_t, std::uint8_t>, kCells> pieces{};  // kind, square
    int pieceCount = 0;
    for (int cell = 0; cell < kCells; ++cell) {
        const CellCode code = board.cells[static_cast<std::size_t>(cell)];
        if (code < Floor || code > StarPiece) return false;
        if (code == Target) {
            if (goalCells_.size() == kMostGoals) return false;
            goalCells_.push_back(static_cast<std::uint8_t>(cell));
        }
        if (!HoldsPiece(code)) continue;
        if (pieceCount == kMostSlots) return false;
        pieces[static_cast<std::size_t>(pieceCount++)] = {
            static_cast<std::uint8_t>(PieceKind(code)), static_cast<std::uint8_t>(cell)};
        base_.cells[static_cast<std::size_t>(cell)] = Floor;
    }
    goalCount_ = static_cast<int>(goalCells_.size());
    slotCount_ = pieceCount;
    if (7 * slotCount_ + goalCount_ > 64) return false;
    std::sort(pieces.begin(), pieces.begin() + pieceCount);
    for (int slot = 0; slot < slotCount_; ++slot) {
        kindOf_[static_cast<std::size_t>(slot)] = pieces[static_cast<std::size_t>(slot)].first;
        slots[static_cast<std::size_t>(slot)] = pieces[static_cast<std::size_t>(slot)].second;
    }
    return true;
}

// Jumps to each goal over the squares a piece may ever stand on, for each kind present.
void ShortestWays::MeasureDistances() {
    distances_.Reset(goalCells_);
    for (int slot = 0; slot < slotCount_; ++slot) {
        const int kind = kindOf_[static_cast<std::size_t>(slot)];
        if (slot > 0 && kindOf_[static_cast<std::size_t>(slot - 1)] == kind) continue;
        distances_.Measure(
            kind, [&](int cell) { return base_.cells[static_cast<std::size_t>(cell)] == Floor; });
    }
}

bool ShortestWays::Explore(std::uint64_t positions) {
    nodes_.clear();
    edges_.clear();
    edgeBegin_.assign(1, 0);
    table_.assign(1024, {});
    entries_ = 0;
    std::array<PieceAt, kMostSlots> pieces{};
    for (int slot = 0; slot < slotCount_; ++slot)
        pieces[static_cast<std::size_t>(slot)] = {start_[static_cast<std::size_t>(slot)],
                                                  kindOf_[static_cast<std::size_t>(slot)]};
    std::array<std::uint8_t, kMostGoals> goals{};
    for (int goal = 0; goal < goalCount_; ++goal)
        goals[static_cast<std::size_t>(goal)] = static_cast<std::uint8_t>(goal);
    const int rootBound =
        bound_.SetParent(pieces.data(), slotCount_, goals.data(), goalCount_, targetsLeft_);
    if (rootBound > least_) return true;  // no way of L moves: T is empty
    nodes_.push_back({KeyOf(start_, 0), 0, static_cast<std::uint8_t>(rootBound)});
    Insert(nodes_[0].key).node = 0;
    // By layers of d: positions are numbered in the order found, each expanded in turn.
    for (std::uint32_t index = 0; index < nodes_.size(); ++index) {
        if (!Expand(index, positions)) return false;
    }
    return true;
}

// Each move from the position (`slots`, `used`) that keeps to T at `allowed` moves left after
// it, in the order of ForEachMove, but those the order rule of neighbouring moves excludes after
// `previous`: visit(jump, child) with the child's slots, used goals and bound, or with none for
// a move that clears the stage. False as soon as a visit is.
template <typename Visit>
bool ShortestWays::ForEachWay(const Slots& slots, std::uint32_t used, int allowed,
                              std::optional<Jump> previous, Visit&& visit) {
    const int need = targetsLeft_ - std::popcount(used);
    BoardCells at = base_;
    std::array<std::uint8_t, kMostGoals> open{};
    int openCount = 0;
    for (int goal = 0; goal < goalCount_; ++goal) {
        if (used >> goal & 1) {
            at.cells[goalCells_[static_cast<std::size_t>(goal)]] = TargetTrace;
        } else {
            open[static_cast<std::size_t>(openCount++)] = static_cast<std::uint8_t>(goal);
        }
    }
    // The pieces in the order of ForEachMove, square by square, each with its slot.
    std::array<PieceAt, kMostSlots> pieces{};
    std::array<std::uint8_t, kMostSlots> slotOf{};
    int live = 0;
    for (int slot = 0; slot < slotCount_; ++slot) {
        const std::uint8_t cell = slots[static_cast<std::size_t>(slot)];
        if (cell == kGone) continue;
        const std::uint8_t kind = kindOf_[static_cast<std::size_t>(slot)];
        at.cells[cell] = static_cast<CellCode>(RedPiece - 1 + kind);
        int i = live++;
        for (; i > 0 && pieces[static_cast<std::size_t>(i - 1)].cell > cell; --i) {
            pieces[static_cast<std::size_t>(i)] = pieces[static_cast<std::size_t>(i - 1)];
            slotOf[static_cast<std::size_t>(i)] = slotOf[static_cast<std::size_t>(i - 1)];
        }
        pieces[static_cast<std::size_t>(i)] = {cell, kind};
        slotOf[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(slot);
    }
    // The solver's bound, the same assignment: each child's is the parent's repaired.
    bound_.SetParent(pieces.data(), live, open.data(), openCount, need);
    for (int i = 0; i < live; ++i) {
        const int slot = slotOf[static_cast<std::size_t>(i)];
        const std::uint8_t from = pieces[static_cast<std::size_t>(i)].cell;
        for (std::uint8_t to : kBoardJumps[pieces[static_cast<std::size_t>(i)].kind][from]) {
            if (!MayLandOn(at.cells[to])) continue;
            const Jump jump{from, to};
            if (previous && Independent(*previous, jump) && Before(jump, *previous)) continue;
            Child child{slots, used, 0};
            const bool usesGoal = at.cells[to] == Target;
            if (usesGoal) {
                if (need == 1) {
                    if (!visit(jump, static_cast<const Child*>(nullptr))) return false;
                    continue;
                }
                child.slots[static_cast<std::size_t>(slot)] = kGone;
                child.used |= 1u << distances_.GoalAt(to);
            } else {
                child.slots[static_cast<std::size_t>(slot)] = to;
            }
            // Exact up to `allowed`; past it, only that it is past, mostly from the parent's
            // potentials alone. The same position has the same bound whichever way it is met.
            child.bound = bound_.Child(i, to, usesGoal, allowed + 1);
            if (child.bound > allowed) continue;
            SortKind(child.slots, slot);
            if (!visit(jump, &child)) return false;
        }
    }
    return true;
}

bool ShortestWays::Expand(std::uint32_t index, std::uint64_t positions) {
    const Node node = nodes_[index];
    Slots slots{};
    std::uint32_t used = 0;
    Decode(node.key, slots, used);
    // A child is kept when its bound is at most `allowed`; it is within one of the parent's.
    const int allowed = least_ - node.layer - 1;
    const bool kept =
        ForEachWay(slots, used, allowed, std::nullopt, [&](Jump jump, const Child* child) {
            if (child == nullptr) {
                edges_.push_back({kClears, jump});
                return true;
            }
            const std::uint64_t key = KeyOf(child->slots, child->used);
            if (const Entry* entry = Find(key)) {
                edges_.push_back({entry->node, jump});
                return true;
            }
            if (nodes_.size() >= positions) return false;
            const auto added = static_cast<std::uint32_t>(nodes_.size());
            nodes_.push_back({key, static_cast<std::uint8_t>(node.layer + 1),
                              static_cast<std::uint8_t>(child->bound)});
            Insert(key).node = added;
            edges_.push_back({added, jump});
            return true;
        });
    if (!kept) return false;
    edgeBegin_.push_back(static_cast<std::uint32_t>(edges_.size()));
    return true;
}

// Backwards from the positions one move from clearing, along the moves kept.
void ShortestWays::ComputeMovesToClear() {
    const std::size_t count = nodes_.size();
    std::vector<std::uint32_t> parentsBegin(count + 1, 0), parents;
    for (const Edge& edge : edges_) {
        if (edge.child != kClears) ++parentsBegin[edge.child + 1];
    }
    for (std::size_t node = 0; node < count; ++node) parentsBegin[node + 1] += parentsBegin[node];
    parents.resize(parentsBegin[count]);
    std::vector<std::uint32_t> filled(parentsBegin.begin(), parentsBegin.end() - 1);
    std::vector<std::uint32_t> queue;
    movesToClear_.assign(count, kNeverClears);
    for (std::uint32_t node = 0; node < count; ++node) {
        for (std::uint32_t e = edgeBegin_[node]; e < edgeBegin_[node + 1]; ++e) {
            const Edge& edge = edges_[e];
            if (edge.child != kClears) {
                parents[filled[edge.child]++] = node;
            } else if (movesToClear_[node] == kNeverClears) {
                movesToClear_[node] = 1;
                queue.push_back(node);
            }
        }
    }
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const std::uint32_t node = queue[next];
        for (std::uint32_t p = parentsBegin[node]; p < parentsBegin[node + 1]; ++p) {
            const std::uint32_t parent = parents[p];
            if (movesToClear_[parent] != kNeverClears) continue;
            movesToClear_[parent] = static_cast<std::uint8_t>(movesToClear_[node] + 1);
            queue.push_back(parent);
        }
    }
}

// SolutionCounter::Count, step for step, with "clears in the moves left" read from T.
int ShortestWays::CountFrom(std::uint32_t node, int movesLeft, std::optional<Jump> previous,
                            int cap) const {
    int total = 0;
    for (std::uint32_t e = edgeBegin_[node]; e < edgeBegin_[node + 1]; ++e) {
        if (total > cap) break;
        const Edge& edge = edges_[e];
        if (previous && Independent(*previous, edge.jump) && Before(edge.jump, *previous)) continue;
        if (edge.child == kClears) {
            total += movesLeft == 1 ? 1 : 0;
            continue;
        }
        if (movesLeft == 1 || movesToClear_[edge.child] > movesLeft - 1) continue;
        total += CountFrom(edge.child, movesLeft - 1, edge.jump, cap);
    }
    return total;
}

std::optional<int> CountBySolverCalls(const SolverBoard& prepared, const BoardCells& board,
                                      int targetsLeft, int leastMoves, int cap,
                                      std::uint64_t positions) {
    SolutionCounter counter(prepared, cap, positions);
    const int count = counter.Count(board, targetsLeft, leastMoves, std::nullopt);
    if (counter.overBudget()) return std::nullopt;
    return std::min(count, cap + 1);
}

// Positions the depth-first count may expand before the count goes on by T: at most the
// count's budget, so that a search that ends within it gives the count exactly.
std::uint64_t DepthFirstWork(std::uint64_t positions) {
    return std::min<std::uint64_t>(5'000, positions);
}

// `ways` is prepared from `board` and `targetsLeft` (or could not be), and `tally` is its
// depth-first count when that has been made; `prepared` is made from `board` when it is needed
// and not given.
std::optional<int> CountWith(ShortestWays& ways, std::optional<ShortestWays::Tally> tally,
                             const SolverBoard* prepared, const BoardCells& board, int targetsLeft,
                             int leastMoves, int cap, std::uint64_t positions) {
    if (!tally) tally = ways.CountDepthFirst(leastMoves, cap, DepthFirstWork(positions));
    if (tally->complete) return tally->found;
    if (ways.Enumerate(leastMoves, positions)) return ways.Count(cap);
    if (prepared != nullptr)
        return CountBySolverCalls(*prepared, board, targetsLeft, leastMoves, cap, positions);
    return CountBySolverCalls(SolverBoard(board), board, targetsLeft, leastMoves, cap, positions);
}

}  // namespace

SolveOptions GeneratorSearchOptions(int mostMoves, std::uint64_t positions) {
    SolveOptions options;
    options.moveLimit = mostMoves;
    options.maxPositions = positions;
    options.keepEveryChild = true;
    return options;
}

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
    LayGoalsAndPieces(board, std::move(open), 0, 8, random);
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
    std::array<std::uint8_t, kCells> queue, distance;
    // A square is seen by the current search when it holds that search's number: at most one
    // search for each piece and goal.
    std::array<std::uint16_t, kCells> seen{};
    std::uint16_t search = 0;
    for (int goalsLeft = CountTargets(board); goalsLeft > 0; --goalsLeft) {
        int bestDistance = kCells + 1, bestFrom = -1, bestGoal = -1;
        for (int from = 0; from < kCells; ++from) {
            const CellCode piece = board.cells[static_cast<std::size_t>(from)];
            if (!HoldsPiece(piece)) continue;
            // Breadth first, so the first goal this piece meets is its nearest, and the first
            // piece in board order keeps a tie: once a piece's next jumps cannot come nearer
            // than the best pair so far, it has no nearer pair to offer.
            ++search;
            std::size_t size = 0;
            queue[size] = static_cast<std::uint8_t>(from);
            distance[size++] = 0;
            for (std::size_t next = 0; next < size; ++next) {
                const int steps = distance[next] + 1;
                if (steps >= bestDistance) break;
                bool met = false;
                for (std::uint8_t to : kBoardJumps[PieceKind(piece)][queue[next]]) {
                    if (board.cells[to] == Target) {
                        bestDistance = steps;
                        bestFrom = from;
                        bestGoal = to;
                        met = true;
                        break;
                    }
                    if (board.cells[to] != Floor || seen[to] == search) continue;
                    seen[to] = search;
                    queue[size] = to;
                    distance[size++] = static_cast<std::uint8_t>(steps);
                }
                if (met) break;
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
    ShortestWays ways;
    ways.Prepare(board, targetsLeft);
    return CountWith(ways, std::nullopt, nullptr, board, targetsLeft, leastMoves, cap, positions);
}

std::optional<int> CountShortestSolutionsBySolverCalls(const BoardCells& board, int targetsLeft,
                                                       int leastMoves, int cap,
                                                       std::uint64_t positions) {
    return CountBySolverCalls(SolverBoard(board), board, targetsLeft, leastMoves, cap, positions);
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

namespace {

// A lower bound on the solver's bound at the start of `board` with every goal to be used up,
// without its set-up: each goal's nearest piece of each kind, one backward search for each, stopped
// at that piece. The solver's bound assigns distinct pieces that can move to its live goals, each
// at its jump distance over the squares such a piece may stand on; those squares are floor or
// hold a piece, so every such distance is at least the nearest of that kind counted here over
// all of them, and the solver's assignment, with its piece's kind's nearest for each goal, is one
// of those solved here. (A dead goal makes the solver's answer no solution at all.)
int NearestPieceBound(const BoardCells& board) {
    constexpr int kNone = 1 << 20;
    // What a square holds for the searches: 0 where no piece may stand, 1 for floor, 1 + kind
    // for a piece.
    std::array<std::uint8_t, kCells> holds{};
    std::array<std::uint8_t, kCells> goals{}, pieces{};
    int goalCount = 0, pieceCount = 0;
    std::array<bool, kPieceKindCount + 1> present{};
    for (int cell = 0; cell < kCells; ++cell) {
        const CellCode code = board.cells[static_cast<std::size_t>(cell)];
        if (code == Target)
            goals[static_cast<std::size_t>(goalCount++)] = static_cast<std::uint8_t>(cell);
        if (code == Floor) holds[static_cast<std::size_t>(cell)] = 1;
        if (code >= RedPiece && code <= StarPiece) {
            pieces[static_cast<std::size_t>(pieceCount++)] = static_cast<std::uint8_t>(cell);
            present[static_cast<std::size_t>(PieceKind(code))] = true;
            holds[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(1 + PieceKind(code));
        }
    }
    if (pieceCount < goalCount) return kInfiniteBound;
    // nearest[goal][kind]
    std::array<std::array<int, kPieceKindCount + 1>, kCells> nearest;
    std::array<std::uint8_t, kCells> queue, steps;
    // A square is seen by the current search when it holds that search's number.
    std::array<std::uint16_t, kCells> seen{};
    std::uint16_t search = 0;
    for (int g = 0; g < goalCount; ++g) {
        bool reached = false;
        for (int kind = 1; kind <= kPieceKindCount; ++kind) {
            int& found = nearest[static_cast<std::size_t>(g)][static_cast<std::size_t>(kind)];
            found = kNone;
            if (!present[static_cast<std::size_t>(kind)]) continue;
            const auto piece = static_cast<std::uint8_t>(1 + kind);
            ++search;
            std::size_t size = 0;
            queue[size] = goals[static_cast<std::size_t>(g)];
            steps[size++] = 0;
            for (std::size_t next = 0; next < size && found == kNone; ++next) {
                const int step = steps[next] + 1;
                for (std::uint8_t from : kBoardJumps[kind][queue[next]]) {
                    if (seen[from] == search || holds[from] == 0) continue;
                    if (holds[from] == piece) {
                        found = step;
                        break;
                    }
                    seen[from] = search;
                    queue[size] = from;
                    steps[size++] = static_cast<std::uint8_t>(step);
                }
            }
            reached = reached || found != kNone;
        }
        if (!reached) return kInfiniteBound;
    }
    const auto cost = [&](int row, int column) {
        return nearest[static_cast<std::size_t>(row - 1)]
                      [holds[pieces[static_cast<std::size_t>(column - 1)]] - 1u];
    };
    std::array<int, kCells + 1> u, v, rowOfColumn, way, least;
    std::array<bool, kCells + 1> done;
    const auto used = static_cast<std::ptrdiff_t>(pieceCount + 1);
    std::fill_n(u.begin(), used, 0);
    std::fill_n(v.begin(), used, 0);
    std::fill_n(rowOfColumn.begin(), used, 0);
    SolveAssignment(goalCount, pieceCount, cost, std::numeric_limits<int>::max(), u, v, rowOfColumn,
                    way, least, done);
    return -v[0] >= kNone ? kInfiniteBound : -v[0];
}

}  // namespace

// The rules in the order that costs least, each verdict the one of the rules as stated (every
// rule must hold; which one fails first changes nothing).
//
// The greedy plan first, since it bounds the search. Its moves clear the stage (each jump lands
// on floor or on a goal, and it ends with every goal used), so with g its count the least count
// is at most g. When g < fewestMoves + 2 the stage fails: a least count below fewestMoves
// fails the range, and one of fewestMoves or more is above g - 2, which fails the greedy rule.
//
// Otherwise the least count is searched for within min(mostMoves, g - 2) only: a stage whose
// least count lies beyond g - 2 fails the greedy rule anyway. The solver's search, keeping every
// child as the generator's do, expands positions by moves plus bound, last in first out among
// equals, and keeps a new one at once when that is within its limit. So the search to
// the lower limit does what the one to mostMoves does, in the same order, only without the
// positions whose moves plus bound are beyond the lower limit: at each step it holds those of
// the other's whose moves plus bound are within it, with the same moves (one the other holds
// beyond it and reaches again more cheaply, within it, the other files anew where this one
// keeps it), and both expand the same ones in the same order, so each clearing move is found
// at the same step by both. Hence:
//  - it reaches its budget only where the other one, holding all it holds and more, has too;
//  - it proves no solution within the lower limit only where the other finds none there
//    either, so that the other's answer is none, a budget reached or a least count beyond
//    g - 2, each a failure;
//  - it solves only where the other solves with the same moves at the same step, or reaches
//    its budget first, holding more.
// So its solution decides the rules that read it, and a stage that keeps every rule is solved
// once more to mostMoves: for the figure of positions its difficulty takes, and to drop the
// stage where that search reaches the budget.
std::optional<StageQuality> JudgeStage(const BoardCells& board, const GeneratorOptions& options) {
    StageQuality quality;
    quality.goals = CountTargets(board);
    quality.greedyMoves = GreedyPlanMoves(board);
    int limit = options.mostMoves;
    // Without goals the stage is decided by a first move of any piece, and the plan makes none.
    if (quality.greedyMoves && quality.goals > 0) {
        if (*quality.greedyMoves < options.fewestMoves + 2) return std::nullopt;
        limit = std::min(limit, *quality.greedyMoves - 2);
    }
    // Where even this bound lies beyond the limit, so does the solver's, which then proves no
    // solution within it (or none at all) before keeping a single position: most boards drawn
    // would pay the solver's set-up only to hear that.
    if (quality.goals > 0 && NearestPieceBound(board) > limit) return std::nullopt;
    // A problem file is cleared only when every goal is used up: each one is needed.
    const SolverBoard prepared(board);
    // The least count first by the solver's quicker search, which sets children aside: it is
    // as exact, and where it proves no solution within the limit or a least count below the
    // range, the search that keeps every child fails too, or reaches its budget. Only that one's
    // solution and positions go into a stage kept. The count of shortest solutions depends on
    // the least count alone, so a stage with too many fails before that search.
    SolveOptions quick = GeneratorSearchOptions(limit, options.positionsPerCheck);
    quick.keepEveryChild = false;
    const SolveResult least = prepared.Solve(quality.goals, quick);
    if (least.outcome == SolveOutcome::NoSolution ||
        (least.outcome == SolveOutcome::Solved && least.moves < options.fewestMoves))
        return std::nullopt;
    // More than the cap found is a failure whatever the rest: the count is then over the cap
    // too, or the solver calls it falls back on reach their budget.
    ShortestWays ways;
    ways.Prepare(board, quality.goals);
    std::optional<ShortestWays::Tally> tally;
    if (least.outcome == SolveOutcome::Solved) {
        tally = ways.CountDepthFirst(least.moves, kMostShortestSolutions,
                                     DepthFirstWork(options.positionsPerCheck));
        if (tally->found > kMostShortestSolutions) return std::nullopt;
    }
    const SolveResult solved =
        prepared.Solve(quality.goals, GeneratorSearchOptions(limit, options.positionsPerCheck));
    if (solved.outcome != SolveOutcome::Solved || solved.moves < options.fewestMoves)
        return std::nullopt;
    TESSARY_PRECONDITION(least.outcome != SolveOutcome::Solved || least.moves == solved.moves);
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

    // Holds by the limit searched to; the rule as the stage must keep it.
    if (quality.greedyMoves && *quality.greedyMoves < quality.leastMoves + 2) return std::nullopt;

    const auto count = CountWith(ways, tally, &prepared, board, quality.goals, quality.leastMoves,
                                 kMostShortestSolutions, options.positionsPerCheck);
    if (!count || *count > kMostShortestSolutions) return std::nullopt;
    quality.shortestSolutions = *count;

    if (limit < options.mostMoves) {
        const SolveResult full = prepared.Solve(
            quality.goals, GeneratorSearchOptions(options.mostMoves, options.positionsPerCheck));
        if (full.outcome != SolveOutcome::Solved) return std::nullopt;
        TESSARY_PRECONDITION(full.solution == solved.solution);
        quality.positions = full.positionsStored;
    }
    quality.difficulty =
        StageDifficulty(board, quality.solution, quality.shortestSolutions, quality.positions);
    return quality;
}

namespace {

// The idea a judged stage is kept for: the one asked for when it holds it, else the first it
// holds; none when it holds none (or not the one asked for).
std::optional<StageIdea> KeptIdea(const GeneratorOptions& options, const BoardCells& board,
                                  const StageQuality& quality) {
    if (options.idea == StageIdea::Any)
        return IdeaOfStage(board, quality, options.positionsPerCheck);
    if (HoldsIdea(options.idea, board, quality, options.positionsPerCheck)) return options.idea;
    return std::nullopt;
}

}  // namespace

std::vector<GeneratedStage> GenerateStages(int count, const GeneratorOptions& options,
                                           const GeneratorProgress& progress) {
    StageRandom random(options.seed);
    std::vector<GeneratedStage> kept;
    // Two boards are one stage exactly when their canonical forms are equal: each form is made
    // once, for a stage when it is kept.
    std::vector<BoardCells> taken = BuiltInCanonicalForms();
    std::uint64_t drawn = 0;
    bool stopped = false;
    for (int stage = 0; stage < count && !stopped; ++stage) {
        bool found = false;
        for (int candidate = 0; candidate < options.candidatesPerStage && !found; ++candidate) {
            // Any motif but the patch, one drawn for each board from the same numbers.
            const StageMotif motif =
                options.motif ? *options.motif
                              : static_cast<StageMotif>(1 + random.Below(kMotifCount - 1));
            const BoardCells board = DrawMotifCandidate(motif, random);
            ++drawn;
            // Both checks only read the board, so their order changes only the cost: the copy
            // check, which nearly every board passes, after the rules, which nearly all fail.
            auto quality = JudgeStage(board, options);
            std::optional<StageIdea> idea;
            if (quality) {
                idea = KeptIdea(options, board, *quality);
                if (!idea && !(motif == StageMotif::Patch && options.idea == StageIdea::Any))
                    quality.reset();
            }
            if (quality) {
                const BoardCells canonical = CanonicalStage(board);
                if (std::find(taken.begin(), taken.end(), canonical) == taken.end()) {
                    kept.push_back({board, std::move(*quality), motif, idea});
                    taken.push_back(canonical);
                    found = true;
                    stopped =
                        progress.kept && !progress.kept(static_cast<int>(kept.size()), kept.back());
                }
            }
            if (progress.drawn) progress.drawn(static_cast<int>(kept.size()), drawn);
        }
        // Every later stage is drawn from the same boards at the same odds: none would do better.
        if (!found) break;
    }
    return kept;
}

}  // namespace tessary
