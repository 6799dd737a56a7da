// A* over board positions with an exact goal-assignment bound, exact and bounded by a budget.
#include "solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "assignment_bound.h"
#include "board_jumps.h"
#include "pieces.h"

namespace tessary {
namespace {

static_assert(EveryJumpReversible(), "the distances walk the jumps backwards with the same table");

constexpr int kCells = kBoardCells;
// No limit, and no assignment: either way, above every count a search reaches.
constexpr int kInfinite = kInfiniteBound;
// A node keeps its move count in 16 bits; no board gets near it within any budget a machine
// can hold, and a search that would is stopped as if by its budget.
constexpr int kMostMoves = std::numeric_limits<std::uint16_t>::max() - 1;
// A search that sets children aside keeps, past the board's own key, the square the last move
// left when it used up a goal (its number plus one; 0 after any other move): see Expand.
constexpr int kVacatedBits = 7;

using Cells = std::array<std::int8_t, kCells>;

// The codes past the last piece kind are no cell the rules know; they are read as holes.
constexpr CellCode kLastPieceCode = RedPiece + kPieceKindCount - 1;
static_assert(kPieceKinds.back().code == kLastPieceCode, "piece codes run on from RedPiece");
// A field's value (a kind, or a lone piece's square) and a move's squares fit in a byte.
static_assert(kPieceKindCount < 255 && kCells < 256);

Cells CellsOf(const BoardCells& board) {
    Cells cells{};
    for (int cell = 0; cell < kCells; ++cell) {
        CellCode code = board.cells[static_cast<std::size_t>(cell)];
        if (code < Floor || code > kLastPieceCode) code = Hole;
        cells[static_cast<std::size_t>(cell)] = static_cast<std::int8_t>(code);
    }
    return cells;
}

int ColumnOf(int cell) { return cell % 10; }
int RowOf(int cell) { return cell / 10; }

struct Move {
    std::uint8_t from = 0, to = 0;
};

// The pieces that can never move; see BoardFacts.
std::array<bool, kCells> FrozenSquares(const Cells& cells) {
    std::array<bool, kCells> frozen{};
    for (int cell = 0; cell < kCells; ++cell) frozen[cell] = HoldsPiece(cells[cell]);
    for (bool changed = true; changed;) {
        changed = false;
        for (int cell = 0; cell < kCells; ++cell) {
            if (!frozen[cell]) continue;
            for (std::uint8_t to : kBoardJumps[PieceKind(cells[cell])][cell]) {
                if (MayLandOn(cells[to]) || (HoldsPiece(cells[to]) && !frozen[to])) {
                    frozen[cell] = false;
                    changed = true;
                    break;
                }
            }
        }
    }
    return frozen;
}

// What holds for every position the search can reach, worked out once from the start.
//
// Walls. A piece is frozen when each of its jumps ends off the board, on a hole, on a trace or
// on another frozen piece. Holes and traces never open again, and a frozen piece's square
// frees only once that piece has moved, so no frozen piece can ever be the first of them to
// move: none of them ever moves, and each is a wall like a hole. (Computed as the greatest such
// set: all pieces start frozen and any piece with a jump onto Floor, a goal or a square that is
// not frozen is freed, until nothing changes.) Dropping walls from the search cuts off nothing:
// no move list ever moves them.
//
// Reach. A piece can only ever stand on squares its kind's jumps reach from where it starts
// over squares that are not walls and not goals (a piece that lands on a goal is gone), other
// pieces ignored. A square gets a key field only if some piece can stand on it, wide enough for
// "empty" and each kind that can; a kind with a single piece may instead take one field of its
// own, the piece's square among those it can reach (0 once it is gone), where that is shorter.
// A goal no piece can ever land on is dead, stays open for ever and is no part of the key or
// the bound. Each rule only forgets what can never happen.
struct BoardFacts {
    Cells start{};
    Cells background{};  // the start with every field square empty and every live goal open
    std::array<bool, kCells> frozen{};
    bool wall[kCells] = {};
    std::array<bool, kPieceKindCount + 1> present{};  // kinds with a piece that can move

    std::vector<std::uint8_t> goals;  // live goals: some piece can land on each
    std::array<std::int8_t, kCells> goalIndex{};
    // Squares with a field of their own; kindOf[cell][value] is the kind its value stands for.
    std::vector<std::uint8_t> fieldSquares;
    std::array<std::uint16_t, kCells> fieldOffset{};
    std::array<std::uint8_t, kCells> fieldWidth{};
    std::array<std::array<std::uint8_t, kPieceKindCount + 1>, kCells> kindOf{};
    // Kinds with a field of their own: the squares its values 1, 2, ... stand for.
    std::array<std::vector<std::uint8_t>, kPieceKindCount + 1> loneSquares;
    std::array<std::uint16_t, kPieceKindCount + 1> loneOffset{};
    std::array<std::uint8_t, kPieceKindCount + 1> loneWidth{};
    // Where a piece of a kind on a square shows: the field holding it and its value there.
    struct FieldBits {
        std::uint16_t offset = 0;
        std::uint8_t value = 0;
    };
    std::array<std::array<FieldBits, kPieceKindCount + 1>, kCells> fieldOf{};
    int keyBits = 0;

    // Jumps from a square to each live goal over squares that are not walls and not goals.
    GoalDistances distances;

    explicit BoardFacts(const BoardCells& board);
    std::array<bool, kCells> ReachOf(int kind, const std::vector<std::uint8_t>& from) const;
    using Reach = std::array<std::array<bool, kCells>, kPieceKindCount + 1>;
    using KindSet = std::array<bool, kPieceKindCount + 1>;
    int KeyBitsOf(const Reach& reach, const KindSet& alone) const;
    void LayOutKey(const Reach& reach, const std::array<int, kPieceKindCount + 1>& pieces);
    void MeasureDistances(const Reach& reach);

