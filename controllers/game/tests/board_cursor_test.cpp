// The game's keyboard cursor through a recording window: steps, presses, when it shows, what the
// help panel and the accessible values say.
#include "board_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell_codes.h"
#include "game_controller.h"
#include "help_texts.h"
#include "play_rules.h"
#include "recorded_game.h"
#include "recording_view.h"
#include "synthetic_pictures.h"

namespace tessary {
namespace {

using testing::RecordingView;

class KeyboardRun : public ::testing::Test, protected testing::RecordedGame {
protected:
    KeyboardRun() {
        view.files["tessary.yen"] = " 1234 \r\n 0 \r\n";
        EXPECT_TRUE(game.OpenGame());
    }
    void Keys(std::initializer_list<CursorKey> keys) {
        for (const CursorKey key : keys) game.BoardKey(key);
    }
    GridCell At() const { return game.cursor().cell(); }
    std::string Explanation(int column, int row) const {
        return std::string(
            ExplanationOf(game.state().PlayGrid.at(column, row), game.state().StageHint));
    }
    // The wipe and pause after a clear, tick by tick until the timer stops, with the frame the
    // window was told of.
    std::vector<std::optional<GridCell>> TicksToNextStage() {
        std::vector<std::optional<GridCell>> frames;
        while (view.timerEnabled) {
            game.EffectTick();
            frames.push_back(view.cursor);
        }
        return frames;
    }
};

using enum CursorKey;

TEST(BoardCursorModel, StepsStopAtTheEdgesAndTheFirstKeyOnlyShows) {
    struct Case {
        const char* name;
        std::vector<CursorKey> keys;
        GridCell expected;
    };
    const std::vector<Case> cases = {
        {"first key shows the centre", {Left}, {15, 15}},
        {"first press only shows", {Press, Up}, {15, 14}},
        {"one square a key", {Up, Up, Up, Right, Right}, {17, 13}},
        {"left edge", {Left, Left, Left, Left, Left, Left, Left, Left}, {10, 15}},
        {"top edge, no wrap", {Up, Up, Up, Up, Up, Up, Up, Up, Up, Down}, {15, 11}},
        {"bottom right corner",
         {Down, Down, Down, Down, Down, Down, Right, Right, Right, Right, Right, Right},
         {19, 19}},
    };
    for (const Case& c : cases) {
        BoardCursor cursor(10, 19);
        EXPECT_FALSE(cursor.shown());
        bool acted = false;
        for (const CursorKey key : c.keys) acted = cursor.Apply(key) || acted;
        EXPECT_TRUE(cursor.shown()) << c.name;
        EXPECT_EQ(cursor.cell(), c.expected) << c.name;
        EXPECT_FALSE(acted) << c.name;
    }
    BoardCursor cursor(0, 9);
    EXPECT_EQ(cursor.cell(), (GridCell{5, 5}));
    cursor.Apply(Up);
    EXPECT_TRUE(cursor.Apply(Press));
    EXPECT_TRUE(cursor.Apply(Cancel));
    EXPECT_EQ(cursor.PlaceText(), "左から 6 列目、上から 6 行目");
    cursor.Hide();
    EXPECT_FALSE(cursor.Apply(Press)) << "a key on a hidden cursor only shows it";
}

TEST_F(KeyboardRun, KeysDoNothingWhileTheBoardIsLocked) {
    // Before the first stage the board is locked, as it is for a press.
    Keys({Up, Press, Up});
    EXPECT_FALSE(game.cursor().shown());
    EXPECT_EQ(view.cursorChanges, 0);
    EXPECT_EQ(game.state().InputMode, kInputLocked);

    game.StartRun();
    Keys({Up, Press});  // shows, then chooses the red piece at the centre
    ASSERT_EQ(game.state().InputMode, kInputPieceChosen);
    Keys({Up, Press, Press, Up, Press, Press, Up, Press, Press, Up, Press});
    ASSERT_EQ(game.state().EffectState, kEffectClearWipe);
    const GridCell before = At();
    const GameState state = game.state();
    // Locked by the wipe: no step, no press, no help text.
    const std::string help = view.helpText;
    Keys({Down, Down, Press, Cancel});
    EXPECT_EQ(At(), before);
    EXPECT_EQ(game.state().MovesUsed, state.MovesUsed);
    EXPECT_EQ(game.state().PlayGrid, state.PlayGrid);
    EXPECT_EQ(view.helpText, help);
}

TEST_F(KeyboardRun, PressAndCancelAreTheMouseButtonsOnTheCursorsSquare) {
    game.StartRun();
    Keys({Right, Press});
    EXPECT_EQ(game.state().InputMode, kInputPieceChosen);
    EXPECT_EQ(game.state().SelCol, 15);
    EXPECT_EQ(game.state().SelRow, 15);
    EXPECT_EQ(game.state().MarkGrid.at(15, 14), kMarkReachable);
    Keys({Cancel});
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece);
    EXPECT_EQ(game.state().MarkGrid.at(15, 14), kMarkNone);
    // A press on a square the piece cannot reach cancels as a left click there does.
    Keys({Press, Up, Up, Press});
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece);
    EXPECT_EQ(game.state().MovesUsed, 0);
    Keys({Down, Down, Press, Up, Press});
    EXPECT_EQ(game.state().PlayGrid.at(15, 14), RedPiece);
    EXPECT_EQ(game.state().MovesUsed, 1);
    EXPECT_EQ(view.movesUsedText, "1");
    EXPECT_EQ(view.counterValue, "1 手目 / 制限 6 手");
}

