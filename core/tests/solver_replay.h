// Boards written as rows of text, and a solver's move list played press by press through the
// real play rules: what the solver's and the generator's tests check answers with.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "move_patterns.h"
#include "play_rules.h"
#include "problem_file.h"
#include "solver.h"

namespace tessary {

// A board written as in a problem file: ten rows of "0".."9"/"a", missing rows and squares Hole.
inline BoardCells BoardOf(std::initializer_list<std::string_view> rows) {
    BoardCells board;
    board.cells.fill(Hole);
    int row = 0;
    for (std::string_view text : rows) {
        for (int column = 0; column < 10 && column < static_cast<int>(text.size()); ++column)
            board.at(column, row) = text[column] == 'a' ? StarPiece : text[column] - '0';
        ++row;
    }
    return board;
}

// Plays `moves` press by press through HandleBoardClick from a state set up for play, and
// checks that the stage is decided by the last move and cleared by it, not before.
inline void ExpectClearsExactly(GameState state, const std::vector<SolverMove>& moves) {
    GameWindowPort window;
    state.InputMode = 1;
    state.MovesUsed = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const SolverMove& move = moves[i];
        SCOPED_TRACE("move " + std::to_string(i + 1));
        const auto fromColumn = static_cast<std::int16_t>(kBoardFirst + move.fromColumn);
        const auto fromRow = static_cast<std::int16_t>(kBoardFirst + move.fromRow);
        const auto toColumn = static_cast<std::int16_t>(kBoardFirst + move.toColumn);
        const auto toRow = static_cast<std::int16_t>(kBoardFirst + move.toRow);
        ASSERT_EQ(state.PlayGrid.at(fromColumn, fromRow), move.piece);
        ASSERT_EQ(state.PlayGrid.at(toColumn, toRow) == Target, move.usesUpTarget);
        HandleBoardClick(state, window, kLeftButton, fromColumn, fromRow);
        ASSERT_EQ(state.InputMode, 2);
        ASSERT_EQ(state.MarkGrid.at(toColumn, toRow), 1) << "not a jump the rules allow";
        HandleBoardClick(state, window, kLeftButton, toColumn, toRow);
        if (i + 1 < moves.size()) {
            ASSERT_EQ(state.EffectState, 0) << "decided too early";
        }
    }
    EXPECT_EQ(state.EffectState, 1) << "the last move does not clear the stage";
    EXPECT_EQ(state.MovesUsed, static_cast<std::int16_t>(moves.size()));
}

inline GameState PlayStateOf(const BoardCells& board, int targetsLeft, int moveLimit) {
    BuildMovePatterns();
    GameState state;
    state.PlayGrid.Fill(Hole);
    state.MarkGrid.Fill(3);
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column)
            state.PlayGrid.at(kBoardFirst + column, kBoardFirst + row) = board.at(column, row);
    }
    state.TargetsLeft = static_cast<std::int16_t>(targetsLeft);
    state.MoveLimit = static_cast<std::int16_t>(moveLimit);
    return state;
}

}  // namespace tessary