    bool CanStand(int cell) const { return !wall[cell] && start[cell] != Target; }
};

BoardFacts::BoardFacts(const BoardCells& board) {
    start = CellsOf(board);
    frozen = FrozenSquares(start);
    std::array<std::vector<std::uint8_t>, kPieceKindCount + 1> piecesOfKind;
    for (int cell = 0; cell < kCells; ++cell) {
        wall[cell] = start[cell] == Hole || start[cell] == TargetTrace || frozen[cell];
        if (HoldsPiece(start[cell]) && !frozen[cell])
            piecesOfKind[PieceKind(start[cell])].push_back(static_cast<std::uint8_t>(cell));
    }
    Reach reach{};
    std::array<int, kPieceKindCount + 1> pieces{};
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        present[kind] = !piecesOfKind[kind].empty();
        if (present[kind]) reach[kind] = ReachOf(kind, piecesOfKind[kind]);
        pieces[kind] = static_cast<int>(piecesOfKind[kind].size());
    }
    goalIndex.fill(-1);
    for (int cell = 0; cell < kCells; ++cell) {
        if (start[cell] != Target) continue;
        bool live = false;
        for (int kind = 1; kind <= kPieceKindCount && !live; ++kind) {
            for (std::uint8_t from : kBoardJumps[kind][cell]) live = live || reach[kind][from];
        }
        if (!live) continue;
        goalIndex[cell] = static_cast<std::int8_t>(goals.size());
        goals.push_back(static_cast<std::uint8_t>(cell));
    }
    LayOutKey(reach, pieces);
    MeasureDistances(reach);
}

std::array<bool, kCells> BoardFacts::ReachOf(int kind,
                                             const std::vector<std::uint8_t>& from) const {
    std::array<bool, kCells> seen{};
    std::vector<std::uint8_t> queue = from;
    for (std::uint8_t cell : from) seen[cell] = true;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        for (std::uint8_t to : kBoardJumps[kind][queue[next]]) {
            if (seen[to] || !CanStand(to)) continue;
            seen[to] = true;
            queue.push_back(to);
        }
    }
    return seen;
}

int BoardFacts::KeyBitsOf(const Reach& reach, const KindSet& alone) const {
    int bits = 0;
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        if (alone[kind])
            bits +=
                std::bit_width(unsigned(std::count(reach[kind].begin(), reach[kind].end(), true)));
    }
    for (int cell = 0; cell < kCells; ++cell) {
        int kinds = 0;
        for (int kind = 1; kind <= kPieceKindCount; ++kind)
            kinds += reach[kind][cell] && !alone[kind];
        bits += std::bit_width(unsigned(kinds));
    }
    return bits;
}

void BoardFacts::LayOutKey(const Reach& reach, const std::array<int, kPieceKindCount + 1>& pieces) {
    KindSet alone{};
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        if (pieces[kind] != 1) continue;
        KindSet trial = alone;
        trial[kind] = true;
        if (KeyBitsOf(reach, trial) < KeyBitsOf(reach, alone)) alone = trial;
    }
    background = start;
    for (int cell = 0; cell < kCells; ++cell) {
        int values = 1;
        for (int kind = 1; kind <= kPieceKindCount; ++kind) {
            if (!reach[kind][cell]) continue;
            background[cell] = Floor;
            if (alone[kind]) continue;
            fieldOf[cell][kind] = {static_cast<std::uint16_t>(keyBits),
                                   static_cast<std::uint8_t>(values)};
            kindOf[cell][values++] = static_cast<std::uint8_t>(kind);
        }
        if (values == 1) continue;
        fieldSquares.push_back(static_cast<std::uint8_t>(cell));
        fieldOffset[cell] = static_cast<std::uint16_t>(keyBits);
        fieldWidth[cell] = static_cast<std::uint8_t>(std::bit_width(unsigned(values - 1)));
        keyBits += fieldWidth[cell];
    }
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        if (!alone[kind]) continue;
        for (int cell = 0; cell < kCells; ++cell) {
            if (!reach[kind][cell]) continue;
            loneSquares[kind].push_back(static_cast<std::uint8_t>(cell));
            fieldOf[cell][kind] = {static_cast<std::uint16_t>(keyBits),
                                   static_cast<std::uint8_t>(loneSquares[kind].size())};
        }
        loneOffset[kind] = static_cast<std::uint16_t>(keyBits);
        loneWidth[kind] = static_cast<std::uint8_t>(std::bit_width(loneSquares[kind].size()));
        keyBits += loneWidth[kind];
    }
    keyBits +=
        static_cast<int>(goals.size());  // goal g's bit, set once used, is keyBits - goals + g
}

void BoardFacts::MeasureDistances(const Reach& reach) {
    distances.Reset(goals);
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        // No piece of an absent kind is ever asked about. Only squares the kind can reach are,
        // and a shortest way from one of them stays among them.
        if (present[kind])
            distances.Measure(kind, [&](int cell) { return reach[kind][cell] && CanStand(cell); });
    }
}

// Whether some piece of `cells` can jump onto `cell`. Out of line: one copy serves every length
// of key, where the page counts every byte.
[[gnu::noinline]] bool SomePieceLandsOn(const BoardFacts& facts, const Cells& cells, int cell) {
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        if (!facts.present[kind]) continue;
        for (std::uint8_t from : kBoardJumps[kind][cell])
            if (cells[from] == RedPiece - 1 + kind) return true;
    }
    return false;
}

// Positions live in blocks that never move, so memory grows by one block at a time and never
// holds an old and a new copy at once.
template <typename T>
class BlockArray {
public:
    std::size_t size() const { return size_; }
    T& operator[](std::size_t index) { return blocks_[index >> kShift][index & kMask]; }
    const T& operator[](std::size_t index) const { return blocks_[index >> kShift][index & kMask]; }
    // What the blocks take, and what the next push_back allocates (nothing while a block has room).
    std::size_t bytes() const {
        return blocks_.size() * kBlockBytes + blocks_.capacity() * sizeof(blocks_[0]);
    }
    std::size_t bytesToGrow() const {
        if ((size_ & kMask) != 0) return 0;
        return kBlockBytes +
               (blocks_.size() == blocks_.capacity()
                    ? std::max<std::size_t>(1, 2 * blocks_.capacity()) * sizeof(blocks_[0])
                    : 0);
    }
    void push_back(const T& value) {
        // Left uninitialised, as every slot is written before it is read; a plain new[] rather
        // than make_unique_for_overwrite, which not every standard library offers yet.
        if ((size_ & kMask) == 0) blocks_.push_back(std::unique_ptr<T[]>(new T[kMask + 1]));
        (*this)[size_++] = value;
    }

private:
    static constexpr int kShift = 12;
    static constexpr std::size_t kMask = (std::size_t{1} << kShift) - 1;
    static constexpr std::size_t kBlockBytes = sizeof(T) * (kMask + 1);
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

// An entry of the open lists with this bit is a position already expanded, to be looked at again
// for its children of that list's f; without it, a position to expand.
constexpr std::uint32_t kLookAgain = 0x8000'0000u;

// See SetSearchPause; positions expanded between two calls. On a board crowded with pieces a
// thousand expansions take well over 100 ms in a browser: a call this often lets the page paint
// on time, and costs nothing when no front end sets a pause.
constexpr unsigned kExpansionsPerPause = 64;
void (*searchPause)() = nullptr;
// Positions expanded between two looks at the clock, when the search has a time limit: each
// takes a few microseconds at most.
constexpr unsigned kExpansionsPerClock = 64;

std::atomic<std::uint64_t> defaultSearchMemory{kDefaultSearchMemory};

// What a push_back onto `list` allocates: nothing while it has room, else its new capacity
// (libstdc++ doubles), held beside the old one until the elements are moved.
template <typename T>
std::size_t BytesToGrow(const std::vector<T>& list) {
    if (list.size() < list.capacity()) return 0;
    return std::max<std::size_t>(1, 2 * list.capacity()) * sizeof(T);
}
// The same for a resize to `size`, at most.
template <typename T>
std::size_t BytesToResize(const std::vector<T>& list, std::size_t size) {
    if (size <= list.capacity()) return 0;
    return std::max(size, 2 * list.capacity()) * sizeof(T);
}

// One kept position: its key, how it was first or best reached, and whether it has been
// expanded. The move count has 15 bits; the top one marks an expanded position.
template <int Words>
struct Node {
    std::array<std::uint64_t, Words> key;
    std::uint32_t parent;
    std::uint16_t movesAndExpanded;
    Move move;

