// Moves in their written form, applied through the play rules and taken back exactly.
#include "move_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_move.h"
#include "move_patterns.h"
#include "play_position.h"
#include "play_rules.h"
#include "solver.h"
#include "solver_replay.h"
#include "stage_catalogue.h"

namespace tessary {
namespace {

TEST(MoveNotation, EveryMoveReadsBackAsWritten) {
    for (int from = 0; from < 100; ++from) {
        for (int to = 0; to < 100; ++to) {
            const BoardMove move{
                static_cast<std::int16_t>(from % 10), static_cast<std::int16_t>(from / 10),
                static_cast<std::int16_t>(to % 10), static_cast<std::int16_t>(to / 10)};
            ASSERT_EQ(ParseMove(FormatMove(move)), move) << FormatMove(move);
        }
    }
    EXPECT_EQ(FormatMove({5, 7, 5, 6}), "(5,7) -> (5,6)");
}

TEST(MoveNotation, ReadsTheSolversLinesAndRefusesWhatIsNoMove) {
    struct Case {
        std::string text;
        std::optional<BoardMove> move;
    };
    const std::vector<Case> cases = {
        {"(5,7) -> (5,6)", BoardMove{5, 7, 5, 6}},
        {"   1. 赤いコマ (5,7) -> (5,6)  目的地に入って消える (残り 2)", BoardMove{5, 7, 5, 6}},
        {"( 0 , 9 )->( 9 ,0 )", BoardMove{0, 9, 9, 0}},
        {"(0,9)\t->\t(9,0)", BoardMove{0, 9, 9, 0}},
        {"", std::nullopt},
        {"5,7 -> 5,6", std::nullopt},
        {"(5,7) (5,6)", std::nullopt},
        {"(5,7) => (5,6)", std::nullopt},
        {"(10,7) -> (5,6)", std::nullopt},
        {"(5,7) -> (5,-1)", std::nullopt},
        {"(5,7) -> (5,6", std::nullopt},
        {"(5 7) -> (5,6)", std::nullopt},
        {"(a,7) -> (5,6)", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseMove(c.text), c.move) << c.text;
}

using PlaySnapshot = testing::PlayPosition;

class BuiltInStageHistory : public ::testing::TestWithParam<int> {
protected:
    // The stage set up for play, and the solver's answer from its start.
    SolveResult SetUpAndSolve() {
        BuildStageTable();
        BuildMovePatterns();
        SetUpStage(state, window, static_cast<std::int16_t>(GetParam()));
        state.InputMode = kInputChoosePiece;
        return SolveBoard(BoardOfPlayGrid(state.PlayGrid), state.TargetsLeft);
    }

    GameWindowPort window;
    GameState state;
};

// Forwards through the solver's moves, back to the start one undo at a time, and forwards
// again by redo: every step equals the state that move left, and the last move clears.
TEST_P(BuiltInStageHistory, UndoAndRedoRestoreEveryStepExactly) {
    const SolveResult solved = SetUpAndSolve();
    ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
    // A choice cancelled before the first move rewrites marks around the piece: undo must bring
    // back exactly those, not the stage's fresh grid.
    const SolverMove& first = solved.solution.front();
    HandleBoardClick(state, window, kLeftButton, kBoardFirst + first.fromColumn,
                     kBoardFirst + first.fromRow);
    HandleBoardClick(state, window, kRightButton, kBoardFirst, kBoardFirst);

    MoveHistory history;
    history.Reset(static_cast<std::size_t>(state.MoveLimit));
    std::vector<PlaySnapshot> steps{PlaySnapshot(state)};
    for (const SolverMove& move : solved.solution) {
        ASSERT_TRUE(ApplyMove(state, window, MoveOf(move), &history)) << FormatMove(MoveOf(move));
        steps.emplace_back(state);
    }
    ASSERT_EQ(state.EffectState, kEffectClearWipe);
    EXPECT_FALSE(history.CanUndo(state)) << "a cleared stage has nothing to take back";

    // Undo from the state before the last move: the clear has started the effects otherwise.
    state = GameState{};
    SetUpStage(state, window, static_cast<std::int16_t>(GetParam()));
    state.InputMode = kInputChoosePiece;
    state.MarkGrid = steps.front().markGrid;
    history.Reset(static_cast<std::size_t>(state.MoveLimit));
    for (std::size_t i = 0; i + 1 < solved.solution.size(); ++i)
        ASSERT_TRUE(ApplyMove(state, window, MoveOf(solved.solution[i]), &history));
    for (std::size_t i = solved.solution.size() - 1; i-- > 0;) {
        ASSERT_TRUE(history.Undo(state, window));
        ASSERT_EQ(PlaySnapshot(state), steps[i]) << "after taking back move " << i + 1;
    }
    EXPECT_FALSE(history.Undo(state, window));
    for (std::size_t i = 0; i + 1 < solved.solution.size(); ++i) {
        ASSERT_TRUE(history.Redo(state, window));
        ASSERT_EQ(PlaySnapshot(state), steps[i + 1]) << "after playing again move " << i + 1;
    }
    EXPECT_FALSE(history.CanRedo(state));
    ASSERT_TRUE(ApplyMove(state, window, MoveOf(solved.solution.back()), &history));
    EXPECT_EQ(state.EffectState, kEffectClearWipe);
    EXPECT_EQ(history.played().size(), solved.solution.size());
}

// The solution watched step by step: the position after k steps forward equals the position
// after the whole solution taken back to k, the clearing move and its locked board included, and
// any walk back and forth lands on the same positions.
TEST_P(BuiltInStageHistory, ASolutionWatchedForwardAndBackMeetsAtEveryStep) {
    const SolveResult solved = SetUpAndSolve();
    ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
    std::vector<BoardMove> moves;
    for (const SolverMove& move : solved.solution) moves.push_back(MoveOf(move));
    const std::size_t count = moves.size();
    MoveReplay replay(moves);

    std::vector<PlaySnapshot> forward{PlaySnapshot(state)};
    while (replay.Forward(state, window)) forward.emplace_back(state);
    ASSERT_EQ(forward.size(), count + 1) << "every move played";
    EXPECT_EQ(state.EffectState, kEffectClearWipe);
    EXPECT_EQ(state.InputMode, kInputLocked);
    EXPECT_GT(state.Score, 0) << "the clear counted as a move does";
    EXPECT_FALSE(replay.Forward(state, window)) << "nothing after the end";

    for (std::size_t k = count; k-- > 0;) {
        ASSERT_TRUE(replay.Back(state, window));
        ASSERT_EQ(replay.step(), k);
        ASSERT_EQ(PlaySnapshot(state), forward[k]) << "the whole solution taken back to " << k;
    }
    EXPECT_FALSE(replay.Back(state, window)) << "nothing before the start";

    // Two forward, one back, to the end and from there to the start the same way.
    for (std::size_t walked = 0; replay.step() < count; ++walked) {
        ASSERT_TRUE(replay.Forward(state, window));
        if (walked % 2 == 1 && replay.step() < count) {
            ASSERT_TRUE(replay.Back(state, window));
        }
        ASSERT_EQ(PlaySnapshot(state), forward[replay.step()]) << "at step " << replay.step();
    }
    for (std::size_t walked = 0; replay.step() > 0; ++walked) {
        ASSERT_TRUE(replay.Back(state, window));
        if (walked % 2 == 1 && replay.step() > 0) {
            ASSERT_TRUE(replay.Forward(state, window));
            ASSERT_TRUE(replay.Back(state, window));
            ASSERT_TRUE(replay.Back(state, window));
        }
        ASSERT_EQ(PlaySnapshot(state), forward[replay.step()]) << "at step " << replay.step();
    }
    EXPECT_EQ(replay.played().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AllStages, BuiltInStageHistory, ::testing::Range(1, 14));

// One red piece on open floor, a goal far off: room for moves that differ and moves that repeat.
GameState OpenBoard() {
    GameState state =
        PlayStateOf(BoardOf({"0000000000", "0400000000", "0000000000", "0000000001"}), 1, 20);
    state.InputMode = kInputChoosePiece;
    return state;
}

TEST(MoveHistory, ANewMoveDropsWhatWasTakenBackButTheSameMoveKeepsIt) {
    GameWindowPort window;
    GameState state = OpenBoard();
    const SolveResult solved = SolveBoard(BoardOfPlayGrid(state.PlayGrid), 1);
    ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
    ASSERT_GE(solved.solution.size(), 2u);
    const BoardMove first = MoveOf(solved.solution[0]);
    const BoardMove second = MoveOf(solved.solution[1]);
    MoveHistory history;
    history.Reset(20);
    ASSERT_TRUE(ApplyMove(state, window, first, &history));
    ASSERT_TRUE(ApplyMove(state, window, second, &history));
    ASSERT_TRUE(history.Undo(state, window));
    ASSERT_TRUE(history.Undo(state, window));

    // Played by hand again, the first move leaves the second ready to redo.
    ASSERT_TRUE(ApplyMove(state, window, first, &history));
    EXPECT_TRUE(history.CanRedo(state));
    ASSERT_TRUE(history.Undo(state, window));
    // Any other move drops it.
    const BoardMove other =
        first == BoardMove{1, 1, 1, 0} ? BoardMove{1, 1, 0, 1} : BoardMove{1, 1, 1, 0};
    ASSERT_TRUE(ApplyMove(state, window, other, &history)) << FormatMove(other);
    EXPECT_FALSE(history.CanRedo(state));
    EXPECT_EQ(history.played().size(), 1u);
    EXPECT_EQ(history.played().front().move, other);
}

TEST(MoveHistory, UndoCancelsAChosenPieceFirstAndIllegalMovesChangeNothing) {
    GameWindowPort window;
    GameState state = OpenBoard();
    MoveHistory history;
    history.Reset(20);
    const PlaySnapshot start(state);
    // Not a piece, not a jump of the piece, off the board: refused with the grids as they were.
    for (const BoardMove& refused :
         {BoardMove{0, 0, 1, 1}, BoardMove{1, 1, 9, 9}, BoardMove{1, 1, 1, 10}}) {
        EXPECT_FALSE(ApplyMove(state, window, refused, &history));
        EXPECT_EQ(state.PlayGrid, start.playGrid);
        EXPECT_EQ(state.MovesUsed, 0);
        EXPECT_EQ(state.InputMode, kInputChoosePiece);
    }
    EXPECT_FALSE(history.CanUndo(state));

    // The refused tries chose the piece and rewrote its marks: undo brings back these.
    const PlaySnapshot beforeMove(state);
    ASSERT_TRUE(ApplyMove(state, window, {1, 1, 1, 2}, &history));
    HandleBoardClick(state, window, kLeftButton, kBoardFirst + 1, kBoardFirst + 2);  // choose
    ASSERT_EQ(state.InputMode, kInputPieceChosen);
    ASSERT_TRUE(history.Undo(state, window));
    EXPECT_EQ(PlaySnapshot(state), beforeMove);

    state.InputMode = kInputLocked;
    EXPECT_FALSE(history.CanRedo(state)) << "a locked board takes no move";
    EXPECT_FALSE(ApplyMove(state, window, {1, 1, 1, 2}, &history));
}

TEST(MoveReplay, AMoveTheRulesRefuseStopsTheReplayThereAndChangesNothing) {
    GameWindowPort window;
    GameState state = OpenBoard();
    // The second move starts from a square the piece has left.
    MoveReplay replay({BoardMove{1, 1, 1, 2}, BoardMove{1, 1, 1, 0}});
    ASSERT_TRUE(replay.Forward(state, window));
    const PlaySnapshot after(state);
    EXPECT_FALSE(replay.Forward(state, window));
    EXPECT_EQ(PlaySnapshot(state), after);
    EXPECT_EQ(replay.step(), 1u);
    ASSERT_TRUE(replay.Back(state, window));
    EXPECT_EQ(PlaySnapshot(state).playGrid, OpenBoard().PlayGrid);
}

}  // namespace
}  // namespace tessary
