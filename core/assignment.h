// The cheapest assignment of rows to columns, which the solver's bound and the generator's count
// of shortest solutions both stand on.
#pragma once

#include <cstddef>
#include <limits>

namespace tessary {

// One row's step of the Hungarian method: a shortest augmenting path (Dijkstra over reduced
// costs) from the free row `row` to a free column, with the potentials moved along so that they
// stay feasible and tight on the matching. Every index 1-based, column 0 the root of the path;
// `cost(row, column)` is the cost of a pair, `endless` lies above every reduced cost, and the
// scratch arrays way, least and done hold at least columns + 1. Each step of the path raises the
// sum of the potentials (a lower bound on the optimum while they stay feasible) by its delta;
// returns the whole rise. Once the rise reaches `room` it stops there, the potentials feasible
// but the path unfinished: for a caller that only needs to know the optimum is that high.
template <typename Cost, typename RowPotentials, typename Columns, typename Flags>
int AugmentRow(int row, int columns, const Cost& cost, int endless, RowPotentials& u, Columns& v,
               Columns& rowOfColumn, Columns& way, Columns& least, Flags& done,
               int room = std::numeric_limits<int>::max()) {
    const auto at = [](int index) { return static_cast<std::size_t>(index); };
    rowOfColumn[0] = row;
    int column = 0, rise = 0;
    for (int j = 0; j <= columns; ++j) {
        least[at(j)] = endless;
        done[at(j)] = false;
    }
    do {
        done[at(column)] = true;
        const int from = rowOfColumn[at(column)];
        int delta = endless, next = 0;
        for (int j = 1; j <= columns; ++j) {
            if (done[at(j)]) continue;
            const int reduced = cost(from, j) - u[at(from)] - v[at(j)];
            if (reduced < least[at(j)]) {
                least[at(j)] = reduced;
                way[at(j)] = column;
            }
            if (least[at(j)] < delta) {
                delta = least[at(j)];
                next = j;
            }
        }
        for (int j = 0; j <= columns; ++j) {
            if (done[at(j)]) {
                u[at(rowOfColumn[at(j)])] += delta;
                v[at(j)] -= delta;
            } else {
                least[at(j)] -= delta;
            }
        }
        column = next;
        rise = delta >= room - rise ? room : rise + delta;
        if (rise >= room) return rise;
    } while (rowOfColumn[at(column)] != 0);
    do {
        const int previous = way[at(column)];
        rowOfColumn[at(column)] = rowOfColumn[at(previous)];
        column = previous;
    } while (column != 0);
    return rise;
}

// The Hungarian method in its classic O(rows^2 columns) form with potentials, one shortest
// augmenting path a row: rows <= columns. The storage is the caller's, zeroed (u: rows + 1, the
// others columns + 1), so that a caller with arrays of a fixed size allocates nothing. Leaves
// the potentials of an optimum in u and v, each column's row in rowOfColumn, and the optimum's
// value in -v[0].
template <typename Cost, typename RowPotentials, typename Columns, typename Flags>
void SolveAssignment(int rows, int columns, const Cost& cost, int endless, RowPotentials& u,
                     Columns& v, Columns& rowOfColumn, Columns& way, Columns& least, Flags& done) {
    for (int row = 1; row <= rows; ++row)
        AugmentRow(row, columns, cost, endless, u, v, rowOfColumn, way, least, done);
}

}  // namespace tessary