    static constexpr std::uint16_t kExpanded = 0x8000;
    int moves() const { return movesAndExpanded & ~kExpanded; }
    bool expanded() const { return (movesAndExpanded & kExpanded) != 0; }
};

// Flips the bits of `value` at `offset`; a field may straddle two words.
template <int Words>
void FlipBits(std::array<std::uint64_t, Words>& key, int offset, std::uint64_t value) {
    key[static_cast<std::size_t>(offset / 64)] ^= value << (offset % 64);
    if (offset % 64 != 0 && (value >> (64 - offset % 64)) != 0)
        key[static_cast<std::size_t>(offset / 64 + 1)] ^= value >> (64 - offset % 64);
}

template <int Words>
std::uint64_t ReadBits(const std::array<std::uint64_t, Words>& key, int offset, int width) {
    std::uint64_t value = key[static_cast<std::size_t>(offset / 64)] >> (offset % 64);
    if (offset % 64 + width > 64)
        value |= key[static_cast<std::size_t>(offset / 64 + 1)] << (64 - offset % 64);
    return value & ((std::uint64_t{1} << width) - 1);
}

// Word by word over a length known when compiling: no call into the library's memcmp.
template <int Words>
bool SameKey(const std::array<std::uint64_t, Words>& a, const std::array<std::uint64_t, Words>& b) {
    std::uint64_t differ = 0;
    for (std::size_t word = 0; word < Words; ++word) differ |= a[word] ^ b[word];
    return differ == 0;
}

// The endings every search shares.
SolveResult Unsolvable(int limit) {
    SolveResult result;
    result.unsolvable = true;
    result.provedImpossibleUpTo = limit < kInfinite ? limit : -1;
    return result;
}

SolveResult NoneWithin(int limit) {
    SolveResult result;
    result.provedImpossibleUpTo = limit;
    return result;
}

std::vector<SolverMove> Replay(const Cells& start, const std::vector<Move>& moves) {
    Cells cells = start;
    std::vector<SolverMove> steps;
    for (const Move move : moves) {
        SolverMove step;
        step.fromColumn = static_cast<std::int16_t>(ColumnOf(move.from));
        step.fromRow = static_cast<std::int16_t>(RowOf(move.from));
        step.toColumn = static_cast<std::int16_t>(ColumnOf(move.to));
        step.toRow = static_cast<std::int16_t>(RowOf(move.to));
        step.piece = cells[move.from];
        step.usesUpTarget = ApplyJump(cells[move.from], cells[move.to]);
        steps.push_back(step);
    }
    return steps;
}

// The search finds goal moves as late as they can wait (see Expand); a person reads a list more
// easily the other way round, each goal used up as soon as its piece stands beside it: at the
// start, or right after the piece's last jump. A goal move can always come sooner than a move
// that does not land on its square: its piece stands there already, nobody else lands on its
// goal, and every later move finds its square empty as before, or emptier. Out of line: one
// copy for every length of key.
[[gnu::noinline]] void UseGoalsAtOnce(std::vector<Move>& moves, const Cells& start) {
    Cells cells = start;
    for (std::size_t at = 0; at < moves.size(); ++at) {
        const Move move = moves[at];
        if (cells[move.to] == Target) {
            std::size_t to = at;
            while (to > 0 && moves[to - 1].to != move.from) {
                moves[to] = moves[to - 1];
                --to;
            }
            moves[to] = move;
        }
        ApplyJump(cells[move.from], cells[move.to]);
    }
}

template <int Words>
class Search {
public:
    using Key = std::array<std::uint64_t, Words>;

    // From `start`, a position played from the board of `facts`, until `targetsLeft` more goals
    // are used up.
    Search(const BoardFacts& facts, const Cells& start, int targetsLeft,
           const SolveOptions& options, BoundAudit* audit);
    SolveResult Run();
    // What is proved when memory gave out before the budget did: the same as a reached budget.
    SolveResult OutOfMemory() const;

private:
    enum class Step { Go, Solved, Stop };  // at Stop, `stoppedBy_` says which limit

    // The position of a key: its cells, its pieces and its open goals.
    void Decode(const Key& key);
    Step Expand(std::uint32_t index);
    Step TryMove(std::uint32_t index, int pieceIndex, std::uint8_t to);
    Step SetAsideOrKeep(std::uint32_t index, int pieceIndex, std::uint8_t to, bool usesGoal,
                        int moves);
    Step Reached(std::uint32_t seen, std::uint32_t index, int pieceIndex, std::uint8_t to,
                 bool usesGoal, int moves, int bound);
    Step KeepChild(const Key& key, std::uint64_t hash, std::uint32_t index, Move move, int moves,
                   int f);
    Key ChildKey(const PieceAt& piece, std::uint8_t to, bool usesGoal) const;
    // A child's key, its hash, and its index among the kept positions, or -1.
    struct LookedUp {
        Key key;
        std::uint64_t hash;
        std::int64_t known;
    };
    LookedUp LookUp(const PieceAt& piece, std::uint8_t to, bool usesGoal) const;
    Step Rediscover(std::uint32_t seen, std::uint32_t parent, Move move, int moves, int bound);
    int ChildBound(int pieceIndex, std::uint8_t to, bool usesGoal, int enough = kInfinite);
    void AuditChild(int pieceIndex, std::uint8_t to, bool usesGoal, int bound, int enough);

