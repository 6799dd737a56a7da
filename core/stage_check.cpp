// The solver's answer for a whole board turned into a verdict a stage maker can read.
#include "stage_check.h"

namespace tessary {

int CountTargets(const BoardCells& board) {
    int targets = 0;
    for (const CellCode code : board.cells) targets += code == Target ? 1 : 0;
    return targets;
}

StageCheck CheckStage(const BoardCells& board, const SolveOptions& options) {
    return CheckStage(SolverBoard(board), board, options);
}

StageCheck CheckStage(const SolverBoard& prepared, const BoardCells& board,
                      const SolveOptions& options) {
    StageCheck check;
    check.targets = CountTargets(board);
    if (check.targets == 0) {
        // The game decides a stage only after a move, so without a goal it could never end.
        check.verdict = "目的地がひとつもないので、クリアできません。";
        return check;
    }
    const SolveResult result = prepared.Solve(check.targets, options);
    switch (result.outcome) {
        case SolveOutcome::Solved:
            check.playable = true;
            check.leastMoves = result.moves;
            if (!result.solution.empty()) check.firstMove = result.solution.front();
            break;
        case SolveOutcome::NoSolution:
            check.verdict =
                result.unsolvable
                    ? "どう動かしても目的地をすべて使い切れないので、クリアできません。"
                    : std::to_string(result.provedImpossibleUpTo) + " 手以内ではクリアできません。";
            break;
        case SolveOutcome::BudgetReached:
            check.verdict = result.outOfMemory
                                ? "メモリが足りなくなり、クリアできるかどうか決められませんでした。"
                                : "局面の上限 (" + std::to_string(options.maxPositions) +
                                      " 個) までに、クリアできるかどうか決められませんでした。";
            break;
    }
    return check;
}

}  // namespace tessary
