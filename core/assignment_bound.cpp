// The assignment bound: solved with potentials for a position, repaired for each child.
#include "assignment_bound.h"

#include <algorithm>

#include "assignment.h"
#include "pieces.h"

namespace tessary {

void GoalDistances::Reset(const std::vector<std::uint8_t>& goalCells) {
    goalCount_ = static_cast<int>(goalCells.size());
    goalCells_ = goalCells;
    goalAt_.fill(-1);
    for (int goal = 0; goal < goalCount_; ++goal)
        goalAt_[goalCells[static_cast<std::size_t>(goal)]] = static_cast<std::int8_t>(goal);
    steps_.assign(static_cast<std::size_t>((kPieceKindCount + 1) * goalCount_ * kBoardCells),
                  kNoDistance);
}

void AssignmentBound::Offer(const PieceAt* pieces, int pieceCount, const std::uint8_t* goals,
                            int goalCount, int need) {
    offered_.clear();
    marked_.assign(static_cast<std::size_t>(pieceCount), 0);
    const auto keep = static_cast<std::size_t>(std::max(need, 0) + 1);
    for (int g = 0; g < goalCount; ++g) {
        near_.clear();
        for (int p = 0; p < pieceCount; ++p) {
            const int d = distances_.Distance(pieces[p].kind, goals[g], pieces[p].cell);
            if (d != kNoDistance) near_.push_back(d << 8 | p);
        }
        const std::size_t nearest = std::min(near_.size(), keep);
        if (nearest < near_.size())
            std::nth_element(near_.begin(), near_.begin() + static_cast<std::ptrdiff_t>(nearest),
                             near_.end());
        for (std::size_t i = 0; i < nearest; ++i) {
            const auto p = static_cast<std::size_t>(near_[i] & 255);
            if (!marked_[p]) offered_.push_back(static_cast<std::uint8_t>(p));
            marked_[p] = 1;
        }
    }
}

int AssignmentBound::SetParent(const PieceAt* pieces, int pieceCount, const std::uint8_t* goals,
                               int goalCount, int need) {
    pieces_ = pieces;
    need_ = need;
    if (need <= 0) return parentValue_ = 0;
    Offer(pieces, pieceCount, goals, goalCount, need);
    goalRows_ = goalCount;
    const int offered = static_cast<int>(offered_.size());
    // Every piece that reaches a goal is offered when fewer than need + 1 reach each: too few.
    if (offered < need) {
        parentValue_ = kUnreachableCost;
        return kInfiniteBound;
    }
    size_ = offered + (goalCount - need) + 1;
    spareColumn_ = size_;
    const auto size = static_cast<std::size_t>(size_ + 1);
    goalOfRow_.assign(static_cast<std::size_t>(goalCount + 1), 0);
    for (int g = 0; g < goalCount; ++g) {
        goalOfRow_[static_cast<std::size_t>(g + 1)] = goals[g];
        rowOfGoal_[goals[g]] = static_cast<std::int16_t>(g + 1);
    }
    columnOfPiece_.assign(static_cast<std::size_t>(pieceCount), 0);
    for (int c = 0; c < offered; ++c) columnOfPiece_[offered_[static_cast<std::size_t>(c)]] = c + 1;
    cost_.assign(static_cast<std::size_t>(goalCount * size_), 0);
    for (int row = 1; row <= goalCount; ++row) {
        int* line = &cost_[static_cast<std::size_t>((row - 1) * size_)];
        for (int c = 0; c < offered; ++c) {
            const PieceAt piece = pieces[offered_[static_cast<std::size_t>(c)]];
            line[c] = CostTo(piece.kind, piece.cell, row);
        }
        line[size_ - 1] =
            kUnreachableCost;  // the spare column, until a child moves an unoffered piece
    }
    parent_.rowPotential.assign(size, 0);
    parent_.columnPotential.assign(size, 0);
    parent_.rowOfColumn.assign(size, 0);
    slack_.resize(size);
    way_.resize(size);
    usedColumn_.resize(size);
    // Each goal first takes its cheapest piece at that piece's cost, where that piece is still
    // free: u_i = min_j c_ij with v = 0 keeps every constraint and every free column at 0. Only
    // the goals left over need a path; on most boards they are few.
    for (int row = 1; row <= goalCount; ++row) {
        const int* line = &cost_[static_cast<std::size_t>((row - 1) * size_)];
        // Of the columns at the row's least cost, a free one where there is one: distances are
        // small numbers and many pieces stand as near, and each goal matched here is one path
        // fewer.
        int best = 0;
        bool bestFree = false;
        for (int column = 1; column <= size_; ++column) {
            const bool free = parent_.rowOfColumn[static_cast<std::size_t>(column)] == 0;
            if (best == 0 || line[column - 1] < line[best - 1] ||
                (line[column - 1] == line[best - 1] && free && !bestFree)) {
                best = column;
                bestFree = free;
            }
        }
        parent_.rowPotential[static_cast<std::size_t>(row)] = line[best - 1];
        if (bestFree) parent_.rowOfColumn[static_cast<std::size_t>(best)] = row;
    }
    std::vector<char>& matched = marked_;
    matched.assign(static_cast<std::size_t>(goalCount + 1), 0);
    for (int column = 1; column <= size_; ++column)
        matched[static_cast<std::size_t>(parent_.rowOfColumn[static_cast<std::size_t>(column)])] =
            1;
    for (int row = 1; row <= goalCount; ++row) {
        if (!matched[static_cast<std::size_t>(row)]) Augment(parent_, row);
    }
    // The phantom rows take the columns left, at no cost: every column potential is at most 0
    // and a free column's is 0, so u = 0 keeps every constraint.
    int row = goalCount + 1;
    for (int column = 1; column <= size_; ++column) {
        if (parent_.rowOfColumn[static_cast<std::size_t>(column)] == 0)
            parent_.rowOfColumn[static_cast<std::size_t>(column)] = row++;
    }
    parentValue_ = Value(parent_);
    return parentValue_ >= kUnreachableCost ? kInfiniteBound : parentValue_;
}

int AssignmentBound::Child(int pieceIndex, std::uint8_t to, bool usesGoal, int enough) {
    if (need_ - (usesGoal ? 1 : 0) <= 0) return 0;
    // Moving a piece keeps the goals it can reach, and a child that used a goal with the moved
    // piece would give the parent an assignment one larger: no child of a parent without an
    // assignment has one.
    if (parentValue_ >= kUnreachableCost) return kInfiniteBound;
    const int column = columnOfPiece_[static_cast<std::size_t>(pieceIndex)] != 0
                           ? columnOfPiece_[static_cast<std::size_t>(pieceIndex)]
                           : spareColumn_;
    if (usesGoal) {
        const int goalRow = rowOfGoal_[static_cast<std::size_t>(distances_.GoalAt(to))];
        // The bound drops by at most one a move. Where the piece took no goal in the parent's
        // optimum, or took this one, that optimum less this goal's pair (or, for a goal left
        // open, less any pair: each costs one jump at least) is an assignment of the child one
        // cheaper at least: the child's is exactly one less.
        const int took = parent_.rowOfColumn[static_cast<std::size_t>(column)];
        if (took > goalRows_ || took == goalRow) return parentValue_ - 1;
        // Else the goal's row turns phantom, costing 0 everywhere, and the piece's column costs
        // "no way" for every goal: the parent's potentials with the column's raised to 0 and the
        // row's set to min_j (0 - v_j) are feasible for the child, so its optimum is at least
        // their sum.
        int most = 0;
        for (int j = 1; j <= size_; ++j) {
            if (j != column)
                most = std::max(most, parent_.columnPotential[static_cast<std::size_t>(j)]);
        }
        const int atLeast = parentValue_ - parent_.rowPotential[static_cast<std::size_t>(goalRow)] -
                            most - parent_.columnPotential[static_cast<std::size_t>(column)];
        if (atLeast >= enough) return atLeast >= kUnreachableCost ? kInfiniteBound : atLeast;
    }
    std::array<int, 2> freeRows{};
    int freeCount = 0;
    const bool columnChanges = !usesGoal || column != spareColumn_;
    if (columnChanges) {
        savedColumn_.resize(static_cast<std::size_t>(goalRows_));
        const int kind = pieces_[pieceIndex].kind;
        for (int row = 1; row <= goalRows_; ++row) {
            int& cost = cost_[static_cast<std::size_t>((row - 1) * size_ + column - 1)];
            savedColumn_[static_cast<std::size_t>(row - 1)] = cost;
            cost = usesGoal ? kUnreachableCost : CostTo(kind, to, row);
        }
        int least = std::numeric_limits<int>::max();
        for (int row = 1; row <= size_; ++row)
            least = std::min(
                least, Cost(row, column) - parent_.rowPotential[static_cast<std::size_t>(row)]);
        const int matched = parent_.rowOfColumn[static_cast<std::size_t>(column)];
        // Still tight where it was matched: the parent's matching, with that one potential
        // changed, meets every condition of an optimum, so the value moves by the edge's cost.
        if (!usesGoal &&
            Cost(matched, column) - parent_.rowPotential[static_cast<std::size_t>(matched)] ==
                least) {
            const int value = matched <= goalRows_
                                  ? parentValue_ -
                                        savedColumn_[static_cast<std::size_t>(matched - 1)] +
                                        Cost(matched, column)
                                  : parentValue_;
            RestoreColumn(column);
            return value >= kUnreachableCost ? kInfiniteBound : value;
        }
        // The parent's potentials with that one changed are feasible for the child, so the
        // child's optimum is at least their sum: the parent's value moved by the change.
        const int atLeast =
            parentValue_ + least - parent_.columnPotential[static_cast<std::size_t>(column)];
        if (!usesGoal && atLeast >= enough) {
            RestoreColumn(column);
            return atLeast >= kUnreachableCost ? kInfiniteBound : atLeast;
        }
        if (!usesGoal) {
            // Jumps go both ways over squares a piece may stand on, so one jump changes the moved
            // piece's distance to each goal by at most one: each optimum lies within one of the
            // other's. Above, the parent's matching with the new cost is one of the child's.
            const int matching = matched <= goalRows_
                                     ? parentValue_ -
                                           savedColumn_[static_cast<std::size_t>(matched - 1)] +
                                           Cost(matched, column)
                                     : parentValue_;
            const int lower = std::max(atLeast, parentValue_ - 1);
            if (lower == std::min(matching, parentValue_ + 1)) {
                RestoreColumn(column);
                return lower;
            }
        }
        child_ = parent_;
        child_.columnPotential[static_cast<std::size_t>(column)] = least;
        freeRows[static_cast<std::size_t>(freeCount++)] = matched;
        child_.rowOfColumn[static_cast<std::size_t>(column)] = 0;
    } else {
        child_ = parent_;
    }
    int goalRow = 0;
    if (usesGoal) {
        goalRow = rowOfGoal_[static_cast<std::size_t>(distances_.GoalAt(to))];
        int* line = &cost_[static_cast<std::size_t>((goalRow - 1) * size_)];
        savedRow_.assign(line, line + size_);
        std::fill(line, line + size_, 0);
        for (int c = 1; c <= size_; ++c) {
            if (child_.rowOfColumn[static_cast<std::size_t>(c)] != goalRow) continue;
            child_.rowOfColumn[static_cast<std::size_t>(c)] = 0;
            freeRows[static_cast<std::size_t>(freeCount++)] = goalRow;
            break;
        }
        // The goal's row, phantom now, takes the potential that keeps all its constraints, so
        // that the potentials stay feasible and their sum a lower bound all along the paths.
        int most = 0;
        for (int j = 1; j <= size_; ++j)
            most = std::max(most, child_.columnPotential[static_cast<std::size_t>(j)]);
        child_.rowPotential[static_cast<std::size_t>(goalRow)] = -most;
    }
    // Once the sum reaches `enough`, so has the child's optimum: the paths may stop there.
    int value = PotentialSum(child_);
    for (int f = 0; f < freeCount && value < enough; ++f)
        value += Augment(child_, freeRows[static_cast<std::size_t>(f)], enough - value);
    if (value < enough) value = Value(child_);
    // In the reverse order of the changes: the row was saved with the column changed.
    if (usesGoal)
        std::copy(savedRow_.begin(), savedRow_.end(),
                  &cost_[static_cast<std::size_t>((goalRow - 1) * size_)]);
    if (columnChanges) {
        RestoreColumn(column);
    }
    return value >= kUnreachableCost ? kInfiniteBound : value;
}

int AssignmentBound::Augment(Duals& duals, int row, int room) {
    const auto cost = [this](int at, int column) { return Cost(at, column); };
    return AugmentRow(row, size_, cost, std::numeric_limits<int>::max(), duals.rowPotential,
                      duals.columnPotential, duals.rowOfColumn, way_, slack_, usedColumn_, room);
}

int AssignmentBound::PotentialSum(const Duals& duals) const {
    int sum = 0;
    for (int i = 1; i <= size_; ++i)
        sum += duals.rowPotential[static_cast<std::size_t>(i)] +
               duals.columnPotential[static_cast<std::size_t>(i)];
    return sum;
}

int AssignmentBound::Value(const Duals& duals) const {
    int total = 0;
    for (int column = 1; column <= size_; ++column) {
        const int row = duals.rowOfColumn[static_cast<std::size_t>(column)];
        if (row <= goalRows_) total += Cost(row, column);
    }
    return total;
}

int AssignmentBound::Least(const PieceAt* offered, int offeredCount, const std::uint8_t* goals,
                           int goalCount, int need) {
    if (need <= 0) return 0;
    if (offeredCount < need) return kInfiniteBound;
    fullCost_.clear();
    fullRows_ = 0;
    for (int g = 0; g < goalCount; ++g) {
        bool reached = false;
        for (int c = 0; c < offeredCount; ++c) {
            const int d = distances_.Distance(offered[c].kind, goals[g], offered[c].cell);
            reached = reached || d != kNoDistance;
            fullCost_.push_back(d == kNoDistance ? kUnreachableCost : d);
        }
        // A goal no piece reaches can only stay open.
        if (reached) {
            ++fullRows_;
        } else {
            fullCost_.resize(fullCost_.size() - static_cast<std::size_t>(offeredCount));
        }
    }
    if (fullRows_ < need) return kInfiniteBound;
    const int total = Hungarian(fullRows_, offeredCount + fullRows_ - need);
    return total >= kUnreachableCost ? kInfiniteBound : total;
}

// The classic O(rows^2 columns) form with potentials, rows <= columns, 1-based inside; the
// columns past the pieces are the goals that may stay open.
int AssignmentBound::Hungarian(int rows, int columns) {
    const auto size = static_cast<std::size_t>(columns + 1);
    const int real = static_cast<int>(fullCost_.size()) / rows;  // the rest cost nothing
    rowPotential_.assign(static_cast<std::size_t>(rows + 1), 0);
    columnPotential_.assign(size, 0);
    rowOfColumn_.assign(size, 0);
    fullWay_.assign(size, 0);
    fullSlack_.assign(size, 0);
    fullUsedColumn_.assign(size, 0);
    const auto cost = [&](int row, int column) {
        return column <= real ? fullCost_[static_cast<std::size_t>((row - 1) * real + column - 1)]
                              : 0;
    };
    SolveAssignment(rows, columns, cost, std::numeric_limits<int>::max(), rowPotential_,
                    columnPotential_, rowOfColumn_, fullWay_, fullSlack_, fullUsedColumn_);
    return -columnPotential_[0];
}

}  // namespace tessary