    std::uint64_t HashOf(const Key& key) const;
    // Index of the kept position with `key`, or -1; `slot` is where to keep it if absent.
    std::int64_t Find(const Key& key, std::uint64_t hash, std::size_t& slot) const;
    void GrowTable();
    std::uint32_t Keep(const Key& key, std::uint64_t hash, std::uint32_t parent, Move move,
                       int moves);
    // Whether `bytes` more fit in the memory budget beside all that is held now.
    bool Affords(std::size_t bytes) const;
    Step StopAt(SearchLimit limit);
    std::size_t BytesToKeep() const;
    std::size_t BytesToPush(int f, int moves) const;
    std::uint64_t Held() const;
    void Push(std::uint32_t index, int f, int moves);
    // Lets go of the lists of an f the search has finished.
    void Release(std::size_t f);
    // The next entry to take at f, or false when none is left there.
    bool Pop(std::size_t f, std::uint32_t& entry);
    SolveResult Finish(SolveResult result) const;
    SolveResult BudgetReached(SearchLimit limit) const;

    const BoardFacts& facts_;
    const Cells& start_;
    int targetsFromStart_;
    int targetsLeft_ = 0;  // goals used up, counted from the board of `facts_`, that clear it
    BoundAudit* audit_;
    int reportLimit_;  // the caller's limit, kInfinite for none
    int limit_;        // the one searched to, no more than a node's move count holds
    std::uint64_t maxPositions_;
    std::uint64_t memoryBytes_;
    const std::atomic<bool>* cancel_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    AssignmentBound bound_;

    BlockArray<Node<Words>> nodes_;
    std::vector<std::uint32_t> table_;  // open addressing; 0 free, else index + 1
    // The positions waiting at one f, by the moves that reached them (or, for a position to
    // look at again, that reach its children); last in first out among equals.
    struct OpenLevel {
        std::vector<std::vector<std::uint32_t>> byMoves;
        int highest = -1;
    };
    std::vector<OpenLevel> open_;  // by f
    // Bytes of open_ and every list in it, by their capacities.
    std::uint64_t openBytes_ = 0;
    // What the search holds besides its positions, table and lists: the board's facts, the
    // bound's scratch, itself.
    std::uint64_t fixedBytes_ = 0;
    mutable std::uint64_t mostHeld_ = 0;
    SearchLimit stoppedBy_ = SearchLimit::None;
    std::uint64_t positionsExpanded_ = 0;
    bool cutByLimit_ = false;
    int level_ = 0;  // the f being expanded: every count below it is proved impossible
    bool keepEveryChild_;
    std::uint64_t positionsLookedAt_ = 0;
    int later_ = kInfinite;  // the least f past level_ among the children looked at and set aside

    // Where the key keeps the square a goal move left, or -1 when it keeps none.
    int vacatedOffset_ = -1;
    // The position being expanded.
    Key key_{};
    int vacated_ = -1;  // the square its last move left if that move used up a goal, else -1
    // Its moves that use up no goal, as piece index and square, while its goal moves go first.
    std::vector<Move> waiting_;
    Cells cells_{};
    std::array<PieceAt, kCells> pieces_{};
    int pieceCount_ = 0;
    std::array<std::uint8_t, kCells> openGoals_{};
    int openGoalCount_ = 0;
    int used_ = 0;
    std::array<PieceAt, kCells> childPieces_{};
    std::array<std::uint8_t, kCells> childGoals_{};
    SolveResult solved_;
};

template <int Words>
Search<Words>::Search(const BoardFacts& facts, const Cells& start, int targetsLeft,
                      const SolveOptions& options, BoundAudit* audit)
    : facts_(facts),
      start_(start),
      targetsFromStart_(targetsLeft),
      audit_(audit),
      reportLimit_(options.moveLimit ? std::max(*options.moveLimit, -1) : kInfinite),
      limit_(std::min(reportLimit_, kMostMoves)),
      maxPositions_(std::min<std::uint64_t>(options.maxPositions, kLookAgain - 1)),
      memoryBytes_(options.memoryBytes),
      cancel_(options.cancel),
      bound_(facts.distances),
      keepEveryChild_(options.keepEveryChild) {
    if (!keepEveryChild_) vacatedOffset_ = facts.keyBits;
    if (options.timeLimit) deadline_ = std::chrono::steady_clock::now() + *options.timeLimit;
    // The bound's scratch grows with the goals and pieces of the board: a few rows of ints.
    const std::size_t squares = facts.goals.size() + kCells;
    fixedBytes_ = sizeof(*this) + sizeof(BoardFacts) + facts.distances.Bytes() +
                  facts.goals.capacity() + facts.fieldSquares.capacity() +
                  (squares * squares + 16 * squares) * sizeof(int);
}

template <int Words>
std::uint64_t Search<Words>::Held() const {
    return fixedBytes_ + nodes_.bytes() + table_.capacity() * sizeof(table_[0]) + openBytes_ +
           waiting_.capacity() * sizeof(waiting_[0]);
}

// Counted with what a growth holds for a moment: the new block beside the old one.
template <int Words>
bool Search<Words>::Affords(std::size_t bytes) const {
    const std::uint64_t held = Held() + bytes;
    if (held > memoryBytes_) return false;
    mostHeld_ = std::max(mostHeld_, held);
    return true;
}

template <int Words>
typename Search<Words>::Step Search<Words>::StopAt(SearchLimit limit) {
    stoppedBy_ = limit;
    return Step::Stop;
}

// A new position takes its node (a new block now and then) and its place in the table (the
// table twice as large now and then, beside the old one while it is filled).
template <int Words>
std::size_t Search<Words>::BytesToKeep() const {
    const std::size_t table =
        (nodes_.size() + 1) * 2 > table_.size()
            ? std::max<std::size_t>(1024, table_.size() * 2) * sizeof(table_[0])
            : 0;
    return nodes_.bytesToGrow() + table;
}

template <int Words>
std::size_t Search<Words>::BytesToPush(int f, int moves) const {
    const auto at = static_cast<std::size_t>(f);
    if (at >= open_.size())
        return BytesToResize(open_, at + 1) +
               BytesToResize(std::vector<std::vector<std::uint32_t>>{},
                             static_cast<std::size_t>(moves) + 1) +
               sizeof(std::uint32_t);
    const OpenLevel& level = open_[at];
    const auto bucket = static_cast<std::size_t>(keepEveryChild_ ? 0 : moves);
    if (bucket >= level.byMoves.size())
        return BytesToResize(level.byMoves, bucket + 1) + sizeof(std::uint32_t);
    return BytesToGrow(level.byMoves[bucket]);
}

template <int Words>
void Search<Words>::Decode(const Key& key) {
    cells_ = facts_.background;
    pieceCount_ = 0;
    for (std::uint8_t cell : facts_.fieldSquares) {
        const auto code = ReadBits<Words>(key, facts_.fieldOffset[cell], facts_.fieldWidth[cell]);
        if (code == 0) continue;
        const std::uint8_t kind = facts_.kindOf[cell][code];
        cells_[cell] = static_cast<std::int8_t>(RedPiece - 1 + kind);
        pieces_[static_cast<std::size_t>(pieceCount_++)] = {cell, kind};
    }
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        if (facts_.loneWidth[kind] == 0) continue;
        const auto code = ReadBits<Words>(key, facts_.loneOffset[kind], facts_.loneWidth[kind]);
        if (code == 0) continue;
        const std::uint8_t cell = facts_.loneSquares[kind][code - 1];
        cells_[cell] = static_cast<std::int8_t>(RedPiece - 1 + kind);
        // In board order, as every other piece: the moves are tried square by square.
        int at = pieceCount_++;
        for (; at > 0 && pieces_[static_cast<std::size_t>(at - 1)].cell > cell; --at)
            pieces_[static_cast<std::size_t>(at)] = pieces_[static_cast<std::size_t>(at - 1)];
        pieces_[static_cast<std::size_t>(at)] = {cell, static_cast<std::uint8_t>(kind)};
    }
    vacated_ = vacatedOffset_ < 0
                   ? -1
                   : static_cast<int>(ReadBits<Words>(key, vacatedOffset_, kVacatedBits)) - 1;
    const int goalBase = facts_.keyBits - static_cast<int>(facts_.goals.size());
    openGoalCount_ = 0;
    used_ = 0;
    for (std::size_t goal = 0; goal < facts_.goals.size(); ++goal) {
        if (ReadBits<Words>(key, goalBase + static_cast<int>(goal), 1)) {
            cells_[facts_.goals[goal]] = TargetTrace;
            ++used_;
        } else {
            openGoals_[static_cast<std::size_t>(openGoalCount_++)] =
                static_cast<std::uint8_t>(goal);
        }
    }
}

