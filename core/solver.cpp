// A* over board positions with a goal-matching lower bound, exact and bounded by a budget.
#include "solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <new>
#include <unordered_set>

#include "move_patterns.h"

namespace tessary {
namespace {

// The game's own jump table, evaluated at compile time: the solver holds no copy of the jumps.
constexpr MovePatternTable kPatterns = MakeMovePatterns();

constexpr int kCells = 100;
constexpr std::uint8_t kNoDistance = 255;
constexpr int kInfinite = std::numeric_limits<int>::max() / 4;
// Up to this many live goals the bound is an exact least-cost assignment of pieces to goals,
// computed over subsets of goals; beyond it two cheaper relaxations of the same bound serve.
constexpr int kExactMatchingGoals = 8;

using Cells = std::array<std::int8_t, kCells>;

int ColumnOf(int cell) { return cell % 10; }
int RowOf(int cell) { return cell / 10; }

class BitWriter {
public:
    explicit BitWriter(std::uint64_t* words) : words_(words) {}
    void Put(std::uint64_t value, int bits) {
        words_[at_ / 64] |= value << (at_ % 64);
        if (at_ % 64 + bits > 64) words_[at_ / 64 + 1] |= value >> (64 - at_ % 64);
        at_ += bits;
    }

private:
    std::uint64_t* words_;
    int at_ = 0;
};

class BitReader {
public:
    explicit BitReader(const std::uint64_t* words) : words_(words) {}
    std::uint64_t Take(int bits) {
        std::uint64_t value = words_[at_ / 64] >> (at_ % 64);
        if (at_ % 64 + bits > 64) value |= words_[at_ / 64 + 1] << (64 - at_ % 64);
        at_ += bits;
        return value & ((std::uint64_t{1} << bits) - 1);
    }

private:
    const std::uint64_t* words_;
    int at_ = 0;
};

class Search {
public:
    Search(const BoardCells& board, int targetsLeft, const SolveOptions& options);
    SolveResult Run();
    // What is proved when memory gave out before the budget did: the same as a reached budget.
    SolveResult OutOfMemory() const;

private:
    // What never changes during a search: which squares pieces can stand on, the goal squares,
    // the jumps between them and every piece kind's distance to every goal.
    void AnalyseBoard(const BoardCells& board);
    void MeasureDistances();

    // A position is the board itself, so pieces of one kind are interchangeable by
    // construction: two boards that differ only in which red piece stands where are one key.
    // Key: an occupancy bit per standing square, three bits of kind per occupied one, then a
    // bit per goal square still open.
    void Encode(const Cells& cells, std::uint64_t* key) const;
    void Decode(const std::uint64_t* key, Cells& cells) const;
    int GoalsUsed(const Cells& cells) const;

    // Least moves still needed, never more than the truth and dropping by at most one a move:
    // each needed goal takes a piece of its own, which needs at least its jump distance to it
    // over standing squares, other pieces ignored. Infinite when too few goals are reachable.
    int LowerBound(const Cells& cells) const;

    std::uint64_t Hash(const std::uint64_t* key) const;
    // Index of the stored position with `key`, or -1; `slot` is where to store it if absent.
    std::int64_t Find(const std::uint64_t* key, std::size_t& slot) const;
    void GrowTable();
    std::uint32_t Store(const std::uint64_t* key, std::uint32_t parent, std::uint16_t move, int g,
                        int bound);
    void Push(std::uint32_t index, int f);

    std::vector<SolverMove> Replay(std::uint32_t last, std::uint16_t finalMove) const;
    SolveResult SolveWithoutGoals();

    Cells root_{};
    int targetsLeft_;
    int limit_;
    std::uint64_t maxPositions_;

