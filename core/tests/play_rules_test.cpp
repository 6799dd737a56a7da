// Stages played press by press through HandleBoardClick: moves, goals, verdicts and modes.
#include "play_rules.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "recording_window.h"
#include "stage_catalogue.h"

namespace tessary {
namespace {

using testing::Cell;
using testing::CellSet;
using testing::OpenBoard;
using testing::RecordingWindow;

// A stage set up as a run starts it: counters at zero, choosing a piece.
GameState StartedStage(std::int16_t stage, RecordingWindow& window) {
    BuildStageTable();
    BuildMovePatterns();
    GameState state;
    SetUpStage(state, window, stage);
    state.StageNo = stage;
    // Mode 1 is needed here: in mode 0 a press is locked, so the moves the tests play would change
    // nothing.
    state.InputMode = 1;
    return state;
}

// Plays one move as two left presses, the first choosing the piece and the second naming its
// destination, so InputMode must be 1 on entry. It checks nothing itself: an unreachable
// destination merely cancels the choice, and the caller notices only through the board or the
// counters.
void Move(GameState& state, RecordingWindow& window, Cell from, Cell to) {
    HandleBoardClick(state, window, kLeftButton, from.first, from.second);
    HandleBoardClick(state, window, kLeftButton, to.first, to.second);
}

// Counts by scanning the play grid rather than trusting a counter, so it also shows when a piece
// has left the board.
int PiecesOnBoard(const GameState& state) {
    int pieces = 0;
    for (std::int16_t column = kBoardFirst; column <= kBoardLast; ++column) {
        for (std::int16_t row = kBoardFirst; row <= kBoardLast; ++row) {
            pieces += HoldsPiece(state.PlayGrid.at(column, row)) ? 1 : 0;
        }
    }
    return pieces;
}

// Stage 1 has its red piece at (15, 15), its goal at (15, 11) and a limit of six moves.
TEST(PlayRules, TutorialOneIsClearedByFourMovesUp) {
    RecordingWindow window;
    GameState state = StartedStage(1, window);
    for (std::int16_t row = 15; row > 12; --row) {
        Move(state, window, {15, row}, {15, static_cast<std::int16_t>(row - 1)});
        // A move onto floor carries the piece and leaves floor behind.
        EXPECT_EQ(state.PlayGrid.at(15, row - 1), RedPiece);
        EXPECT_EQ(state.PlayGrid.at(15, row), Floor);
        EXPECT_EQ(state.InputMode, 1);
        EXPECT_EQ(state.EffectState, 0);
    }
    // The fourth move stays out of the loop because it lands on the goal, where the loop's checks
    // for a standing piece and an undecided stage no longer hold.
    Move(state, window, {15, 12}, {15, 11});

    // Covering a goal uses up both: the square turns into a trace and the piece is gone, which is
    // why no piece is left on the board.
    EXPECT_EQ(state.PlayGrid.at(15, 11), TargetTrace);
    EXPECT_EQ(PiecesOnBoard(state), 0);
    EXPECT_EQ(state.MovesUsed, 4);
    EXPECT_EQ(state.TargetsLeft, 0);
    // The score grows by the moves left over: 6 allowed - 4 used = 2.
    EXPECT_EQ(state.Score, 2);
    // A verdict locks the board with mode 0; EffectState then tells a clear (1) from a failure
    // (2).
    EXPECT_EQ(state.InputMode, 0);
    EXPECT_EQ(state.EffectState, 1);
    EXPECT_EQ(state.EffectX, 0);
    EXPECT_EQ(state.EffectY, 0);
    EXPECT_TRUE(window.timerEnabled);
    EXPECT_EQ(window.interval, kPlayIntervalMs);  // left alone by a clear
    EXPECT_TRUE(window.giveUpEnabled);
    EXPECT_TRUE(testing::CellsHolding(state.MarkGrid, 1).empty());
    EXPECT_TRUE(window.shownInverted.empty());
}

TEST(PlayRules, ClearingWithTheLastAllowedMoveIsAClearWorthNothing) {
    RecordingWindow window;
    GameState state = StartedStage(1, window);
    // Lowering the limit to four makes the last move meet both endings at once, goal covered and
    // moves used up. The clear has to win, otherwise EffectState would be 2.
    state.MoveLimit = 4;
    state.Score = 7;
    for (std::int16_t row = 15; row > 11; --row) {
        Move(state, window, {15, row}, {15, static_cast<std::int16_t>(row - 1)});
    }
    EXPECT_EQ(state.EffectState, 1);
    // The clear adds 4 - 4 = 0, so the earlier 7 must survive unchanged.
    EXPECT_EQ(state.Score, 7);
    EXPECT_TRUE(window.giveUpEnabled);
}

// A long custom run of quick stages reaches the top of the score's 16 bits: it stays there.
TEST(PlayRules, TheScoreStopsAtItsLargestValueInsteadOfTurningNegative) {
    // With 95 moves left over, 32760 would become 32855, past the 16-bit limit of 32767; the
    // second start value is already at that limit.
    for (const std::int16_t before : {std::int16_t{32760}, std::int16_t{32767}}) {
        RecordingWindow window;
        GameState state = StartedStage(1, window);
        state.MoveLimit = 99;
        state.Score = before;
        for (std::int16_t row = 15; row > 11; --row) {
            Move(state, window, {15, row}, {15, static_cast<std::int16_t>(row - 1)});
        }
        EXPECT_EQ(state.EffectState, 1);
        EXPECT_EQ(state.Score, 32767) << "from " << before;
    }
}

TEST(PlayRules, UsingUpTheMovesFailsTheStage) {
    RecordingWindow window;
    GameState state = StartedStage(1, window);
    for (int move = 0; move < 6; ++move) {
        // The piece shuttles between columns 15 and 16 of row 15, right on even moves and back on
        // odd ones, so it never nears the goal in row 11.
        const std::int16_t from = move % 2 == 0 ? 15 : 16;
        const std::int16_t to = move % 2 == 0 ? 16 : 15;
        // Checked before each move, so the first five must leave the stage undecided and only the
        // sixth may fail it.
        EXPECT_EQ(state.EffectState, 0) << "before move " << move + 1;
        Move(state, window, {from, 15}, {to, 15});
    }
    EXPECT_EQ(state.MovesUsed, 6);
    EXPECT_EQ(state.InputMode, 0);
    EXPECT_EQ(state.EffectState, 2);
    // Unlike a clear, a failure changes the timer interval and switches off giving up.
    EXPECT_EQ(window.interval, kFailureIntervalMs);
    EXPECT_TRUE(window.timerEnabled);
    EXPECT_FALSE(window.giveUpEnabled);
    EXPECT_EQ(state.Score, 0);
}

TEST(PlayRules, VerdictReadsTheCountersNotTheGrid) {
    {
        // More goals owed than the board holds: covering the only one does not clear.
        RecordingWindow window;
        GameState state = StartedStage(1, window);
        state.TargetsLeft = 2;
        // The goal is written straight into the grid without raising TargetsLeft, so covering it
        // takes the counter from 2 to 1 and the stage goes on.
        state.PlayGrid.at(15, 14) = Target;
        Move(state, window, {15, 15}, {15, 14});
        EXPECT_EQ(state.TargetsLeft, 1);
        EXPECT_EQ(state.EffectState, 0);
        EXPECT_EQ(state.InputMode, 1);
    }
    {
        // Nothing owed: any move clears, although a goal is still on the board.
        RecordingWindow window;
        GameState state = StartedStage(1, window);
        state.TargetsLeft = 0;
        Move(state, window, {15, 15}, {14, 15});
        EXPECT_EQ(state.EffectState, 1);
        // One move of six was used, so the clear is worth 5.
        EXPECT_EQ(state.Score, 5);
        EXPECT_EQ(state.PlayGrid.at(15, 11), Target);
    }
}

// One press and its expected outcome. The moved flag picks between the check for a played move and
// the check that the grid and move count stayed as they were.
struct PressCase {
    const char* name;
    std::uint8_t mode;  // mode before the press; 2 means the red piece at (15, 15) is chosen
    int button;
    Cell pressed;
    std::uint8_t expectedMode;
    bool moved;  // the red piece now stands on the pressed square
};

TEST(PlayRules, EachPressTakesTheFirstCaseThatApplies) {
    // Board: red at (15, 15), green at (17, 15), hole at (14, 15), floor elsewhere.
    const PressCase cases[] = {
        {"locked, left on a piece", 0, kLeftButton, {15, 15}, 0, false},
        {"locked, left on floor", 0, kLeftButton, {15, 14}, 0, false},
        {"choosing, left on a piece chooses it", 1, kLeftButton, {15, 15}, 2, false},
        {"choosing, right on a piece", 1, kRightButton, {15, 15}, 1, false},
        {"choosing, middle on a piece", 1, kMiddleButton, {15, 15}, 1, false},
        {"choosing, left on floor", 1, kLeftButton, {15, 14}, 1, false},
        {"chosen, left on a marked square moves", 2, kLeftButton, {15, 14}, 1, true},
        {"chosen, right on a marked square cancels", 2, kRightButton, {15, 14}, 1, false},
        {"chosen, left on the chosen piece cancels", 2, kLeftButton, {15, 15}, 1, false},
        {"chosen, left on another piece only cancels", 2, kLeftButton, {17, 15}, 1, false},
        {"chosen, left on a hole cancels", 2, kLeftButton, {14, 15}, 1, false},
        {"chosen, left on unreachable floor cancels", 2, kLeftButton, {12, 12}, 1, false},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState state = OpenBoard({{15, 15, RedPiece}, {17, 15, GreenPiece}, {14, 15, Hole}});
        // One goal stays owed and the limit is out of reach, so no verdict interferes. With
        // TargetsLeft at 0 the case that moves would clear the stage and end in mode 0 instead of
        // 1.
        state.MoveLimit = 6;
        state.TargetsLeft = 1;
        RecordingWindow window;
        state.InputMode = c.mode == 2 ? 1 : c.mode;
        // Mode 2 is reached by a real press instead of being assigned, because the choice also
        // fills the selection fields and marks the reachable squares that the next press depends
        // on.
        if (c.mode == 2) HandleBoardClick(state, window, kLeftButton, 15, 15);
        ASSERT_EQ(state.InputMode, c.mode);
        const Grid playBefore = state.PlayGrid;
        // Taken after the choosing press, so the count below covers the tested press alone.
        const int showsBefore = window.counterShows;

        HandleBoardClick(state, window, c.button, c.pressed.first, c.pressed.second);

        EXPECT_EQ(state.InputMode, c.expectedMode);
        // Every press in the table shows the counters exactly once, even one that is locked or
        // ignored.
        EXPECT_EQ(window.counterShows, showsBefore + 1);
        if (c.moved) {
            EXPECT_EQ(state.PlayGrid.at(c.pressed.first, c.pressed.second), RedPiece);
            EXPECT_EQ(state.MovesUsed, 1);
        } else {
            EXPECT_EQ(state.PlayGrid, playBefore);
            EXPECT_EQ(state.MovesUsed, 0);
        }
        if (c.expectedMode != 2) {
            // No square stays marked or shown inverted once a choice is over.
            EXPECT_TRUE(testing::CellsHolding(state.MarkGrid, 1).empty());
            EXPECT_TRUE(window.shownInverted.empty());
        }
    }
}

TEST(PlayRules, LockedPressChangesNothingButTheCounters) {
    RecordingWindow window;
    GameState state = StartedStage(5, window);
    state.InputMode = 0;
    // Both copies are taken after the lock is set, so any difference found below comes from the
    // press itself.
    const GameState before = state;
    const RecordingWindow windowBefore = window;
    HandleBoardClick(state, window, kLeftButton, 13, 17);  // a red piece of stage 5
    EXPECT_EQ(state.PlayGrid, before.PlayGrid);
    EXPECT_EQ(state.MarkGrid, before.MarkGrid);
    EXPECT_EQ(state.InputMode, 0);
    EXPECT_EQ(state.SelCode, before.SelCode);
    EXPECT_EQ(state.MovesUsed, before.MovesUsed);
    EXPECT_EQ(window.refreshes, windowBefore.refreshes);
    // The full list of inversions is checked, not the set of squares shown inverted, because
    // inverting a square twice would leave that set empty.
    EXPECT_TRUE(window.inversions.empty());
    EXPECT_EQ(window.counterShows, windowBefore.counterShows + 1);
}

// Two holes, a used-up goal and another piece block the four squares beside the red piece. The
// diagonal squares are still floor, so the absence of inversions also shows that red does not
// reach them.
TEST(PlayRules, APieceThatCanReachNothingIsStillChosen) {
    RecordingWindow window;
    GameState state = OpenBoard({{15, 15, RedPiece},
                                 {15, 14, Hole},
                                 {15, 16, Hole},
                                 {14, 15, TargetTrace},
                                 {16, 15, BluePiece}});
    state.InputMode = 1;
    HandleBoardClick(state, window, kLeftButton, 15, 15);
    EXPECT_EQ(state.InputMode, 2);
    EXPECT_EQ(state.SelCode, RedPiece);
    EXPECT_EQ(state.SelCol, 15);
    EXPECT_EQ(state.SelRow, 15);
    EXPECT_TRUE(window.inversions.empty());
    // Pressing the chosen piece again cancels the choice, so a piece with nowhere to go does not
    // trap the player in mode 2.
    HandleBoardClick(state, window, kLeftButton, 15, 15);
    EXPECT_EQ(state.InputMode, 1);
}

}  // namespace
}  // namespace tessary