// Word by word: a key is at most five words, and a table that grows rehashes every one it holds.
template <int Words>
std::uint64_t Search<Words>::HashOf(const Key& key) const {
    std::uint64_t hash = 0x9E3779B97F4A7C15u;
    for (std::size_t word = 0; word < Words; ++word) {
        hash = (hash ^ key[word]) * 0xBF58476D1CE4E5B9u;
        hash ^= hash >> 31;
    }
    hash *= 0x94D049BB133111EBu;
    return hash ^ hash >> 29;
}

template <int Words>
std::int64_t Search<Words>::Find(const Key& key, std::uint64_t hash, std::size_t& slot) const {
    const std::size_t mask = table_.size() - 1;
    for (slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = table_[slot];
        if (entry == 0) return -1;
        if (SameKey<Words>(nodes_[entry - 1].key, key)) return entry - 1;
    }
}

template <int Words>
void Search<Words>::GrowTable() {
    std::vector<std::uint32_t> old = std::move(table_);
    table_.assign(std::max<std::size_t>(1024, old.size() * 2), 0);
    const std::size_t mask = table_.size() - 1;
    for (std::uint32_t entry : old) {
        if (entry == 0) continue;
        std::size_t slot = HashOf(nodes_[entry - 1].key) & mask;
        while (table_[slot] != 0) slot = (slot + 1) & mask;
        table_[slot] = entry;
    }
}

template <int Words>
std::uint32_t Search<Words>::Keep(const Key& key, std::uint64_t hash, std::uint32_t parent,
                                  Move move, int moves) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({key, parent, static_cast<std::uint16_t>(moves), move});
    if (nodes_.size() * 2 > table_.size()) GrowTable();
    std::size_t slot;
    Find(key, hash, slot);
    table_[slot] = index + 1;
    return index;
}

template <int Words>
void Search<Words>::Push(std::uint32_t index, int f, int moves) {
    if (static_cast<std::size_t>(f) >= open_.size()) {
        openBytes_ -= open_.capacity() * sizeof(OpenLevel);
        open_.resize(static_cast<std::size_t>(f) + 1);
        openBytes_ += open_.capacity() * sizeof(OpenLevel);
    }
    // Keeping every child, the order is last in first out alone, which the generator's counts
    // stand on. Otherwise the deepest first: at the last f a whole plateau of positions shares
    // it, and the ones the bound puts nearest to clearing lead there soonest.
    const int bucket = keepEveryChild_ ? 0 : moves;
    OpenLevel& level = open_[static_cast<std::size_t>(f)];
    if (static_cast<std::size_t>(bucket) >= level.byMoves.size()) {
        openBytes_ -= level.byMoves.capacity() * sizeof(level.byMoves[0]);
        level.byMoves.resize(static_cast<std::size_t>(bucket) + 1);
        openBytes_ += level.byMoves.capacity() * sizeof(level.byMoves[0]);
    }
    auto& list = level.byMoves[static_cast<std::size_t>(bucket)];
    openBytes_ -= list.capacity() * sizeof(list[0]);
    list.push_back(index);
    openBytes_ += list.capacity() * sizeof(list[0]);
    level.highest = std::max(level.highest, bucket);
}

template <int Words>
void Search<Words>::Release(std::size_t f) {
    mostHeld_ = std::max(mostHeld_, Held());
    OpenLevel& level = open_[f];
    for (const auto& list : level.byMoves) openBytes_ -= list.capacity() * sizeof(list[0]);
    openBytes_ -= level.byMoves.capacity() * sizeof(level.byMoves[0]);
    level = OpenLevel{};
}

template <int Words>
bool Search<Words>::Pop(std::size_t f, std::uint32_t& entry) {
    OpenLevel& level = open_[f];
    while (level.highest >= 0 && level.byMoves[static_cast<std::size_t>(level.highest)].empty())
        --level.highest;
    if (level.highest < 0) return false;
    auto& bucket = level.byMoves[static_cast<std::size_t>(level.highest)];
    entry = bucket.back();
    bucket.pop_back();
    return true;
}

template <int Words>
SolveResult Search<Words>::Finish(SolveResult result) const {
    result.positionsStored = nodes_.size();
    result.positionsExpanded = positionsExpanded_;
    result.positionsLookedAt = positionsLookedAt_;
    result.bytesHeld = std::max(mostHeld_, Held());
    return result;
}

template <int Words>
SolveResult Search<Words>::BudgetReached(SearchLimit limit) const {
    SolveResult result;
    result.outcome = SolveOutcome::BudgetReached;
    result.limitReached = limit;
    result.provedImpossibleUpTo = level_ - 1;
    return Finish(result);
}

template <int Words>
SolveResult Search<Words>::OutOfMemory() const {
    return BudgetReached(SearchLimit::MachineMemory);
}