    std::array<std::int8_t, kCells> standingIndex_{};  // -1 where no piece can ever stand
    std::array<std::int8_t, kCells> goalIndex_{};      // -1 where there is no goal square
    std::vector<std::uint8_t> standingCells_;
    std::vector<std::uint8_t> goalCells_;
    int pieceCount_ = 0;
    int keyWords_ = 1;
    // Destinations of every kind from every standing square, landable squares only.
    // Fixed arrays rather than lists: setting a search up allocates next to nothing.
    struct Destinations {
        std::array<std::uint8_t, 48> cells;
        std::uint8_t count = 0;
        const std::uint8_t* begin() const { return cells.data(); }
        const std::uint8_t* end() const { return cells.data() + count; }
        void Add(int cell) { cells[count++] = static_cast<std::uint8_t>(cell); }
    };
    std::array<std::array<Destinations, kCells>, kPieceKindCount + 1> jumps_{};
    // distance_[(kind * goals + goal) * 100 + cell]
    std::vector<std::uint8_t> distance_;

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint16_t> move_;  // from | to << 7
    std::vector<std::uint16_t> g_;
    std::vector<std::uint16_t> bound_;
    std::vector<bool> expanded_;
    std::vector<std::uint32_t> table_;              // open addressing; 0 free, else index + 1
    std::vector<std::vector<std::uint32_t>> open_;  // by f, last in first out
    std::uint64_t positionsExpanded_ = 0;
    bool cutByLimit_ = false;
    int level_ = 0;  // the f being expanded: every count below it is proved impossible
};

Search::Search(const BoardCells& board, int targetsLeft, const SolveOptions& options)
    : targetsLeft_(targetsLeft),
      limit_(options.moveLimit ? std::max(*options.moveLimit, -1) : kInfinite),
      maxPositions_(std::min<std::uint64_t>(options.maxPositions,
                                            std::numeric_limits<std::uint32_t>::max() - 1)) {
    AnalyseBoard(board);
    MeasureDistances();
}

void Search::AnalyseBoard(const BoardCells& board) {
    standingIndex_.fill(-1);
    goalIndex_.fill(-1);
    for (int cell = 0; cell < kCells; ++cell) {
        CellCode code = board.cells[cell];
        if (code < Floor || code > StarPiece) code = Hole;
        root_[cell] = static_cast<std::int8_t>(code);
        if (code == Floor || HoldsPiece(code)) {
            standingIndex_[cell] = static_cast<std::int8_t>(standingCells_.size());
            standingCells_.push_back(static_cast<std::uint8_t>(cell));
            pieceCount_ += HoldsPiece(code) ? 1 : 0;
        } else if (code == Target) {
            goalIndex_[cell] = static_cast<std::int8_t>(goalCells_.size());
            goalCells_.push_back(static_cast<std::uint8_t>(cell));
        }
    }
    const int bits = static_cast<int>(standingCells_.size()) + 3 * pieceCount_ +
                     static_cast<int>(goalCells_.size());
    keyWords_ = std::max(1, (bits + 63) / 64);

    // Traces and holes never open again, and a square left behind is always Floor, so a jump
    // can only ever land on a square that is Floor, a piece or a goal now.
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        for (std::uint8_t from : standingCells_) {
            for (int dy = -kPatternReach; dy <= kPatternReach; ++dy) {
                for (int dx = -kPatternReach; dx <= kPatternReach; ++dx) {
                    if (!kPatterns.Jumps(kind, dx, dy)) continue;
                    const int column = ColumnOf(from) + dx, row = RowOf(from) + dy;
                    if (column < 0 || column > 9 || row < 0 || row > 9) continue;
                    const int to = column + row * 10;
                    if (standingIndex_[to] >= 0 || goalIndex_[to] >= 0) jumps_[kind][from].Add(to);
                }
            }
        }
    }
}

void Search::MeasureDistances() {
    const int goals = static_cast<int>(goalCells_.size());
    distance_.assign(static_cast<std::size_t>((kPieceKindCount + 1) * goals * kCells), kNoDistance);
    // Backwards from each goal; a path may only pass over standing squares, since landing on
    // any goal uses the piece up.
    std::vector<std::uint8_t> queue;
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        for (int goal = 0; goal < goals; ++goal) {
            std::uint8_t* distance =
                &distance_[static_cast<std::size_t>((kind * goals + goal) * kCells)];
            queue.assign(1, goalCells_[goal]);
            distance[goalCells_[goal]] = 0;
            for (std::size_t next = 0; next < queue.size(); ++next) {
                const std::uint8_t at = queue[next];
                // Every square that reaches `at` in one jump: the jumps taken backwards.
                for (int dy = -kPatternReach; dy <= kPatternReach; ++dy) {
                    for (int dx = -kPatternReach; dx <= kPatternReach; ++dx) {
                        const int column = ColumnOf(at) - dx, row = RowOf(at) - dy;
                        if (!kPatterns.Jumps(kind, dx, dy) || column < 0 || column > 9 || row < 0 ||
                            row > 9)
                            continue;
                        const int from = column + row * 10;
                        if (standingIndex_[from] < 0 || distance[from] != kNoDistance) continue;
                        distance[from] = static_cast<std::uint8_t>(distance[at] + 1);
                        queue.push_back(static_cast<std::uint8_t>(from));
                    }
                }
            }
        }
    }
}