TEST_F(KeyboardRun, TheHelpPanelExplainsTheCursorsSquareWhileAPieceIsChosen) {
    game.StartRun();
    Keys({Up});
    EXPECT_EQ(view.helpText, Explanation(15, 15));
    Keys({Up, Up, Up, Up});
    EXPECT_EQ(view.helpText, Explanation(15, 11));
    EXPECT_EQ(view.helpText, std::string(ExplanationOf(Target, "")));
    Keys({Left});
    EXPECT_EQ(view.helpText, std::string(game.state().StageHint));
    // With a piece chosen the panel keeps its text, as it does for the pointer.
    Keys({Right, Down, Down, Down, Down, Press, Left});
    EXPECT_EQ(game.state().InputMode, kInputPieceChosen);
    EXPECT_EQ(view.helpText, std::string(ExplanationOf(RedPiece, "")));
}

TEST_F(KeyboardRun, TheFrameShowsFromTheFirstKeyUntilThePointerMovesAndNeverOnALockedBoard) {
    game.StartRun();
    EXPECT_EQ(view.cursor, std::nullopt);
    EXPECT_EQ(view.cursorChanges, 0) << "no key yet: the window hears nothing of a cursor";
    Keys({Down});
    EXPECT_EQ(view.cursor, (GridCell{15, 15}));
    Keys({Left});
    EXPECT_EQ(view.cursor, (GridCell{14, 15}));
    // A press leaves it; a pointer move over the board hides it, also while a piece is chosen.
    game.BoardPress(kLeftButton, 5 * 40 + 20, 5 * 40 + 20);
    EXPECT_EQ(view.cursor, (GridCell{14, 15}));
    game.ExplainCell(100, 100);
    EXPECT_EQ(view.cursor, std::nullopt);
    EXPECT_FALSE(game.cursor().shown());
    // Back on the keyboard: where it was, not moved by the key that shows it.
    Keys({Up});
    EXPECT_EQ(view.cursor, (GridCell{14, 15}));

    Keys({Cancel, Right, Press, Up, Press, Press, Up, Press, Press, Up, Press, Press, Up, Press});
    ASSERT_EQ(game.state().EffectState, kEffectClearWipe);
    EXPECT_EQ(view.cursor, std::nullopt) << "the wipe starts without the frame";
    const std::vector<std::optional<GridCell>> frames = TicksToNextStage();
    ASSERT_EQ(frames.size(), 8u);
    for (std::size_t tick = 0; tick < frames.size(); ++tick)
        EXPECT_EQ(frames[tick], std::nullopt) << "effect tick " << tick + 1;
    // A new stage starts as the first did: the square the keyboard left may be a hole here.
    EXPECT_FALSE(game.cursor().shown());
    Keys({Left});
    EXPECT_EQ(view.cursor, (GridCell{15, 15}));

    game.GiveUp();
    EXPECT_EQ(view.cursor, std::nullopt);
    while (game.state().EffectState != kEffectIdle) {
        game.EffectTick();
        EXPECT_EQ(view.cursor, std::nullopt);
    }
    Keys({Up});
    EXPECT_EQ(view.cursor, std::nullopt) << "the finale leaves the board locked";
}

TEST_F(KeyboardRun, TheBoardsValueNamesTheCursorsSquareAndWhatStandsOnIt) {
    ASSERT_FALSE(view.boardValues.empty());
    EXPECT_EQ(view.boardValues.back(), "左から 6 列目、上から 6 行目");
    game.StartRun();
    EXPECT_EQ(view.boardValues.back(),
              "左から 6 列目、上から 6 行目：" + std::string(ExplanationOf(RedPiece, "")));
    Keys({Up, Press});
    EXPECT_EQ(view.boardValues.back(), "左から 6 列目、上から 6 行目、選んだブロック：" +
                                           std::string(ExplanationOf(RedPiece, "")));
    Keys({Up});
    EXPECT_EQ(view.boardValues.back(), "左から 6 列目、上から 5 行目、移動できるマス：" +
                                           std::string(game.state().StageHint));
    const std::size_t told = view.boardValues.size();
    Keys({Up, Down});  // away and back: told twice, and nothing when nothing changed
    EXPECT_EQ(view.boardValues.size(), told + 2);
    game.BoardPress(kMiddleButton, -50, -50);
    EXPECT_EQ(view.boardValues.size(), told + 2);
    // A move changes what stands on the square without moving the cursor.
    Keys({Press});
    EXPECT_EQ(view.boardValues.back(),
              "左から 6 列目、上から 5 行目：" + std::string(ExplanationOf(RedPiece, "")));
    EXPECT_EQ(view.counterValue, "1 手目 / 制限 6 手");
}

}  // namespace
}  // namespace tessary
