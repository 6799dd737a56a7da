// The lower bound of the solver's search and of the generator's count of shortest solutions:
// the cheapest assignment of distinct pieces to the goals still needed, each at its jump
// distance, solved once for a position and repaired for each of its children.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "board_jumps.h"

namespace tessary {

// A distance table's entry for a square from which a kind cannot reach a goal at all.
inline constexpr std::uint8_t kNoDistance = 255;
// The bound of a position that no assignment covers: no move list clears it.
inline constexpr int kInfiniteBound = std::numeric_limits<int>::max() / 4;

// Jumps from each square to each goal, kind by kind, over the squares its owner lets a piece
// stand on (the solver and the generator wall off different squares).
class GoalDistances {
public:
    // Goal g stands on goalCells[g]; every distance starts unknown.
    void Reset(const std::vector<std::uint8_t>& goalCells);
    // Backwards from every goal over the squares `mayStand(cell)` allows: the squares one jump
    // away reach it in one more jump. Jumps are reversible, so that is the kind's way forwards.
    template <typename MayStand>
    void Measure(int kind, const MayStand& mayStand);

    int Distance(int kind, int goal, int cell) const {
        return steps_[static_cast<std::size_t>((kind * goalCount_ + goal) * kBoardCells + cell)];
    }
    // The goal on `cell`, or -1.
    int GoalAt(int cell) const { return goalAt_[static_cast<std::size_t>(cell)]; }
    int GoalCount() const { return goalCount_; }
    std::size_t Bytes() const { return steps_.capacity() + sizeof(*this); }

private:
    int goalCount_ = 0;
    std::vector<std::uint8_t> goalCells_;
    std::array<std::int8_t, kBoardCells> goalAt_{};
    std::vector<std::uint8_t> steps_;  // (kind * goals + goal) * 100 + cell
};

template <typename MayStand>
void GoalDistances::Measure(int kind, const MayStand& mayStand) {
    static_assert(EveryJumpReversible(), "the distances walk the jumps backwards");
    std::array<std::uint8_t, kBoardCells> queue{};
    for (int goal = 0; goal < goalCount_; ++goal) {
        std::uint8_t* steps =
            &steps_[static_cast<std::size_t>((kind * goalCount_ + goal) * kBoardCells)];
        std::size_t size = 0;
        queue[size++] = goalCells_[static_cast<std::size_t>(goal)];
        steps[queue[0]] = 0;
        for (std::size_t next = 0; next < size; ++next) {
            const std::uint8_t at = queue[next];
            for (std::uint8_t from : kBoardJumps[kind][at]) {
                if (steps[from] != kNoDistance || !mayStand(from)) continue;
                steps[from] = static_cast<std::uint8_t>(steps[at] + 1);
                queue[size++] = from;
            }
        }
    }
}

// The pieces and open goals of one position, as the bound reads them.
struct PieceAt {
    std::uint8_t cell, kind;
};

// Least moves still needed: each goal still needed takes a piece of its own, which needs at
// least its jump distance to that goal (other pieces ignored), so the cheapest assignment of
// distinct pieces to `need` of the open goals never overestimates. Each move changes one piece
// by one jump, so the bound drops by at most one a move. Infinite when no assignment exists.
//
// Only a few pieces are offered. In a cheapest assignment, a goal whose piece is not among its
// `need` nearest can take one of those that the other need - 1 goals leave free, at no greater
// cost; so offering each goal its `need` nearest pieces changes nothing. A child moves one piece
// and needs no more goals than its parent, so each goal's `need` nearest in the child are among
// its need + 1 nearest in the parent or are the moved piece: the parent's offer, worked out once
// when it is expanded, serves every child with that piece added at its new square.
//
// Solved once per expanded position, and per child only where the child differs. The parent's
// assignment is made square: rows are the open goals and then phantom rows that cost nothing
// anywhere; columns are the offered pieces, one free column per goal that may stay open
// (R - need of them, cost 0), and one spare column for a moved piece that was not offered
// (cost "no way" until it is used). A phantom row takes whatever column no goal takes, so the
// square optimum is the rectangular one. A square optimum is any perfect matching with
// potentials u (rows) and v (columns) such that u_i + v_j <= c_ij everywhere, with equality on
// the matching; no sign condition remains. A child changes one column (the moved piece's
// distances at its new square, or "no way" once it is gone) and, when it lands on a goal, one
// row (that goal, now a phantom row, as the need drops by one with it: R - need stays). Setting
// the changed column's v_j to min_i (c'_ij - u_i) keeps every constraint; the changed row is
// freed and set right by the first step of its own augmentation. Unmatching what changed leaves
// at most two free rows, and one shortest augmenting path each (Dijkstra over reduced costs,
// which stay non-negative) restores an optimum: exactly the value solving the child anew gives,
// at the cost of a path or two instead of the whole table.
class AssignmentBound {
public:
    explicit AssignmentBound(const GoalDistances& distances) : distances_(distances) {}
    // Offers the pieces of the expanded position and solves its assignment; returns its bound.
    // `pieces` and `goals` must stay as they are while its children are asked for.
    int SetParent(const PieceAt* pieces, int pieceCount, const std::uint8_t* goals, int goalCount,
                  int need);
    // The bound of the child in which piece `pieceIndex` jumped to `to`, using up the goal there
    // when `usesGoal`. Where the bound is `enough` or more, any value from `enough` up to it may
    // come back instead: a caller that only needs to know the child lies beyond a level is spared
    // the augmenting paths.
    int Child(int pieceIndex, std::uint8_t to, bool usesGoal, int enough = kInfiniteBound);
    // The same bound solved anew over every piece given, for checking the above.
    int Least(const PieceAt* offered, int offeredCount, const std::uint8_t* goals, int goalCount,
              int need);

private:
    // Sums of distances stay far below it; an assignment that needs one is no assignment.
    static constexpr int kUnreachableCost = 1 << 20;