template <int Words>
int Search<Words>::ChildBound(int pieceIndex, std::uint8_t to, bool usesGoal, int enough) {
    const int bound = bound_.Child(pieceIndex, to, usesGoal, enough);
    if (audit_ != nullptr) AuditChild(pieceIndex, to, usesGoal, bound, enough);
    return bound;
}

// The child's bound solved anew from every piece and open goal it has, beside the one updated
// from its parent's: the same, or where `enough` was reached, between `enough` and it.
template <int Words>
void Search<Words>::AuditChild(int pieceIndex, std::uint8_t to, bool usesGoal, int bound,
                               int enough) {
    int pieces = 0;
    for (int p = 0; p < pieceCount_; ++p) {
        if (p != pieceIndex)
            childPieces_[static_cast<std::size_t>(pieces++)] = pieces_[static_cast<std::size_t>(p)];
    }
    if (!usesGoal)
        childPieces_[static_cast<std::size_t>(pieces++)] = {
            to, pieces_[static_cast<std::size_t>(pieceIndex)].kind};
    int goals = 0;
    for (int g = 0; g < openGoalCount_; ++g) {
        const std::uint8_t goal = openGoals_[static_cast<std::size_t>(g)];
        if (!usesGoal || goal != facts_.goalIndex[to])
            childGoals_[static_cast<std::size_t>(goals++)] = goal;
    }
    const int need = targetsLeft_ - used_ - (usesGoal ? 1 : 0);
    ++audit_->bounds;
    const int exact = bound_.Least(childPieces_.data(), pieces, childGoals_.data(), goals, need);
    if (bound < enough ? exact != bound : exact < bound) ++audit_->differences;
}

template <int Words>
typename Search<Words>::Step Search<Words>::Rediscover(std::uint32_t seen, std::uint32_t parent,
                                                       Move move, int moves, int bound) {
    if (!Affords(BytesToPush(moves + bound, moves))) return StopAt(SearchLimit::Memory);
    Node<Words>& node = nodes_[seen];
    node.parent = parent;
    node.move = move;
    node.movesAndExpanded = static_cast<std::uint16_t>(moves);
    // The older entry, at a higher f, is skipped once this one has been expanded.
    Push(seen, moves + bound, moves);
    return Step::Go;
}

template <int Words>
typename Search<Words>::Key Search<Words>::ChildKey(const PieceAt& piece, std::uint8_t to,
                                                    bool usesGoal) const {
    // A move changes two fields: the square left goes empty, and the square landed on takes the
    // piece, or the goal there is marked used and the piece is gone.
    Key key = key_;
    const auto [leftOffset, leftValue] = facts_.fieldOf[piece.cell][piece.kind];
    FlipBits<Words>(key, leftOffset, leftValue);
    if (usesGoal) {
        const int bit =
            facts_.keyBits - static_cast<int>(facts_.goals.size()) + facts_.goalIndex[to];
        FlipBits<Words>(key, bit, 1);
    } else {
        const auto [takenOffset, takenValue] = facts_.fieldOf[to][piece.kind];
        FlipBits<Words>(key, takenOffset, takenValue);
    }
    if (vacatedOffset_ >= 0) {
        const auto vacated = static_cast<std::uint64_t>(usesGoal ? piece.cell + 1 : 0);
        FlipBits<Words>(key, vacatedOffset_, static_cast<std::uint64_t>(vacated_ + 1) ^ vacated);
    }
    return key;
}

template <int Words>
typename Search<Words>::LookedUp Search<Words>::LookUp(const PieceAt& piece, std::uint8_t to,
                                                       bool usesGoal) const {
    LookedUp child{ChildKey(piece, to, usesGoal), 0, -1};
    child.hash = HashOf(child.key);
    std::size_t slot;
    child.known = Find(child.key, child.hash, slot);
    return child;
}

template <int Words>
typename Search<Words>::Step Search<Words>::TryMove(std::uint32_t index, int pieceIndex,
                                                    std::uint8_t to) {
    const PieceAt piece = pieces_[static_cast<std::size_t>(pieceIndex)];
    const Move move{piece.cell, to};
    const bool usesGoal = cells_[to] == Target;
    const int moves = nodes_[index].moves() + 1;
    if (usesGoal && used_ + 1 >= targetsLeft_) {
        std::vector<Move> path{move};
        for (std::uint32_t at = index; at != 0; at = nodes_[at].parent)
            path.push_back(nodes_[at].move);
        std::reverse(path.begin(), path.end());
        if (!keepEveryChild_) UseGoalsAtOnce(path, start_);
        solved_.outcome = SolveOutcome::Solved;
        solved_.moves = moves;
        solved_.provedImpossibleUpTo = moves - 1;
        solved_.solution = Replay(start_, path);
        return Step::Solved;
    }
    if (!keepEveryChild_) return SetAsideOrKeep(index, pieceIndex, to, usesGoal, moves);
    const LookedUp child = LookUp(piece, to, usesGoal);
    if (child.known >= 0)
        return Reached(static_cast<std::uint32_t>(child.known), index, pieceIndex, to, usesGoal,
                       moves, kInfinite);
    const int bound = ChildBound(pieceIndex, to, usesGoal);
    if (bound >= kInfinite) return Step::Go;
    const int f = moves + bound;
    if (f > limit_) {
        cutByLimit_ = true;
        return Step::Go;
    }
    return KeepChild(child.key, child.hash, index, move, moves, f);
}

// A child reached again: only a position not yet expanded can be reached more cheaply, as the
// bound is consistent and an expanded position was expanded at its least move count. `bound`
// is the child's when known exactly, else kInfinite.
template <int Words>
typename Search<Words>::Step Search<Words>::Reached(std::uint32_t seen, std::uint32_t index,
                                                    int pieceIndex, std::uint8_t to, bool usesGoal,
                                                    int moves, int bound) {
    if (nodes_[seen].expanded() || nodes_[seen].moves() <= moves) return Step::Go;
    const PieceAt piece = pieces_[static_cast<std::size_t>(pieceIndex)];
    return Rediscover(seen, index, Move{piece.cell, to}, moves,
                      bound < kInfinite ? bound : ChildBound(pieceIndex, to, usesGoal));
}

template <int Words>
typename Search<Words>::Step Search<Words>::KeepChild(const Key& key, std::uint64_t hash,
                                                      std::uint32_t index, Move move, int moves,
                                                      int f) {
    if (nodes_.size() >= maxPositions_) return StopAt(SearchLimit::Positions);
    if (!Affords(BytesToKeep() + BytesToPush(f, moves))) return StopAt(SearchLimit::Memory);
    Push(Keep(key, hash, index, move, moves), f, moves);
    return Step::Go;
}