void Search::Encode(const Cells& cells, std::uint64_t* key) const {
    std::fill(key, key + keyWords_, 0);
    BitWriter writer(key);
    std::array<std::uint8_t, kCells> kinds;
    int pieces = 0;
    for (std::uint8_t cell : standingCells_) {
        const bool occupied = cells[cell] >= RedPiece;
        writer.Put(occupied ? 1 : 0, 1);
        if (occupied) kinds[pieces++] = static_cast<std::uint8_t>(cells[cell] - RedPiece);
    }
    for (int piece = 0; piece < pieces; ++piece) writer.Put(kinds[piece], 3);
    for (std::uint8_t cell : goalCells_) writer.Put(cells[cell] == Target ? 1 : 0, 1);
}

void Search::Decode(const std::uint64_t* key, Cells& cells) const {
    cells = root_;
    BitReader reader(key);
    std::array<std::uint8_t, kCells> occupied;
    int pieces = 0;
    for (std::uint8_t cell : standingCells_) {
        cells[cell] = Floor;
        if (reader.Take(1)) occupied[pieces++] = cell;
    }
    for (int piece = 0; piece < pieces; ++piece)
        cells[occupied[piece]] = static_cast<std::int8_t>(RedPiece + reader.Take(3));
    for (std::uint8_t cell : goalCells_) cells[cell] = reader.Take(1) ? Target : TargetTrace;
}

int Search::GoalsUsed(const Cells& cells) const {
    int used = 0;
    for (std::uint8_t cell : goalCells_) used += cells[cell] == TargetTrace ? 1 : 0;
    return used;
}

int Search::LowerBound(const Cells& cells) const {
    const int goals = static_cast<int>(goalCells_.size());
    std::array<std::uint8_t, kCells> liveGoals;
    int live = 0;
    for (int goal = 0; goal < goals; ++goal) {
        if (cells[goalCells_[goal]] == Target) liveGoals[live++] = static_cast<std::uint8_t>(goal);
    }
    const int need = targetsLeft_ - (goals - live);
    if (need <= 0) return 0;
    if (need > live) return kInfinite;

    auto distanceOf = [&](int cell, int goal) {
        const int kind = cells[cell] - 3;
        const std::uint8_t d =
            distance_[static_cast<std::size_t>((kind * goals + goal) * kCells + cell)];
        return d == kNoDistance ? kInfinite : int{d};
    };

    if (live <= kExactMatchingGoals) {
        // least[mask]: cheapest way for the pieces seen so far to cover the goals in mask.
        std::array<int, 1 << kExactMatchingGoals> least;
        const int masks = 1 << live;
        std::fill(least.begin(), least.begin() + masks, kInfinite);
        least[0] = 0;
        for (std::uint8_t cell : standingCells_) {
            if (cells[cell] < RedPiece) continue;
            std::array<int, kExactMatchingGoals> reach;
            bool useful = false;
            for (int j = 0; j < live; ++j) {
                reach[j] = distanceOf(cell, liveGoals[j]);
                useful = useful || reach[j] < kInfinite;
            }
            if (!useful) continue;
            // Downwards, so that this piece covers at most one goal of any mask.
            for (int mask = masks - 1; mask >= 0; --mask) {
                if (least[mask] >= kInfinite || std::popcount(unsigned(mask)) >= need) continue;
                for (int j = 0; j < live; ++j) {
                    if (mask & (1 << j) || reach[j] >= kInfinite) continue;
                    int& cover = least[mask | (1 << j)];
                    cover = std::min(cover, least[mask] + reach[j]);
                }
            }
        }
        int best = kInfinite;
        for (int mask = 0; mask < masks; ++mask) {
            if (std::popcount(unsigned(mask)) == need) best = std::min(best, least[mask]);
        }
        return best;
    }

    // Many goals: the need nearest pieces each to its nearest goal, and the need nearest goals
    // each to its nearest piece; each drops one of the two sides' distinctness.
    std::vector<int> byPiece, byGoal(static_cast<std::size_t>(live), kInfinite);
    for (std::uint8_t cell : standingCells_) {
        if (cells[cell] < RedPiece) continue;
        int nearest = kInfinite;
        for (int j = 0; j < live; ++j) {
            const int d = distanceOf(cell, liveGoals[j]);
            nearest = std::min(nearest, d);
            byGoal[static_cast<std::size_t>(j)] = std::min(byGoal[static_cast<std::size_t>(j)], d);
        }
        if (nearest < kInfinite) byPiece.push_back(nearest);
    }
    std::erase(byGoal, kInfinite);
    if (static_cast<int>(byPiece.size()) < need || static_cast<int>(byGoal.size()) < need)
        return kInfinite;
    auto sumOfSmallest = [need](std::vector<int>& values) {
        std::nth_element(values.begin(), values.begin() + (need - 1), values.end());
        int sum = 0;
        for (int i = 0; i < need; ++i) sum += values[static_cast<std::size_t>(i)];
        return sum;
    };
    return std::max(sumOfSmallest(byPiece), sumOfSmallest(byGoal));
}

