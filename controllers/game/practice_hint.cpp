// Finding a hint with the solver, from the position in play and back through its history.
#include "practice_hint.h"

#include <cstdlib>

#include "grid.h"
#include "pieces.h"
#include "window_port.h"

namespace tessary {
namespace {

// The solver's answer for the position of `state`, charged to what is left of the budget.
SolveResult SolveFrom(const GameState& state, const SolveOptions& options,
                      std::uint64_t& positionsLeft) {
    // Works on a copy, so the caller's options keep their full budget and only positionsLeft
    // carries the spending from one search to the next.
    SolveOptions here = options;
    // With a limit of 6 and 2 moves used, the solver may use 4; once the limit is used up or
    // passed, the floor of 0 keeps the count from going negative.
    here.moveLimit = std::max(state.MoveLimit - state.MovesUsed, 0);
    here.maxPositions = positionsLeft;
    SolveResult result = SolveBoard(BoardOfPlayGrid(state.PlayGrid), state.TargetsLeft, here);
    // The count is unsigned, so taking off at most what is left stops it at 0 instead of wrapping
    // round to a huge budget.
    positionsLeft -= std::min(positionsLeft, result.positionsStored);
    return result;
}

// A count of 0 would get the negative word, so callers pass only differences that are not 0.
std::string Steps(int count, std::string_view positive, std::string_view negative) {
    return std::string(count > 0 ? positive : negative) + "へ " + std::to_string(std::abs(count));
}

}  // namespace

HintAnswer FindHint(const GameState& state, std::span<const PlayedMove> played,
                    SolveOptions options) {
    HintAnswer answer;
    std::uint64_t positionsLeft = options.maxPositions;
    const SolveResult here = SolveFrom(state, options, positionsLeft);
    // An empty solution has no first move to show, so even a solved position then goes on to the
    // history.
    if (here.outcome == SolveOutcome::Solved && !here.solution.empty()) {
        answer.kind = HintAnswer::Kind::Move;
        answer.move = here.solution.front();
        answer.movesToClear = here.moves;
        return answer;
    }
    if (here.outcome == SolveOutcome::BudgetReached) return answer;

    // Moves are taken back on a copy and through a separate port, which leaves the position in
    // play as it is.
    GameState earlier = state;
    GameWindowPort nowhere;
    // With three moves played, this takes back indexes 2, 1 and 0, so the first position solved is
    // also the fewest moves back.
    for (std::size_t back = 1; back <= played.size(); ++back) {
        // An exhausted budget leaves the answer Undecided, since Lost would claim more than was
        // searched.
        if (positionsLeft == 0) return answer;
        TakeBackMove(earlier, nowhere, played[played.size() - back]);
        const SolveResult result = SolveFrom(earlier, options, positionsLeft);
        if (result.outcome == SolveOutcome::Solved) {
            answer.kind = HintAnswer::Kind::MovesBack;
            answer.movesBack = static_cast<int>(back);
            return answer;
        }
        // Going further back past an undecided position could give a larger count than needed.
        if (result.outcome == SolveOutcome::BudgetReached) return answer;
    }
    answer.kind = HintAnswer::Kind::Lost;
    return answer;
}

// Rows grow downwards: from (5,5) to (7,4), dx is 2 and dy is -1, giving 右へ 2、上へ 1 マス.
std::string MoveInWords(const SolverMove& move) {
    const PieceKindInfo* piece = PieceKindOf(move.piece);
    std::string text(piece ? piece->name : std::string_view("コマ"));
    text += "を";
    const int dx = move.toColumn - move.fromColumn;
    const int dy = move.toRow - move.fromRow;
    if (dx != 0) text += Steps(dx, "右", "左");
    if (dx != 0 && dy != 0) text += "、";
    if (dy != 0) text += Steps(dy, "下", "上");
    text += " マス";
    return text;
}

std::string HintText(const HintAnswer& answer) {
    switch (answer.kind) {
        case HintAnswer::Kind::Move:
            // The cursor's frame shows the square; the words say which way, as a player counts.
            return "ヒント: " + MoveInWords(answer.move) + "。あと " +
                   std::to_string(answer.movesToClear) +
                   " 手でクリアできます。Enter で動かします。";
        case HintAnswer::Kind::MovesBack:
            return "ここからはもうクリアできません。" + std::to_string(answer.movesBack) +
                   " 手戻せばクリアできます（Ctrl+Z を " + std::to_string(answer.movesBack) +
                   " 回）。";
        case HintAnswer::Kind::Lost:
            return "ここからはもうクリアできません。Ctrl+R で最初からやり直せます。";
        case HintAnswer::Kind::Undecided:
            break;
    }
    // Undecided leaves the switch and ends here.
    return "ヒントを見つけられませんでした。ソルバーの探索の上限に達しました。";
}

// A null `last` stands for the starting position, and `cleared` is then ignored.
std::string SolutionStepText(std::size_t step, std::size_t count, const PlayedMove* last,
                             bool cleared) {
    std::string text = std::to_string(step) + " / " + std::to_string(count) + " 手目: ";
    if (!last) {
        text += "はじめの配置です。";
    } else {
        const PieceKindInfo* piece = PieceKindOf(last->piece);
        const BoardMove& move = last->move;
        text += piece ? piece->name : std::string_view("コマ");
        text += " (" + std::to_string(move.fromColumn) + "," + std::to_string(move.fromRow) +
                ") → (" + std::to_string(move.toColumn) + "," + std::to_string(move.toRow) + ")";
        if (cleared) text += "\r\nクリアです。";
    }
    text += "\r\n→ ← で一手ずつ、Space で自動、Esc で終わります。";
    return text;
}

std::string SolutionNotFoundText() {
    return "解き方を見つけられませんでした。ソルバーの探索の上限に達しました。";
}

}  // namespace tessary
