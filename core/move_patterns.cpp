// Building the jump table and marking or unmarking reachable squares.
#include "move_patterns.h"

namespace tessary {

MovePatternTable MovePatterns{};

void BuildMovePatterns() { MovePatterns = MakeMovePatterns(); }

void MarkReachable(GameState& state, GameWindowPort& window, std::int16_t kind, std::int16_t column,
                   std::int16_t row) {
    TESSARY_PRECONDITION(kind >= 1 && kind <= kPieceKindCount);
    TESSARY_PRECONDITION(column >= kBoardFirst && column <= kBoardLast && row >= kBoardFirst &&
                         row <= kBoardLast);
    // Column by column, as the window is scanned on screen; only the destination is looked at,
    // so every move is a jump over whatever lies between.
    for (int i = 0; i < kPatternSpan; ++i) {
        for (int j = 0; j < kPatternSpan; ++j) {
            const auto c = static_cast<std::int16_t>(column + i - kPatternReach);
            const auto r = static_cast<std::int16_t>(row + j - kPatternReach);
            state.MarkGrid.at(c, r) = kMarkNone;
            if (MovePatterns.at(i, j, kind) == 1 && MayLandOn(state.PlayGrid.at(c, r))) {
                window.InvertCell(c, r);
                state.MarkGrid.at(c, r) = kMarkReachable;
            }
        }
    }
    window.RefreshBoard();
}

void ClearMarks(GameState& state, GameWindowPort& window) {
    for (std::int16_t column = kBoardFirst; column <= kBoardLast; ++column) {
        for (std::int16_t row = kBoardFirst; row <= kBoardLast; ++row) {
            if (state.MarkGrid.at(column, row) == kMarkReachable) {
                window.InvertCell(column, row);
                state.MarkGrid.at(column, row) = kMarkNone;
            }
        }
    }
    window.RefreshBoard();
}

}  // namespace tessary
