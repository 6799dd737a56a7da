// The solver's answer for a whole board turned into a verdict a stage maker can read.
#include "stage_check.h"

#include <chrono>
#include <cstdio>

namespace tessary {

// Counts the goals first, since that number both settles the goalless case and tells the solver
// how many to use up. The board-only CheckStage prepares a SolverBoard and hands over to the other
// overload, which turns the search outcome into either the playable fields or a verdict.
// LimitInWords supplies the start of the verdict when a search limit was hit.
int CountTargets(const BoardCells& board) {
    int targets = 0;
    for (const CellCode code : board.cells) targets += code == Target ? 1 : 0;
    return targets;
}

std::string LimitInWords(const SolveResult& result, const SolveOptions& options) {
    switch (result.limitReached) {
        case SearchLimit::Positions:
            return "局面の上限 (" + std::to_string(options.maxPositions) + " 個)";
        case SearchLimit::Time: {
            const double seconds =
                std::chrono::duration<double>(options.timeLimit.value_or(std::chrono::seconds(0)))
                    .count();
            char text[64];
            // %g drops trailing zeros: 10 seconds prints as 10, 2.5 as 2.5.
            std::snprintf(text, sizeof text, "時間の上限 (%g 秒)", seconds);
            return text;
        }
        case SearchLimit::Cancelled:
            return "取り消し";
        case SearchLimit::MachineMemory:
            return "マシンのメモリ不足";
        case SearchLimit::Memory:
        case SearchLimit::None:
            break;
    }
    // Memory and None both end here. The shift turns bytes into whole MB, rounding down:
    // 1073741824 gives 1024.
    return "メモリの上限 (" + std::to_string(options.memoryBytes >> 20) + " MB)";
}

StageCheck CheckStage(const BoardCells& board, const SolveOptions& options) {
    return CheckStage(SolverBoard(board), board, options);
}

StageCheck CheckStage(const SolverBoard& prepared, const BoardCells& board,
                      const SolveOptions& options) {
    // Starts as not playable, so only the Solved case has to change that.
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
            // front() on an empty list is undefined, so firstMove then keeps its default.
            if (!result.solution.empty()) check.firstMove = result.solution.front();
            break;
        case SolveOutcome::NoSolution:
            // Without the unsolvable flag the proof covers only provedImpossibleUpTo moves, so the
            // sentence claims no more.
            check.verdict =
                result.unsolvable
                    ? "どう動かしても目的地をすべて使い切れないので、クリアできません。"
                    : std::to_string(result.provedImpossibleUpTo) + " 手以内ではクリアできません。";
            break;
        case SolveOutcome::BudgetReached:
            // Running out of machine memory and cancelling get whole sentences, as neither phrase
            // fits before 「までに」.
            check.verdict = result.limitReached == SearchLimit::MachineMemory
                                ? "メモリが足りなくなり、クリアできるかどうか決められませんでした。"
                            : result.limitReached == SearchLimit::Cancelled
                                ? "探索を取り消したので、クリアできるかどうか決められませんでした。"
                                : LimitInWords(result, options) +
                                      "までに、クリアできるかどうか決められませんでした。";
            break;
    }
    return check;
}

}  // namespace tessary
