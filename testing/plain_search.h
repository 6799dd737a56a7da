// The plain breadth-first search the solver is checked and measured against.
#pragma once

#include "problem_file.h"
#include "solver.h"

namespace tessary {

// The solver's question answered the way a competent engineer would first write it: breadth
// first over whole boards, level by level up to the limit, every board kept once, and a branch
// dropped as soon as fewer moves remain than goals are left (each move uses up at most one).
// No other bound, no other pruning. Gives `moves` and the counts but no move list; its budget
// counts boards kept, like the solver's.
SolveResult SolveBoardBreadthFirst(const BoardCells& board, int targetsLeft,
                                   const SolveOptions& options = {});

}  // namespace tessary