std::uint64_t Search::Hash(const std::uint64_t* key) const {
    std::uint64_t hash = 0x9E3779B97F4A7C15u;
    for (int word = 0; word < keyWords_; ++word) {
        hash ^= key[word];
        hash *= 0xBF58476D1CE4E5B9u;
        hash ^= hash >> 31;
    }
    return hash;
}

std::int64_t Search::Find(const std::uint64_t* key, std::size_t& slot) const {
    const std::size_t mask = table_.size() - 1;
    for (slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = table_[slot];
        if (entry == 0) return -1;
        const std::uint64_t* stored = &keys_[std::size_t{entry - 1} * keyWords_];
        if (std::equal(key, key + keyWords_, stored)) return entry - 1;
    }
}

void Search::GrowTable() {
    std::vector<std::uint32_t> old = std::move(table_);
    table_.assign(std::max<std::size_t>(1024, old.size() * 2), 0);
    const std::size_t mask = table_.size() - 1;
    for (std::uint32_t entry : old) {
        if (entry == 0) continue;
        std::size_t slot = Hash(&keys_[std::size_t{entry - 1} * keyWords_]) & mask;
        while (table_[slot] != 0) slot = (slot + 1) & mask;
        table_[slot] = entry;
    }
}

std::uint32_t Search::Store(const std::uint64_t* key, std::uint32_t parent, std::uint16_t move,
                            int g, int bound) {
    const auto index = static_cast<std::uint32_t>(parent_.size());
    keys_.insert(keys_.end(), key, key + keyWords_);
    parent_.push_back(parent);
    move_.push_back(move);
    g_.push_back(static_cast<std::uint16_t>(g));
    bound_.push_back(static_cast<std::uint16_t>(bound));
    expanded_.push_back(false);
    if (parent_.size() * 2 > table_.size()) GrowTable();
    std::size_t slot;
    Find(key, slot);
    table_[slot] = index + 1;
    return index;
}

void Search::Push(std::uint32_t index, int f) {
    if (static_cast<std::size_t>(f) >= open_.size()) open_.resize(static_cast<std::size_t>(f) + 1);
    open_[static_cast<std::size_t>(f)].push_back(index);
}

std::vector<SolverMove> Search::Replay(std::uint32_t last, std::uint16_t finalMove) const {
    std::vector<std::uint16_t> packed{finalMove};
    for (std::uint32_t at = last; at != 0; at = parent_[at]) packed.push_back(move_[at]);
    std::reverse(packed.begin(), packed.end());
    Cells cells = root_;
    std::vector<SolverMove> moves;
    for (std::uint16_t move : packed) {
        const int from = move & 127, to = move >> 7;
        SolverMove step;
        step.fromColumn = static_cast<std::int16_t>(ColumnOf(from));
        step.fromRow = static_cast<std::int16_t>(RowOf(from));
        step.toColumn = static_cast<std::int16_t>(ColumnOf(to));
        step.toRow = static_cast<std::int16_t>(RowOf(to));
        step.piece = cells[from];
        step.usesUpTarget = cells[to] == Target;
        cells[to] = step.usesUpTarget ? TargetTrace : cells[from];
        cells[from] = Floor;
        moves.push_back(step);
    }
    return moves;
}

