// Whether a painted or loaded board is a stage that can be played, by the solver's answer.
#pragma once

#include <cstdint>
#include <string>

#include "problem_file.h"
#include "solver.h"

namespace tessary {

// The goal squares of `board`: the one count of them every program and the generator use.
int CountTargets(const BoardCells& board);

struct StageCheck {
    bool playable = false;
    int targets = 0;       // goal squares on the board: the stage's TargetsLeft
    int leastMoves = 0;    // when playable: the fewest moves that clear it
    SolverMove firstMove;  // when playable: the first move of one shortest way
    // When not playable: the solver's verdict in Japanese, one sentence that says why.
    std::string verdict;
};

// The limit that ended a search with BudgetReached, in Japanese as the messages say it:
// 「メモリの上限 (1024 MB)」, 「局面の上限 (4000000 個)」, 「時間の上限 (10 秒)」; for a cancel or
// a machine out of memory, what happened (「取り消し」, 「マシンのメモリ不足」).
std::string LimitInWords(const SolveResult& result, const SolveOptions& options);

// A stage is playable when it has a goal square and the solver finds a way to use them all up
// within its budget; a board it cannot decide within the budget is not playable either.
StageCheck CheckStage(const BoardCells& board, const SolveOptions& options = {});
// The same check with `prepared` made from `board`, whose set-up a later search on the stage
// (a hint in the middle of it) can then share.
StageCheck CheckStage(const SolverBoard& prepared, const BoardCells& board,
                      const SolveOptions& options = {});

}  // namespace tessary