// Setting children aside, the bound comes first and the table only for a child the level wants:
// most children lie beyond it, and a look into a large table is a miss in the cache. A child
// past the level needs no exact bound yet; when it comes up, the bound is worked out again with
// the level it is then wanted for. A child below the level was met, kept or reached again
// when its parent was looked at for that child's own f, with the same moves: the parent is
// looked at for every f of its children in turn, and its moves never change once expanded. A
// child past the level is either new or known with fewer moves (a known one was kept at an f no
// higher than the level), so it needs the table only when it lies past the limit too.
template <int Words>
typename Search<Words>::Step Search<Words>::SetAsideOrKeep(std::uint32_t index, int pieceIndex,
                                                           std::uint8_t to, bool usesGoal,
                                                           int moves) {
    ++positionsLookedAt_;
    const int bound = ChildBound(pieceIndex, to, usesGoal, level_ - moves + 1);
    if (bound >= kInfinite) return Step::Go;
    const int f = moves + bound;
    if (f < level_) return Step::Go;
    if (f > level_ && f <= limit_) {
        later_ = std::min(later_, f);
        return Step::Go;
    }
    const PieceAt piece = pieces_[static_cast<std::size_t>(pieceIndex)];
    const LookedUp child = LookUp(piece, to, usesGoal);
    if (child.known >= 0)
        return Reached(static_cast<std::uint32_t>(child.known), index, pieceIndex, to, usesGoal,
                       moves, f == level_ ? bound : kInfinite);
    if (f > limit_) {
        cutByLimit_ = true;
        return Step::Go;
    }
    return KeepChild(child.key, child.hash, index, Move{piece.cell, to}, moves, f);
}

template <int Words>
typename Search<Words>::Step Search<Words>::Expand(std::uint32_t index) {
    key_ = nodes_[index].key;
    Decode(key_);
    const int need = targetsLeft_ - used_;
    const int bound =
        bound_.SetParent(pieces_.data(), pieceCount_, openGoals_.data(), openGoalCount_, need);
    // Goal moves wait (with children set aside; the generator keeps every child and tries every
    // move). A goal move can always be made later: the moves it passes neither need its square
    // empty (unless they land there) nor land on its goal, and it still finds its piece and goal
    // where they were. Pushed as late as it goes, each stops right before the first move that
    // lands on its square, or joins the goal moves that end the list; so some least list does
    // that, and after a goal move only a move onto the square it left is tried, unless the bound
    // says only goal moves are left (each goal wanted one jump from a piece of its own). The
    // square is part of the key, so the rule is the position's and the table stays exact.
    const bool goalsWait = vacatedOffset_ >= 0;
    const int mustLandOn = bound == need ? -1 : vacated_;
    later_ = kInfinite;
    // Goal moves first, so that their children come off the open list last: the goal moves can
    // wait, and a board whose pieces walk to their goals is then searched straight down. The
    // other moves wait in a list meanwhile.
    waiting_.clear();
    for (int p = 0; p < pieceCount_; ++p) {
        const PieceAt piece = pieces_[static_cast<std::size_t>(p)];
        for (std::uint8_t to : kBoardJumps[piece.kind][piece.cell]) {
            if (!MayLandOn(cells_[to]) || (mustLandOn >= 0 && to != mustLandOn)) continue;
            if (goalsWait && cells_[to] != Target) {
                waiting_.push_back({static_cast<std::uint8_t>(p), to});
                continue;
            }
            // A goal move onto whose square no piece can land at once leads nowhere when more
            // than goal moves are left (the child's bound is at least the parent's less one,
            // above the goals it needs), unless it clears the board.
            if (goalsWait && bound != need && used_ + 1 < targetsLeft_ &&
                !SomePieceLandsOn(facts_, cells_, piece.cell))
                continue;
            const Step step = TryMove(index, p, to);
            if (step != Step::Go) return step;
        }
    }
    for (const Move move : waiting_) {
        const Step step = TryMove(index, move.from, move.to);
        if (step != Step::Go) return step;
    }
    // Looked at again when the search reaches the least f it set aside. Its move count is its
    // least by then, so the children it sets aside now are exactly those of later levels.
    if (later_ < kInfinite) {
        const int moves = nodes_[index].moves() + 1;
        if (!Affords(BytesToPush(later_, moves))) return StopAt(SearchLimit::Memory);
        Push(index | kLookAgain, later_, moves);
    }
    return Step::Go;
}

template <int Words>
SolveResult Search<Words>::Run() {
    Key root{};
    const int goalBase = facts_.keyBits - static_cast<int>(facts_.goals.size());
    for (int cell = 0; cell < kCells; ++cell) {
        if (facts_.wall[cell]) continue;
        if (start_[cell] == TargetTrace) {
            // A goal used up on the way from the board of `facts_` to this start.
            const int bit = goalBase + facts_.goalIndex[cell];
            FlipBits<Words>(root, bit, 1);
        }
        if (!HoldsPiece(start_[cell])) continue;
        const int kind = PieceKind(start_[cell]);
        FlipBits<Words>(root, facts_.fieldOf[cell][kind].offset, facts_.fieldOf[cell][kind].value);
    }
    Decode(root);
    targetsLeft_ = targetsFromStart_ + used_;
    const int rootBound = bound_.SetParent(pieces_.data(), pieceCount_, openGoals_.data(),
                                           openGoalCount_, targetsFromStart_);
    if (audit_ != nullptr) {
        ++audit_->bounds;
        if (bound_.Least(pieces_.data(), pieceCount_, openGoals_.data(), openGoalCount_,
                         targetsFromStart_) != rootBound)
            ++audit_->differences;
    }
    if (rootBound >= kInfinite) return Finish(Unsolvable(reportLimit_));
    if (rootBound > limit_) return Finish(NoneWithin(limit_));
    level_ = rootBound;
    if (maxPositions_ < 1) return BudgetReached(SearchLimit::Positions);
    if (!Affords(BytesToKeep() + BytesToPush(rootBound, 0)))
        return BudgetReached(SearchLimit::Memory);
    Push(Keep(root, HashOf(root), 0, Move{}, 0), rootBound, 0);

    // With a bound that drops by at most one a move, f never decreases along a path, so the
    // first pop at f proves every count below f impossible, and the first clearing move seen
    // from a position at the lowest f is a least one.
    unsigned sincePause = 0, sinceClock = 0;
    for (std::size_t f = static_cast<std::size_t>(rootBound); f < open_.size(); ++f) {
        // No entry is ever filed below the level expanded: f never decreases along a path.
        if (f > 0) Release(f - 1);
        level_ = static_cast<int>(f);
        std::uint32_t entry;
        while (Pop(f, entry)) {
            const std::uint32_t index = entry & ~kLookAgain;
            if ((entry & kLookAgain) == 0) {
                Node<Words>& node = nodes_[index];
                if (node.expanded()) continue;
                node.movesAndExpanded |= Node<Words>::kExpanded;
                ++positionsExpanded_;
            }
            const Step step = Expand(index);
            if (step == Step::Solved) return Finish(solved_);
            if (step == Step::Stop) return BudgetReached(stoppedBy_);
            if (searchPause && ++sincePause == kExpansionsPerPause) {
                sincePause = 0;
                searchPause();
            }
            if (cancel_ && cancel_->load(std::memory_order_relaxed))
                return BudgetReached(SearchLimit::Cancelled);
            if (deadline_ && ++sinceClock == kExpansionsPerClock) {
                sinceClock = 0;
                if (std::chrono::steady_clock::now() >= *deadline_)
                    return BudgetReached(SearchLimit::Time);
            }
        }
    }
    // Every position within the limit has been seen. If none was left out for the limit's sake,
    // no count at all would do; one left out only for the 16-bit move count proves nothing.
    if (!cutByLimit_) return Finish(Unsolvable(reportLimit_));
    if (limit_ < reportLimit_) return BudgetReached(SearchLimit::Memory);
    return Finish(NoneWithin(limit_));
}