SolveResult Search::SolveWithoutGoals() {
    // Nothing is left to cover, yet the verdict comes only after a move: any jump clears.
    SolveResult result;
    for (std::uint8_t from : standingCells_) {
        if (root_[from] < RedPiece) continue;
        for (std::uint8_t to : jumps_[root_[from] - 3][from]) {
            if (root_[to] >= TargetTrace) continue;
            result.provedImpossibleUpTo = 0;
            if (limit_ < 1) return result;
            result.outcome = SolveOutcome::Solved;
            result.moves = 1;
            result.solution = Replay(0, static_cast<std::uint16_t>(from | to << 7));
            return result;
        }
    }
    result.unsolvable = true;
    result.provedImpossibleUpTo = limit_ < kInfinite ? limit_ : -1;
    return result;
}

SolveResult Search::OutOfMemory() const {
    SolveResult result;
    result.outcome = SolveOutcome::BudgetReached;
    result.outOfMemory = true;
    result.provedImpossibleUpTo = level_ - 1;
    result.positionsStored = parent_.size();
    result.positionsExpanded = positionsExpanded_;
    return result;
}

SolveResult Search::Run() {
    if (targetsLeft_ < 1) return SolveWithoutGoals();
    SolveResult result;
    const int rootBound = LowerBound(root_);
    if (rootBound >= kInfinite) {
        result.unsolvable = true;
        result.provedImpossibleUpTo = limit_ < kInfinite ? limit_ : -1;
        return result;
    }
    if (rootBound > limit_) {
        result.provedImpossibleUpTo = limit_;
        return result;
    }
    level_ = rootBound;
    if (maxPositions_ < 1) {
        result.outcome = SolveOutcome::BudgetReached;
        result.provedImpossibleUpTo = rootBound - 1;
        return result;
    }

    std::vector<std::uint64_t> key(static_cast<std::size_t>(keyWords_));
    Encode(root_, key.data());
    Store(key.data(), 0, 0, 0, rootBound);
    Push(0, rootBound);

    Cells cells, child;
    auto finish = [&](SolveResult& done) {
        done.positionsStored = parent_.size();
        done.positionsExpanded = positionsExpanded_;
        return done;
    };
    // With a bound that drops by at most one a move, f never decreases along a path, so the
    // first pop at f proves every count below f impossible, and the first clearing move seen
    // from a position at the lowest f is a least one.
    for (std::size_t f = static_cast<std::size_t>(rootBound); f < open_.size(); ++f) {
        level_ = static_cast<int>(f);
        while (!open_[f].empty()) {
            const std::uint32_t index = open_[f].back();
            open_[f].pop_back();
            if (expanded_[index] || std::size_t{g_[index]} + bound_[index] != f) continue;
            expanded_[index] = true;
            ++positionsExpanded_;
            const int g = g_[index];
            Decode(&keys_[std::size_t{index} * keyWords_], cells);
            const int used = GoalsUsed(cells);

            for (std::uint8_t from : standingCells_) {
                const std::int8_t piece = cells[from];
                if (piece < RedPiece) continue;
                for (std::uint8_t to : jumps_[piece - 3][from]) {
                    const std::int8_t landing = cells[to];
                    if (landing >= TargetTrace) continue;
                    const auto move = static_cast<std::uint16_t>(from | to << 7);
                    if (landing == Target && used + 1 >= targetsLeft_) {
                        result.outcome = SolveOutcome::Solved;
                        result.moves = g + 1;
                        result.provedImpossibleUpTo = g;
                        result.solution = Replay(index, move);
                        return finish(result);
                    }
                    child = cells;
                    child[to] = landing == Target ? TargetTrace : piece;
                    child[from] = Floor;
                    Encode(child, key.data());
                    std::size_t slot;
                    const std::int64_t known = Find(key.data(), slot);
                    if (known >= 0) {
                        const auto seen = static_cast<std::uint32_t>(known);
                        if (expanded_[seen] || g_[seen] <= g + 1) continue;
                        g_[seen] = static_cast<std::uint16_t>(g + 1);
                        parent_[seen] = index;
                        move_[seen] = move;
                        Push(seen, g + 1 + bound_[seen]);
                        continue;
                    }
                    const int bound = LowerBound(child);
                    if (bound >= kInfinite) continue;
                    if (g + 1 + bound > limit_) {
                        cutByLimit_ = true;
                        continue;
                    }
                    if (parent_.size() >= maxPositions_) {
                        result.outcome = SolveOutcome::BudgetReached;
                        result.provedImpossibleUpTo = static_cast<int>(f) - 1;
                        return finish(result);
                    }
                    Push(Store(key.data(), index, move, g + 1, bound), g + 1 + bound);
                }
            }
        }
    }
    // Every position within the limit has been seen. If none was left out for the limit's sake,
    // no count at all would do.
    result.unsolvable = !cutByLimit_;
    result.provedImpossibleUpTo = limit_ < kInfinite ? limit_ : -1;
    return finish(result);
}

}  // namespace

