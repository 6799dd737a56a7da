// Applying a move through the play rules, taking it back, and the stage's history of both.
#include "move_history.h"

#include "contract.h"
#include "move_patterns.h"
#include "play_rules.h"

namespace tessary {
namespace {

// A board coordinate (column or row, 0..9) as the play grid's, which has a margin around it.
constexpr std::int16_t GridCoordinate(std::int16_t boardCoordinate) {
    return static_cast<std::int16_t>(kBoardFirst + boardCoordinate);
}

// Only the input mode says so, as for the play rules: a stage set up after an advance keeps the
// EffectState of the advance until the next effect starts, and is in play all the same.
bool InPlay(const GameState& state) { return state.InputMode != kInputLocked; }

void Press(GameState& state, GameWindowPort& window, MoveHistory* history, int button,
           std::int16_t column, std::int16_t row) {
    if (history) {
        history->Press(state, window, button, column, row);
    } else {
        HandleBoardClick(state, window, button, column, row);
    }
}

}  // namespace

bool ApplyMove(GameState& state, GameWindowPort& window, const BoardMove& move,
               MoveHistory* history) {
    if (!InPlay(state) || !OnBoard(move.fromColumn, move.fromRow) ||
        !OnBoard(move.toColumn, move.toRow))
        return false;
    const std::int16_t fromColumn = GridCoordinate(move.fromColumn);
    const std::int16_t fromRow = GridCoordinate(move.fromRow);
    const std::int16_t toColumn = GridCoordinate(move.toColumn);
    const std::int16_t toRow = GridCoordinate(move.toRow);
    if (state.InputMode == kInputPieceChosen)
        Press(state, window, history, kRightButton, fromColumn, fromRow);
    if (!HoldsPiece(state.PlayGrid.at(fromColumn, fromRow))) return false;
    Press(state, window, history, kLeftButton, fromColumn, fromRow);
    if (state.MarkGrid.at(toColumn, toRow) != kMarkReachable) {
        Press(state, window, history, kRightButton, toColumn, toRow);
        return false;
    }
    Press(state, window, history, kLeftButton, toColumn, toRow);
    return true;
}

void TakeBackMove(GameState& state, GameWindowPort& window, const PlayedMove& played) {
    TESSARY_PRECONDITION(state.InputMode != kInputLocked);
    state.PlayGrid.at(GridCoordinate(played.move.fromColumn), GridCoordinate(played.move.fromRow)) =
        played.piece;
    state.PlayGrid.at(GridCoordinate(played.move.toColumn), GridCoordinate(played.move.toRow)) =
        played.landedOn;
    state.MarkGrid = played.markGrid;
    state.MovesUsed = played.movesUsed;
    state.TargetsLeft = played.targetsLeft;
    state.InputMode = kInputChoosePiece;
    window.DrawBoard();
    window.ShowCounters();
}

void MoveHistory::Reset(std::size_t moves) {
    moves_.clear();
    moves_.reserve(moves);
    played_ = 0;
}

void MoveHistory::Press(GameState& state, GameWindowPort& window, int button, std::int16_t column,
                        std::int16_t row) {
    TESSARY_PRECONDITION(column >= kBoardFirst && column <= kBoardLast && row >= kBoardFirst &&
                         row <= kBoardLast);
    // Any press with no piece chosen may be the one that chooses: keep the marks it may rewrite.
    if (state.InputMode == kInputChoosePiece) marksBeforeChoice_ = state.MarkGrid;
    PlayedMove played;
    played.move = {static_cast<std::int16_t>(state.SelCol - kBoardFirst),
                   static_cast<std::int16_t>(state.SelRow - kBoardFirst),
                   static_cast<std::int16_t>(column - kBoardFirst),
                   static_cast<std::int16_t>(row - kBoardFirst)};
    played.piece = state.SelCode;
    played.landedOn = state.PlayGrid.at(column, row);
    played.movesUsed = state.MovesUsed;
    played.targetsLeft = state.TargetsLeft;

    HandleBoardClick(state, window, button, column, row);
    // Only a move counts one; the choice before it left SelCol, SelRow and SelCode as read.
    if (state.MovesUsed == played.movesUsed) return;
    played.markGrid = marksBeforeChoice_;
    if (played_ < moves_.size() && moves_[played_].move == played.move) {
        moves_[played_++] = played;
        return;
    }
    moves_.resize(played_);
    moves_.push_back(played);
    ++played_;
}

bool MoveHistory::CanUndo(const GameState& state) const { return played_ > 0 && InPlay(state); }

bool MoveHistory::Undo(GameState& state, GameWindowPort& window) {
    if (!CanUndo(state)) return false;
    if (state.InputMode == kInputPieceChosen) {
        ClearMarks(state, window);
        state.InputMode = kInputChoosePiece;
    }
    TakeBackMove(state, window, moves_[--played_]);
    return true;
}

bool MoveHistory::CanRedo(const GameState& state) const {
    return played_ < moves_.size() && InPlay(state);
}

bool MoveHistory::Redo(GameState& state, GameWindowPort& window) {
    if (!CanRedo(state)) return false;
    return ApplyMove(state, window, moves_[played_].move, this);
}

}  // namespace tessary
