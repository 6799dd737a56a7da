// HandleBoardClick: the four cases of a press on the board and the verdict after a move.
#include "play_rules.h"

#include <algorithm>
#include <limits>

#include "cell_codes.h"
#include "move_patterns.h"

namespace tessary {

void StartEffect(GameState& state, std::uint8_t effect) {
    state.InputMode = kInputLocked;
    state.EffectState = effect;
    state.EffectX = 0;
    state.EffectY = 0;
}

void StartFailure(GameState& state, GameWindowPort& window) {
    StartEffect(state, kEffectFailureMosaic);
    window.SetEffectInterval(kFailureIntervalMs);
    window.EnableEffectTimer();
    window.DisableGiveUp();
}

namespace {

// Only the two counters decide; the grid is never counted.
void DecideStage(GameState& state, GameWindowPort& window) {
    if (state.TargetsLeft < 1) {
        StartEffect(state, kEffectClearWipe);
        // The interval is already the play interval: every effect returns it there when it ends.
        window.EnableEffectTimer();
        // Only a long custom run gets near the top of the 16 bits; there the score stays.
        const int score = state.Score + state.MoveLimit - state.MovesUsed;
        state.Score = static_cast<std::int16_t>(
            std::min<int>(score, std::numeric_limits<std::int16_t>::max()));
    } else if (state.MovesUsed >= state.MoveLimit) {
        StartFailure(state, window);
    }
}

void MoveChosenPiece(GameState& state, GameWindowPort& window, std::int16_t column,
                     std::int16_t row) {
    CellCode& destination = state.PlayGrid.at(column, row);
    const bool usesUpGoal = destination == Target;
    // A piece that lands on a goal square is used up together with it.
    destination = usesUpGoal ? TargetTrace : state.SelCode;
    state.PlayGrid.at(state.SelCol, state.SelRow) = Floor;
    state.MarkGrid.at(column, row) = kMarkNone;
    ClearMarks(state, window);
    window.DrawBoard();
    if (usesUpGoal) --state.TargetsLeft;
    ++state.MovesUsed;
    state.InputMode = kInputChoosePiece;
    DecideStage(state, window);
}

}  // namespace

void HandleBoardClick(GameState& state, GameWindowPort& window, int button, std::int16_t column,
                      std::int16_t row) {
    const CellCode pressed = state.PlayGrid.at(column, row);
    if (state.InputMode == kInputLocked) {
        // Locked: nothing but the counters below.
    } else if (state.InputMode == kInputChoosePiece && button == kLeftButton &&
               HoldsPiece(pressed)) {
        MarkReachable(state, window, PieceKind(pressed), column, row);
        state.SelCol = column;
        state.SelRow = row;
        state.SelCode = pressed;
        state.InputMode = kInputPieceChosen;
    } else if (state.InputMode == kInputPieceChosen && button == kLeftButton &&
               state.MarkGrid.at(column, row) == kMarkReachable) {
        MoveChosenPiece(state, window, column, row);
    } else {
        ClearMarks(state, window);
        state.InputMode = kInputChoosePiece;
    }
    window.ShowCounters();
}

}  // namespace tessary