SolveResult SolveBoard(const BoardCells& board, int targetsLeft, const SolveOptions& options) {
    Search search(board, targetsLeft, options);
    try {
        return search.Run();
    } catch (const std::bad_alloc&) {
        // A budget larger than the machine can hold ends like a reached budget, not in a crash.
        return search.OutOfMemory();
    }
}

namespace {

// A whole board, four bits a square, as the plain search keeps it.
struct PackedBoard {
    std::array<std::uint64_t, 7> words{};

    CellCode at(int cell) const {
        return static_cast<CellCode>(words[static_cast<std::size_t>(cell / 16)] >> (cell % 16 * 4) &
                                     15);
    }
    void set(int cell, CellCode code) {
        std::uint64_t& word = words[static_cast<std::size_t>(cell / 16)];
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
            hash ^= hash >> 31;
        }
        return static_cast<std::size_t>(hash);
    }
};

}  // namespace

SolveResult SolveBoardBreadthFirst(const BoardCells& board, int targetsLeft,
                                   const SolveOptions& options) {
    SolveResult result;
    const int limit = options.moveLimit ? *options.moveLimit : kInfinite;
    PackedBoard start;
    for (int cell = 0; cell < kCells; ++cell) {
        const CellCode code = board.cells[static_cast<std::size_t>(cell)];
        start.set(cell, code >= Floor && code <= StarPiece ? code : Hole);
    }
    // Every jump of every kind from every square, inside the board.
    std::array<std::array<std::vector<std::uint8_t>, kCells>, kPieceKindCount + 1> jumps;
    for (int kind = 1; kind <= kPieceKindCount; ++kind) {
        for (int from = 0; from < kCells; ++from) {
            for (int dy = -kPatternReach; dy <= kPatternReach; ++dy) {
                for (int dx = -kPatternReach; dx <= kPatternReach; ++dx) {
                    const int column = ColumnOf(from) + dx, row = RowOf(from) + dy;
                    if (kPatterns.Jumps(kind, dx, dy) && column >= 0 && column <= 9 && row >= 0 &&
                        row <= 9)
                        jumps[kind][from].push_back(static_cast<std::uint8_t>(column + row * 10));
                }
            }
        }
    }
    // The goals a board has used up are the traces it has gained since the start.
    const auto traces = [](const PackedBoard& cells) {
        int count = 0;
        for (int cell = 0; cell < kCells; ++cell) count += cells.at(cell) == TargetTrace ? 1 : 0;
        return count;
    };
    const int tracesAtStart = traces(start);
    std::unordered_set<PackedBoard, PackedBoardHash> seen{start};
    std::vector<PackedBoard> level{start}, next;
    bool cut = false;
    for (int depth = 0; !level.empty(); ++depth) {
        result.provedImpossibleUpTo = depth;
        if (depth >= limit) {
            cut = true;
            break;
        }
        next.clear();
        for (const PackedBoard& cells : level) {
            ++result.positionsExpanded;
            const int used = traces(cells) - tracesAtStart;
            for (int from = 0; from < kCells; ++from) {
                const CellCode piece = cells.at(from);
                if (!HoldsPiece(piece)) continue;
                for (std::uint8_t to : jumps[PieceKind(piece)][from]) {
                    const CellCode landing = cells.at(to);
                    if (!MayLandOn(landing)) continue;
                    const bool goal = landing == Target;
                    if ((goal ? used + 1 : used) >= targetsLeft) {
                        result.outcome = SolveOutcome::Solved;
                        result.moves = depth + 1;
                        result.positionsStored = seen.size();
                        return result;
                    }
                    PackedBoard child = cells;
                    child.set(to, goal ? TargetTrace : piece);
                    child.set(from, Floor);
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
    result.unsolvable = !cut;
    result.provedImpossibleUpTo = limit < kInfinite ? limit : -1;
    result.positionsStored = seen.size();
    return result;
}

BoardCells BoardOfPlayGrid(const Grid& playGrid) {
    BoardCells board;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column)
            board.at(column, row) = playGrid.at(kBoardFirst + column, kBoardFirst + row);
    }
    return board;
}

}  // namespace tessary