    // A square assignment in progress, 1-based; column 0 is the search's root.
    struct Duals {
        std::vector<int> rowPotential, columnPotential, rowOfColumn;
    };

    void Offer(const PieceAt* pieces, int pieceCount, const std::uint8_t* goals, int goalCount,
               int need);
    int Cost(int row, int column) const {
        return row > goalRows_ ? 0
                               : cost_[static_cast<std::size_t>((row - 1) * size_ + column - 1)];
    }
    int CostTo(int kind, std::uint8_t cell, int row) const {
        const int d = distances_.Distance(kind, goalOfRow_[static_cast<std::size_t>(row)], cell);
        return d == kNoDistance ? kUnreachableCost : d;
    }
    // Puts back the column a child changed, as saved in savedColumn_.
    void RestoreColumn(int column) {
        for (int row = 1; row <= goalRows_; ++row)
            cost_[static_cast<std::size_t>((row - 1) * size_ + column - 1)] =
                savedColumn_[static_cast<std::size_t>(row - 1)];
    }
    // One shortest augmenting path from the free row `row`.
    // The rise of the potentials' sum, stopped once it reaches `room`.
    int Augment(Duals& duals, int row, int room = std::numeric_limits<int>::max());
    int PotentialSum(const Duals& duals) const;
    int Value(const Duals& duals) const;
    int Hungarian(int rows, int columns);

    const GoalDistances& distances_;
    // The expanded position's square assignment.
    const PieceAt* pieces_ = nullptr;
    int need_ = 0;
    int goalRows_ = 0, size_ = 0, spareColumn_ = 0;
    int parentValue_ = 0;
    std::vector<int> cost_;              // goal rows x columns; phantom rows cost nothing
    std::vector<int> columnOfPiece_;     // 0 when not offered
    std::vector<std::uint8_t> offered_;  // piece indices, column 1 first
    std::vector<std::uint8_t> goalOfRow_;
    std::array<std::int16_t, kBoardCells> rowOfGoal_{};  // by goal
    Duals parent_, child_;
    std::vector<int> savedColumn_, savedRow_;
    std::vector<int> slack_, way_;
    std::vector<char> usedColumn_, marked_;
    std::vector<int> near_;
    // For Least, solved anew.
    std::vector<int> fullCost_;
    std::vector<int> rowPotential_, columnPotential_, rowOfColumn_, fullWay_, fullSlack_;
    std::vector<char> fullUsedColumn_;
    int fullRows_ = 0;
};

}  // namespace tessary