template <int Words>
SolveResult SearchWith(const BoardFacts& facts, const Cells& start, int targetsLeft,
                       const SolveOptions& options, BoundAudit* audit) {
    Search<Words> search(facts, start, targetsLeft, options, audit);
    try {
        return search.Run();
    } catch (const std::bad_alloc&) {
        // A budget larger than the machine can hold ends like a reached budget, not in a crash.
        return search.OutOfMemory();
    }
}

// Nothing is left to cover, yet the verdict comes only after a move: any jump clears.
SolveResult SolveWithoutGoals(const Cells& start, int limit) {
    for (int from = 0; from < kCells; ++from) {
        if (!HoldsPiece(start[from])) continue;
        for (std::uint8_t to : kBoardJumps[PieceKind(start[from])][from]) {
            if (!MayLandOn(start[to])) continue;
            if (limit < 1) return NoneWithin(0);
            SolveResult result;
            result.outcome = SolveOutcome::Solved;
            result.moves = 1;
            result.provedImpossibleUpTo = 0;
            result.solution = Replay(start, {Move{static_cast<std::uint8_t>(from), to}});
            return result;
        }
    }
    return Unsolvable(limit);
}

SolveResult SolveWith(const BoardFacts& facts, const Cells& start, int targetsLeft,
                      const SolveOptions& options, BoundAudit* audit) {
    const int limit = options.moveLimit ? std::max(*options.moveLimit, -1) : kInfinite;
    if (targetsLeft < 1) return SolveWithoutGoals(start, limit);
    // More goals wanted than pieces can ever reach: refuted before any search.
    int open = 0;
    for (std::uint8_t goal : facts.goals) open += start[goal] == Target ? 1 : 0;
    if (targetsLeft > open) return Unsolvable(limit);
    switch ((facts.keyBits + (options.keepEveryChild ? 0 : kVacatedBits) + 63) / 64) {
        case 0:
        case 1:
            return SearchWith<1>(facts, start, targetsLeft, options, audit);
        case 2:
            return SearchWith<2>(facts, start, targetsLeft, options, audit);
        case 3:
            return SearchWith<3>(facts, start, targetsLeft, options, audit);
        case 4:
            return SearchWith<4>(facts, start, targetsLeft, options, audit);
        default:
            return SearchWith<5>(facts, start, targetsLeft, options, audit);
    }
}

// Whether a search from `position` can stand on the facts of `facts`' board and find exactly
// what facts of its own would let it find: the walls are the same (so the distances, the
// offers and the bound are), every piece stands where its kind has a field, every used goal was
// live. Reach and dead goals may be wider than the position's own; that only costs key bits, as
// a goal no piece can reach any more never enters an assignment.
bool PlayedFrom(const BoardFacts& facts, const Cells& position) {
    std::array<int, kPieceKindCount + 1> pieces{};
    for (int cell = 0; cell < kCells; ++cell) {
        const std::int8_t code = position[cell];
        if (facts.wall[cell]) {
            if (code != facts.start[cell]) return false;
        } else if (facts.start[cell] == Target) {
            if (code != Target && (code != TargetTrace || facts.goalIndex[cell] < 0)) return false;
        } else if (HoldsPiece(code)) {
            const int kind = PieceKind(code);
            if (facts.fieldOf[cell][kind].value == 0) return false;
            ++pieces[kind];
        } else if (code != Floor || facts.background[cell] != Floor) {
            if (code != facts.start[cell]) return false;
        }
    }
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        if (facts.loneWidth[kind] != 0 && pieces[kind] > 1) return false;
    }
    // A piece that can no longer move is a wall to facts of the position's own, which would
    // change the distances; so would it here, so such a position gets its own.
    return FrozenSquares(position) == facts.frozen;
}

}  // namespace

struct SolverBoard::Layout {
    BoardFacts facts;
};

SolverBoard::SolverBoard(const BoardCells& board)
    : layout_(std::make_shared<const Layout>(Layout{BoardFacts(board)})) {}

SolveResult SolverBoard::Solve(int targetsLeft, const SolveOptions& options) const {
    return SolveWith(layout_->facts, layout_->facts.start, targetsLeft, options, nullptr);
}

SolveResult SolverBoard::SolveFrom(const BoardCells& position, int targetsLeft,
                                   const SolveOptions& options) const {
    const Cells cells = CellsOf(position);
    if (PlayedFrom(layout_->facts, cells))
        return SolveWith(layout_->facts, cells, targetsLeft, options, nullptr);
    const BoardFacts own(position);
    return SolveWith(own, own.start, targetsLeft, options, nullptr);
}

void SetSearchPause(void (*pause)()) { searchPause = pause; }

std::uint64_t DefaultSearchMemory() { return defaultSearchMemory.load(std::memory_order_relaxed); }

void SetDefaultSearchMemory(std::uint64_t bytes) {
    defaultSearchMemory.store(bytes, std::memory_order_relaxed);
}

SolveResult SolveBoard(const BoardCells& board, int targetsLeft, const SolveOptions& options) {
    const BoardFacts facts(board);
    return SolveWith(facts, facts.start, targetsLeft, options, nullptr);
}

SolveResult SolveBoardAuditingBound(const BoardCells& board, int targetsLeft,
                                    const SolveOptions& options, BoundAudit& audit) {
    const BoardFacts facts(board);
    return SolveWith(facts, facts.start, targetsLeft, options, &audit);
}

}  // namespace tessary
