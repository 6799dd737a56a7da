// The game's run flow through a recording window: whole runs tick by tick, pixels included.
#include "game_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "cell_codes.h"
#include "help_texts.h"
#include "play_rules.h"
#include "recorded_game.h"
#include "recording_view.h"
#include "stage_catalogue.h"
#include "synthetic_pictures.h"

namespace tessary {
namespace {

using testing::InWord;
using testing::RecordingView;
using testing::WordPixel;

// The key of the record in the recording window's files map. The tests store two numbers in it,
// each between spaces and ended by a line break: the first decides whether the start notice
// appears, and the second is the best score.
constexpr const char* kRecordName = "tessary.yen";

// Fixture for the controller tests. A test drives `game` by presses, keys and ticks, then reads
// the outcome from `game.state()`, from the board surface and from what `view` recorded. No real
// timer runs, so each effect step happens when the test asks for it and the picture can be
// compared between two ticks.
class GameRun : public ::testing::Test, protected testing::RecordedGame {
protected:
    // A non-zero first number keeps the start notice away, so tests can expect an empty message
    // list. The zero best score means that one point is enough for a new best.
    GameRun() { view.files[kRecordName] = " 1234 \r\n 0 \r\n"; }

    // ASSERT_TRUE returns from this helper and not from the test that called it. After a failed
    // opening the test body still runs on, with the failure recorded.
    void Open() { ASSERT_TRUE(game.OpenGame()); }

    // The centre pixel of a board cell.
    static double CentreOf(int cell) { return (cell - kBoardFirst) * kTileSize + 20.0; }
    // Turns grid coordinates into the pixel position the window would report. Grid column 15 is
    // the sixth board column, so its centre is (15 - 10) * 40 + 20 = 220. A press can choose a
    // piece, move the chosen one or cancel, depending on the button and the state.
    void Press(int column, int row, int button = kLeftButton) {
        game.BoardPress(button, CentreOf(column), CentreOf(row));
    }
    // A move takes two presses: the first chooses the piece and the second names its destination.
    // The first square must hold a piece and the state must be waiting for a choice.
    void Move(int fromColumn, int fromRow, int toColumn, int toRow) {
        Press(fromColumn, fromRow);
        Press(toColumn, toRow);
    }
    // Walks the red piece up column 15 from row 15 to the goal in row 11. That takes four of the
    // six allowed moves, and the last one starts the clear effect, so the board takes no further
    // moves until the ticks have run.
    void ClearStageOne() {
        for (int row = 15; row > 11; --row) Move(15, row, 15, row - 1);
    }
    // The green piece of stage 2 reaches the goal through the two stepping stones.
    void ClearStageTwo() {
        Move(15, 15, 14, 14);
        Move(14, 14, 15, 13);
        Move(15, 13, 16, 12);
        Move(16, 12, 15, 11);
    }
    // Runs effect steps as the window's timer would. The check before each step makes a test fail
    // if the controller has switched the timer off too early, since a real window would then
    // deliver no further tick.
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(view.timerEnabled) << "a tick arrived with the timer off";
            game.EffectTick();
        }
    }
    // Plays the wipe and the pause of a cleared stage that is not the last.
    void AdvanceAfterClear() { Tick(8); }

    // Coordinates are pixels of the whole board, counted from its top-left corner, and not those
    // of a square or of the effect picture.
    Rgb32 BoardAt(int x, int y) const { return game.board().pixel(x, y); }

    // Board pixel (50 + x, 100 + y) after composing mask pixel (x, y) over `before`.
    static Rgb32 Composed(const Surface& before, int x, int y, std::uint8_t tint) {
        // Only pixels inside the word's shape take the tint; the others must keep what `before`
        // held. `before` therefore has to be copied ahead of the first effect tick, or the
        // expected picture would already contain the effect.
        return InWord(x, y) ? WordPixel(x, y, tint) : before.pixel(50 + x, 100 + y);
    }
};

TEST_F(GameRun, OpeningLeavesOnlyStartEndAndEditorEnabled) {
    Open();
    EXPECT_EQ(view.caption, "Tessary");
    EXPECT_TRUE(view.enabled(MenuItem::Start));
    EXPECT_FALSE(view.enabled(MenuItem::Continue));
    EXPECT_TRUE(view.enabled(MenuItem::End));
    EXPECT_FALSE(view.enabled(MenuItem::GiveUp));
    EXPECT_TRUE(view.enabled(MenuItem::Editor));
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_EQ(view.interval, kPlayIntervalMs);
    EXPECT_EQ(view.helpText, "Tessary\r\nVer 0.91\r\n \r\nVelmora\r\n");
    // InputMode 0 means the board takes no input; it becomes 1 once a run waits for a piece to be
    // chosen.
    EXPECT_EQ(game.state().InputMode, 0);
    EXPECT_EQ(game.state().EffectState, 0);
    EXPECT_EQ(game.state().StageNo, 0);
    // The start-up line sits in the top-left corner of the board and is refreshed onto it.
    ASSERT_EQ(view.printed.size(), 1u);
    EXPECT_EQ(view.printed[0], "β版ではメニューバーのサブよりエディタを起動することが可能です。\n");
    EXPECT_EQ(view.printedAt, std::make_pair(0, 0));
    EXPECT_EQ(BoardAt(0, 0), RecordingView::kPrintMark);
    EXPECT_GE(view.refreshes, 1);
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(GameRun, ClearingStageOneLeadsToStageTwoTickByTick) {
    Open();
    game.StartRun();
    EXPECT_EQ(view.caption, "Tessary  - stage 1 / 0 point -");
    EXPECT_FALSE(view.enabled(MenuItem::Start));
    EXPECT_TRUE(view.enabled(MenuItem::GiveUp));
    // Start drew stage 1 over the start-up line.
    EXPECT_EQ(BoardAt(0, 0), testing::AtlasPixel(0, 0));

    ClearStageOne();
    // The clearing move itself starts the effect and adds the points. The caption still shows 0
    // points below, because it is rewritten when the next stage loads.
    EXPECT_EQ(game.state().EffectState, 1);
    EXPECT_EQ(game.state().Score, 2);
    EXPECT_TRUE(view.timerEnabled);
    EXPECT_EQ(view.interval, kPlayIntervalMs);
    EXPECT_EQ(view.movesUsedText, "4");
    EXPECT_EQ(view.moveLimitText, "6");

    // The picture before any wipe tick. All six comparisons below use this one copy, so a column
    // drawn too early, or drawn wrongly and left so, is caught.
    const Surface stage = game.board();
    // Each tick composes every sixth column, starting one further right each time. After the tick
    // with k = 1, columns 0, 1, 6, 7, 12, 13 and so on carry the word, while column 2 still shows
    // the stage.
    for (int k = 0; k < 6; ++k) {
        const int refreshes = view.refreshes;
        Tick();
        EXPECT_EQ(view.refreshes, refreshes + 1);
        // Column x has been composed once the tick with EffectX = x mod 6 has run.
        int wrong = 0;
        for (int x = 0; x < kEffectWidth; ++x) {
            const bool composed = x % 6 <= k;
            for (int y = 0; y < kEffectHalfHeight; ++y) {
                const Rgb32 expected = composed ? Composed(stage, x, y, testing::kGoodTint)
                                                : stage.pixel(50 + x, 100 + y);
                // Mismatches are counted and checked once per tick, which gives one readable
                // failure in place of one for each wrong pixel.
                wrong += BoardAt(50 + x, 100 + y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "after wipe tick " << k + 1;
        EXPECT_EQ(game.state().EffectState, 1);
    }
    // The seventh tick composes the same columns again, and column 300 lies past the picture.
    const Surface word = game.board();
    Tick();
    EXPECT_EQ(game.board(), word);
    // State 3 is the pause before the next stage. The timer stays on with a different interval, so
    // one more tick ends the pause.
    EXPECT_EQ(game.state().EffectState, 3);
    EXPECT_EQ(view.interval, kAdvancePauseMs);
    EXPECT_TRUE(view.timerEnabled);
    EXPECT_EQ(view.caption, "Tessary  - stage 1 / 0 point -");

    Tick();
    EXPECT_EQ(view.caption, "Tessary  - stage 2 / 2 point -");
    // The eighth tick loads stage 2 and resets what belongs to a stage, the move count and the
    // input mode, while the score is carried over. The timer stops because the game now waits for
    // the player.
    EXPECT_EQ(game.state().StageNo, 2);
    EXPECT_EQ(game.state().MovesUsed, 0);
    EXPECT_EQ(game.state().InputMode, 1);
    EXPECT_EQ(game.state().MoveLimit, 6);
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_EQ(view.interval, kPlayIntervalMs);
    EXPECT_TRUE(view.enabled(MenuItem::GiveUp));
    EXPECT_EQ(view.movesUsedText, "0");
    // Stage 2 is on the board: a hole where stage 1 had floor, the green piece in the middle.
    EXPECT_EQ(BoardAt(0, 0), kBlack);
    // The centre square (15, 15) starts at pixel (200, 200), and the green piece's tile starts at
    // x = 160 in the atlas.
    EXPECT_EQ(BoardAt(5 * 40, 5 * 40), testing::AtlasPixel(160, 0));
}

// Every press on the board, by pointer or key, goes through the stage's history; a new stage
// starts it empty.
TEST_F(GameRun, TheHistoryHoldsTheStagesMovesInTheirWrittenForm) {
    Open();
    game.StartRun();
    Press(15, 15);
    Press(13, 13, kRightButton);  // a cancel is no move
    Move(15, 15, 15, 14);
    game.BoardKey(CursorKey::Up);  // shows the cursor on the centre square, (15, 15) in the grid
    game.BoardKey(CursorKey::Up);
    game.BoardKey(CursorKey::Press);  // chooses the piece on (15, 14)
    game.BoardKey(CursorKey::Up);
    game.BoardKey(CursorKey::Press);  // and moves it to (15, 13)
    std::vector<std::string> written;
    for (const PlayedMove& played : game.history().played())
        written.push_back(FormatMove(played.move));
    EXPECT_EQ(written, (std::vector<std::string>{"(5,5) -> (5,4)", "(5,4) -> (5,3)"}));

    // Two further moves bring the piece to the goal, the third and fourth of the stage. The
    // history is read again only after the wipe and pause, once stage 2 has loaded.
    Move(15, 13, 15, 12);
    Move(15, 12, 15, 11);
    AdvanceAfterClear();
    ASSERT_EQ(game.state().StageNo, 2);
    EXPECT_TRUE(game.history().played().empty());
}

TEST_F(GameRun, LosingEndsInTheFinaleAndTheFailureText) {
    Open();
    game.StartRun();
    // Three trips to the left and back make six moves, which is stage 1's limit, and the goal is
    // still open. The sixth move therefore loses the run.
    for (int i = 0; i < 3; ++i) {
        Move(15, 15, 14, 15);
        Move(14, 15, 15, 15);
    }
    EXPECT_EQ(game.state().EffectState, 2);
    EXPECT_EQ(view.interval, kFailureIntervalMs);
    EXPECT_TRUE(view.timerEnabled);
    // GiveUp goes off at once with the loss, before any effect tick, since the run has already
    // ended.
    EXPECT_FALSE(view.enabled(MenuItem::GiveUp));

    // Which blocks of the 20-pixel lattice each of the four mosaic ticks has added by then.
    const auto composedAfter = [](int tick, int x, int y) {
        const bool left = x % 20 < 10;
        const bool top = y % 20 < 10;
        switch (tick) {
            case 1:
                return left && top;
            case 2:
                return top;
            case 3:
                return top || left;
            default:
                return true;
        }
    };
    const Surface stage = game.board();
    for (int tick = 1; tick <= 4; ++tick) {
        Tick();
        int wrong = 0;
        for (int y = 0; y < kEffectHalfHeight; ++y) {
            for (int x = 0; x < kEffectWidth; ++x) {
                const Rgb32 expected = composedAfter(tick, x, y)
                                           ? Composed(stage, x, y, testing::kBadTint)
                                           : stage.pixel(50 + x, 100 + y);
                wrong += BoardAt(50 + x, 100 + y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "after mosaic tick " << tick;
        // The failure text is there from the first mosaic tick, although the best score is settled
        // only in the finale.
        EXPECT_EQ(view.helpText, "OUT....\r\n  Try again.");
    }
    // After four mosaic ticks the state is the pause before the finale, the same value the tests
    // elsewhere call kEffectFinale.
    EXPECT_EQ(game.state().EffectState, 4);
    EXPECT_EQ(view.interval, kAdvancePauseMs);

    const Surface before = game.board();
    // Pointing at the board during the effect leaves the failure text alone.
    game.ExplainCell(CentreOf(15), CentreOf(15));
    // The fifth tick draws the finale. The samples show that it does not cover everything: pixel
    // (0, 0) turns black, (1, 1) keeps its old colour and (2, 2) gets the next shade, until the
    // four pixels in the middle reach 100.
    Tick();
    EXPECT_EQ(BoardAt(0, 0), kBlack);
    EXPECT_EQ(BoardAt(1, 1), before.pixel(1, 1));
    EXPECT_EQ(BoardAt(2, 2), Rgb(1, 1, 1));
    EXPECT_EQ(BoardAt(397, 2), Rgb(1, 1, 1));
    EXPECT_EQ(BoardAt(3, 250), before.pixel(3, 250));
    for (const auto& [x, y] : {std::pair{199, 199}, {200, 200}, {199, 200}, {200, 199}})
        EXPECT_EQ(BoardAt(x, y), Rgb(100, 100, 100));
    EXPECT_EQ(view.helpText, "OUT....\r\n  Try again.");
    // The run scored nothing, and 0 does not beat the stored 0, so the help text gains no
    // best-score lines.
    EXPECT_EQ(game.state().HiScore, 0);
    EXPECT_EQ(game.state().EffectState, 0);
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_EQ(view.interval, kPlayIntervalMs);
    EXPECT_TRUE(view.enabled(MenuItem::Start));
    // Losing on stage 1 leaves Continue off, as it was at the start. A run that ends on stage 2
    // turns it on, as GiveUpAfterClear checks.
    EXPECT_FALSE(view.enabled(MenuItem::Continue));
    // The finale is not refreshed by itself: the window shows it when the tick returns.
    game.EffectTick();
    EXPECT_EQ(game.state().EffectState, 0);
}

// Giving up after some ticks of stage 2's clear effect: during the wipe, or in the pause.
class GiveUpAfterClear : public GameRun, public ::testing::WithParamInterface<int> {};

// Checks that giving up replaces a clear effect already under way and does not let it go on to
// stage 3. Whether the wipe was half drawn or already in its pause, the failure effect starts from
// its beginning and the run counts as ended on stage 2.
TEST_P(GiveUpAfterClear, EndsTheRunAtTheStageJustCleared) {
    Open();
    game.StartRun();
    ClearStageOne();
    AdvanceAfterClear();
    ClearStageTwo();
    ASSERT_EQ(game.state().Score, 4);
    Tick(GetParam());
    // Here the copy already contains part or all of the wipe, and that is what the OUT word has to
    // be composed over.
    const Surface before = game.board();

    game.GiveUp();
    EXPECT_FALSE(view.enabled(MenuItem::GiveUp));
    EXPECT_EQ(game.state().EffectState, 2);
    // The wipe had moved this column counter on. It must go back to 0, as the failure effect needs
    // its own full four ticks.
    EXPECT_EQ(game.state().EffectX, 0);
    EXPECT_EQ(view.interval, kFailureIntervalMs);
    Tick(4);
    // The OUT word lies over whatever the wipe had drawn; around it the board is untouched.
    EXPECT_EQ(BoardAt(50, 100), Composed(before, 0, 0, testing::kBadTint));
    EXPECT_EQ(BoardAt(51, 100), Composed(before, 1, 0, testing::kBadTint));
    EXPECT_EQ(BoardAt(20, 20), before.pixel(20, 20));
    Tick();
    EXPECT_EQ(game.state().StageNo, 2);
    // Both clears count, 2 + 2 = 4 points, and 4 beats the stored 0. The finale adds the new best
    // to the failure text.
    EXPECT_EQ(game.state().HiScore, 4);
    EXPECT_EQ(view.helpText, "OUT....\r\n  Try again.\r\nYou get Hiscore !\r\n 4 Pts.");
    EXPECT_TRUE(view.enabled(MenuItem::Start));
    EXPECT_TRUE(view.enabled(MenuItem::Continue));
    EXPECT_FALSE(view.timerEnabled);

    // Continue offers that stage again, from nothing.
    game.ContinueRun();
    EXPECT_EQ(view.caption, "Tessary  - continued -");
    EXPECT_FALSE(view.enabled(MenuItem::Continue));
    EXPECT_FALSE(view.enabled(MenuItem::Start));
    EXPECT_TRUE(view.enabled(MenuItem::GiveUp));
    EXPECT_EQ(game.state().StageNo, 2);
    EXPECT_EQ(game.state().Score, 0);
    EXPECT_EQ(game.state().MovesUsed, 0);
    EXPECT_EQ(game.state().InputMode, 1);
    EXPECT_EQ(game.state().PlayGrid.at(15, 15), GreenPiece);
}

// Two ticks stop within the six-tick wipe; seven reach the pause.
INSTANTIATE_TEST_SUITE_P(DuringWipeAndPause, GiveUpAfterClear, ::testing::Values(2, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 7 ? std::string("InThePause")
                                                    : std::string("DuringTheWipe");
                         });

class LastStage : public GameRun, public ::testing::WithParamInterface<bool> {};

// Plays the end of the last stage for both states of the Continue item, to show that finishing the
// game leaves that item as it found it.
TEST_P(LastStage, ClearingItShowsTheScoreBoxThenTheFinale) {
    const bool continueWasEnabled = GetParam();
    Open();
    view.menu[MenuItem::Continue] = continueWasEnabled;
    game.state().StageNo = 13;
    game.ContinueRun();
    // Set a second time because ContinueRun switches the item off. The first setting gives the
    // state before the run, this one the state the finale has to preserve.
    view.menu[MenuItem::Continue] = continueWasEnabled;
    ASSERT_EQ(game.state().PlayGrid.at(12, 12), StarPiece);
    // One goal left, one step away from a red piece: the real clearing move, worth 10 points.
    GameState& state = game.state();
    // Rewrites the loaded board so that one ordinary move clears the stage. The points then come
    // from the game's own rules, 47 + 10 = 57, and are not simply set by the test.
    state.TargetsLeft = 1;
    state.Score = 47;
    state.PlayGrid.at(14, 14) = RedPiece;
    state.PlayGrid.at(14, 13) = Target;
    Move(14, 14, 14, 13);
    ASSERT_EQ(state.EffectState, 1);
    ASSERT_EQ(state.Score, 57);

    // Seven ticks bring the wipe to its pause. The eighth finds no further stage and shows the
    // score box.
    Tick(7);
    Tick();
    ASSERT_EQ(view.messages.size(), 1u);
    const RecordingView::Message& box = view.messages[0];
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.title, "あなたのスコアは 57 でした。");
    EXPECT_EQ(box.text,
              "β版のステージはここまでです。\r\nぜひあなたの作ったステージを投稿してください！");
    // The recording view stores the caption and timer as they were while the box was open. The
    // timer has to be off then, or ticks could arrive behind the open box; it is back on
    // afterwards for the finale.
    EXPECT_EQ(box.caption, "Tessary  - stage 14 / 57 point -");
    EXPECT_FALSE(box.timerEnabled);
    // StageNo returns to 1 while the caption stays at stage 14, one past the stage just cleared,
    // right through the finale.
    EXPECT_EQ(state.StageNo, 1);
    EXPECT_EQ(state.InputMode, 0);
    EXPECT_EQ(state.EffectState, 4);
    EXPECT_EQ(view.interval, kFailureIntervalMs);
    EXPECT_TRUE(view.timerEnabled);
    EXPECT_FALSE(view.enabled(MenuItem::GiveUp));
    EXPECT_EQ(view.caption, "Tessary  - stage 14 / 57 point -");

    Tick();
    EXPECT_EQ(BoardAt(2, 2), Rgb(1, 1, 1));
    EXPECT_EQ(state.HiScore, 57);
    EXPECT_TRUE(view.enabled(MenuItem::Start));
    EXPECT_EQ(view.enabled(MenuItem::Continue), continueWasEnabled);
    EXPECT_EQ(view.caption, "Tessary  - stage 14 / 57 point -");
}

INSTANTIATE_TEST_SUITE_P(ContinueState, LastStage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ContinueEnabled")
                                               : std::string("ContinueDisabled");
                         });

// One run's end against a stored best: the best before, the score of the run, the best expected
// afterwards and the exact help text.
struct BestScoreCase {
    const char* name;
    std::int16_t hiScore;
    std::int16_t score;
    std::int16_t expectedHiScore;
    const char* expectedHelp;
};
// Test listings name each case rather than dumping its bytes, which differ from run to run.
void PrintTo(const BestScoreCase& c, std::ostream* out) { *out << c.name; }

class BestScore : public GameRun, public ::testing::WithParamInterface<BestScoreCase> {};

// Sets the score directly, gives up, and runs the four mosaic ticks and the finale. An equal score
// is not a new best, so the comparison has to be strict: 31 against 31 writes nothing and
// announces nothing.
TEST_P(BestScore, OnlyABeatenScoreIsTakenAndAnnounced) {
    const BestScoreCase& c = GetParam();
    view.files[kRecordName] = " 99 \r\n " + std::to_string(c.hiScore) + " \r\n";
    Open();
    game.StartRun();
    game.state().Score = c.score;
    game.GiveUp();
    Tick(5);
    EXPECT_EQ(game.state().HiScore, c.expectedHiScore);
    EXPECT_EQ(view.helpText, c.expectedHelp);
    // A new best is on disk at once, so a log-out before the close cannot lose it.
    const bool beaten = c.expectedHiScore != c.hiScore;
    EXPECT_EQ(view.writes.size(), beaten ? 1u : 0u);
    // Compares only what follows the first line break, because the first number is chosen anew
    // when the record is written. Without a new best this is still the text the test put there.
    EXPECT_EQ(view.files[kRecordName].substr(view.files[kRecordName].find('\n') + 1),
              " " + std::to_string(c.expectedHiScore) + " \r\n");
    // And it is what the next close writes.
    game.CloseGame();
    EXPECT_EQ(view.files[kRecordName].substr(view.files[kRecordName].find('\n') + 1),
              " " + std::to_string(c.expectedHiScore) + " \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Scores, BestScore,
    ::testing::Values(BestScoreCase{"Beaten", 20, 31, 31,
                                    "OUT....\r\n  Try again.\r\nYou get Hiscore !\r\n 31 Pts."},
                      BestScoreCase{"Equalled", 31, 31, 31, "OUT....\r\n  Try again."},
                      BestScoreCase{"NotBeaten", 40, 31, 40, "OUT....\r\n  Try again."}),
    [](const ::testing::TestParamInfo<BestScoreCase>& info) { return info.param.name; });

// The points in a run at which the game may be ended, used to pick the steps in SessionEnd.
enum class Moment {
    DuringTheScoreBox,
    DuringTheLastStagesWipe,
    InThePauseAfterGivingUp,
    DisplayLostDuringTheFailureMosaic,
    AfterAStageInTheMiddleOfARun,
};

struct SessionEndCase {
    const char* name;
    Moment moment;
    std::int16_t score;  // of the run when it ends
    std::int16_t expectedBest;
};
void PrintTo(const SessionEndCase& c, std::ostream* out) { *out << c.name; }

class SessionEnd : public GameRun, public ::testing::WithParamInterface<SessionEndCase> {
protected:
    // Stage 13 with its last goal one move from a red piece: the clearing move is worth 10.
    void ClearTheLastStage() {
        game.state().StageNo = 13;
        game.ContinueRun();
        GameState& state = game.state();
        state.TargetsLeft = 1;
        state.Score = static_cast<std::int16_t>(GetParam().score - 10);
        state.PlayGrid.at(14, 14) = RedPiece;
        state.PlayGrid.at(14, 13) = Target;
        Move(14, 14, 14, 13);
    }
    // Starts a run with the case's score and gives it up, which leaves the failure effect before
    // its first tick.
    void GiveUp() {
        game.StartRun();
        game.state().Score = GetParam().score;
        game.GiveUp();
    }
};

// Whatever ends the game once a run's score is known, the record holds the better of the old
// best and that score; a stage cleared in the middle of a run scores nothing yet.
TEST_P(SessionEnd, KeepsTheBestOfTheRecordAndTheEndedRun) {
    view.files[kRecordName] = " 99 \r\n 5 \r\n";
    Open();
    switch (GetParam().moment) {
        case Moment::DuringTheScoreBox:
            // The close happens inside the eighth tick, while the score box is still open. The
            // score must already count as final at that point, as the finale that would normally
            // take it has not run.
            view.whileBoxIsOpen = [this] { game.CloseGame(); };
            ClearTheLastStage();
            Tick(8);
            ASSERT_EQ(view.messages.size(), 1u);
            break;
        case Moment::DuringTheLastStagesWipe:
            ClearTheLastStage();
            // Three ticks stop halfway through the wipe. No stage follows this one, so the score
            // of 25 is already final and the close must keep it.
            Tick(3);
            game.CloseGame();
            break;
        case Moment::InThePauseAfterGivingUp:
            GiveUp();
            Tick(4);
            ASSERT_EQ(game.state().EffectState, kEffectFinale);
            game.CloseGame();
            break;
        case Moment::DisplayLostDuringTheFailureMosaic:
            GiveUp();
            Tick(1);
            // Saves through KeepRecord and not CloseGame, for a session that ends without a normal
            // close. One mosaic tick has run, so the finale has not yet taken the score.
            game.KeepRecord();
            break;
        case Moment::AfterAStageInTheMiddleOfARun:
            game.StartRun();
            // Stage 1 adds 2 points, so 23 becomes 25. The run could still go on after this pause,
            // and so the close keeps the old best of 5.
            game.state().Score = static_cast<std::int16_t>(GetParam().score - 2);
            ClearStageOne();
            Tick(7);
            game.CloseGame();
            break;
    }
    const std::string& bytes = view.files[kRecordName];
    EXPECT_EQ(bytes.substr(bytes.find('\n') + 1),
              " " + std::to_string(GetParam().expectedBest) + " \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SessionEnd,
    ::testing::Values(
        SessionEndCase{"DuringTheScoreBox", Moment::DuringTheScoreBox, 25, 25},
        SessionEndCase{"DuringTheLastStagesWipe", Moment::DuringTheLastStagesWipe, 25, 25},
        SessionEndCase{"InThePauseAfterGivingUp", Moment::InThePauseAfterGivingUp, 25, 25},
        SessionEndCase{"InThePauseWithALowerScore", Moment::InThePauseAfterGivingUp, 3, 5},
        SessionEndCase{"DisplayLostDuringTheFailureMosaic",
                       Moment::DisplayLostDuringTheFailureMosaic, 25, 25},
        SessionEndCase{"AfterAStageInTheMiddleOfARun", Moment::AfterAStageInTheMiddleOfARun, 25,
                       5}),
    [](const ::testing::TestParamInfo<SessionEndCase>& info) { return info.param.name; });

// Shows that the stage Continue returns to follows StageNo, which Start has overwritten. With
// stage 7 on offer, Start sets 1, and choosing Continue afterwards begins stage 1 again, not stage
// 7.
TEST_F(GameRun, StartWhileContinueIsOfferedKeepsItUntilContinueIsChosen) {
    Open();
    view.menu[MenuItem::Continue] = true;
    game.state().StageNo = 7;
    game.StartRun();
    EXPECT_TRUE(view.enabled(MenuItem::Continue));
    EXPECT_EQ(game.state().StageNo, 1);
    Move(15, 15, 15, 14);
    game.ContinueRun();
    EXPECT_FALSE(view.enabled(MenuItem::Continue));
    EXPECT_EQ(game.state().StageNo, 1);
    EXPECT_EQ(game.state().MovesUsed, 0);
    EXPECT_EQ(game.state().PlayGrid.at(15, 15), RedPiece);
    EXPECT_EQ(view.caption, "Tessary  - continued -");
}

// --- The help panel -------------------------------------------------------------------------

struct ExplanationCase {
    CellCode code;
    const char* text;  // nullptr: the stage hint
};
void PrintTo(const ExplanationCase& c, std::ostream* out) { *out << "code " << c.code; }

class HelpPanel : public GameRun, public ::testing::WithParamInterface<ExplanationCase> {};

TEST_P(HelpPanel, ExplainsTheSquareUnderThePointer) {
    Open();
    game.StartRun();
    // Puts the code straight into the grid, so every code can be tried on stage 1 whatever that
    // stage contains. The square is away from the column the piece uses.
    game.state().PlayGrid.at(12, 17) = GetParam().code;
    game.ExplainCell(CentreOf(12), CentreOf(17));
    const std::string hint(game.state().StageHint);
    EXPECT_EQ(view.helpText, GetParam().text ? GetParam().text : hint);
    EXPECT_EQ(game.helpText(), view.helpText);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, HelpPanel,
    ::testing::Values(
        ExplanationCase{Floor, nullptr},
        ExplanationCase{Target,
                        "目標地点です。ここにブロックを移動させ、全ての目標地点を消すとステージ"
                        "クリアです。"},
        ExplanationCase{TargetTrace,
                        "目標地点跡です。ブロックを目標地点に移動させるとこれに変わります。この"
                        "跡地の上にブロックを置くことはできません。"},
        ExplanationCase{Hole, nullptr},
        ExplanationCase{RedPiece, "上下左右に１マス動けるブロックです。"},
        ExplanationCase{GreenPiece, "斜め方向に１マス動けるブロックです。"},
        ExplanationCase{BluePiece, "風車型に動けるブロックです。"},
        ExplanationCase{CyanPiece, "全方向に１マス飛び越えて移動できるブロックです。"},
        ExplanationCase{PurplePiece, "３マス離れた所まで移動できるブロックです。"},
        ExplanationCase{YellowPiece, "１マス離れた斜め方向に移動できるブロックです。"},
        ExplanationCase{StarPiece, "とても広い範囲を移動できるスペシャルブロックです。"},
        ExplanationCase{11, nullptr}, ExplanationCase{-1, nullptr}));

// Follows the panel through the input states: no run, choosing a piece, piece chosen, and choosing
// again after the move. Only while choosing does the pointer change the text.
TEST_F(GameRun, HelpPanelChangesOnlyWhileAPieceIsBeingChosen) {
    Open();
    // Before any run the board explains nothing.
    game.ExplainCell(CentreOf(15), CentreOf(15));
    EXPECT_EQ(view.helpText, kInitialHelpText);

    game.StartRun();
    EXPECT_EQ(view.helpText, kInitialHelpText);
    game.ExplainCell(CentreOf(15), CentreOf(11));
    EXPECT_EQ(view.helpText, ExplanationOf(Target, ""));
    game.ExplainCell(CentreOf(15), CentreOf(15));
    EXPECT_EQ(view.helpText, ExplanationOf(RedPiece, ""));

    // A chosen piece keeps its description whatever the pointer crosses.
    Press(15, 15);
    game.ExplainCell(CentreOf(15), CentreOf(11));
    EXPECT_EQ(view.helpText, ExplanationOf(RedPiece, ""));
    // Completes the move, so the game waits for a choice again and the next pointer position is
    // explained.
    Press(15, 14);
    game.ExplainCell(CentreOf(15), CentreOf(11));
    EXPECT_EQ(view.helpText, ExplanationOf(Target, ""));

    // A button held off the board: border cells are holes and give the hint; past the grid
    // the move is ignored and nothing is read.
    const std::string hint(game.state().StageHint);
    // The grid reaches ten cells beyond the board on each side. Pixel -390 lies in column 0 and
    // 799 in row 29, which are the outermost cells that may still be read.
    game.ExplainCell(-390.0, 799.0);
    EXPECT_EQ(view.helpText, hint);
    game.ExplainCell(CentreOf(15), CentreOf(11));
    // Each position lies outside the grid on at least one axis: -400.5 is just before column 0 and
    // 800.0 is the first pixel past column 29. The huge values do not fit an integer, so the range
    // has to be checked before converting to a cell number.
    for (const auto& [x, y] : {std::pair{-400.5, 10.0}, {800.0, 10.0}, {10.0, -1e9}, {1e300, 0.0}})
        game.ExplainCell(x, y);
    // NaN fails every ordered comparison, so a check written as "too small or too large" would let
    // it through.
    game.ExplainCell(std::numeric_limits<double>::quiet_NaN(), 10.0);
    EXPECT_EQ(view.helpText, ExplanationOf(Target, ""));
}

TEST_F(GameRun, HelpPanelIsGivenATextOnlyWhenItChanges) {
    Open();
    game.StartRun();
    // A sweep of pointer motions inside the goal square.
    const int before = view.helpTextSets;
    // The steps run from x = 200 to 239, the full width of column 15. Forty motions within one
    // square may set the text once.
    for (int step = 0; step < 40; ++step) game.ExplainCell(CentreOf(15) - 20 + step, CentreOf(11));
    EXPECT_EQ(view.helpTextSets, before + 1);
    EXPECT_EQ(view.helpText, ExplanationOf(Target, ""));
    // Down from the goal over three floor squares, which all give the hint, to the piece.
    for (double y = CentreOf(11); y <= CentreOf(15); ++y) game.ExplainCell(CentreOf(15), y);
    EXPECT_EQ(view.helpTextSets, before + 3);
    EXPECT_EQ(view.helpText, ExplanationOf(RedPiece, ""));
}

// --- The board view -------------------------------------------------------------------------

TEST_F(GameRun, DrawBoardPaintsEverySquareFromItsTileOrBlack) {
    Open();
    game.StartRun();
    GameState& state = game.state();
    for (int column = kBoardFirst; column <= kBoardLast; ++column)
        for (int row = kBoardFirst; row <= kBoardLast; ++row)
            state.PlayGrid.at(column, row) =
                static_cast<CellCode>((column * 3 + row) % 12);  // 0..11, 11 draws nothing
    // A colour that marks untouched pixels. A square whose code has no tile must still show it
    // after drawing, while a hole must be painted black.
    game.board().Clear(Rgb(9, 9, 9));
    game.DrawBoard();
    int wrong = 0;
    for (int column = kBoardFirst; column <= kBoardLast; ++column) {
        for (int row = kBoardFirst; row <= kBoardLast; ++row) {
            const CellCode code = state.PlayGrid.at(column, row);
            const int left = (column - kBoardFirst) * 40;
            const int top = (row - kBoardFirst) * 40;
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 40; ++x) {
                    Rgb32 expected = Rgb(9, 9, 9);
                    // Holes are tested first because they are filled with black and not copied
                    // from the atlas. For the others TileOffset gives the tile's left edge in the
                    // atlas, or nothing when there is no tile.
                    if (code == Hole)
                        expected = kBlack;
                    else if (const auto tile = TileOffset(code))
                        expected = testing::AtlasPixel(*tile + x, y);
                    wrong += BoardAt(left + x, top + y) != expected;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);

    const Surface drawn = game.board();
    game.InvertCell(19, 10);
    // Inverting flips the colour bits, and the top byte is then set again so the pixel stays
    // opaque. Pixel 359 belongs to the neighbouring square and shows that the inversion stops at
    // the edge.
    EXPECT_EQ(BoardAt(360, 0), ~drawn.pixel(360, 0) | 0xff000000u);
    EXPECT_EQ(BoardAt(359, 0), drawn.pixel(359, 0));
    // A second inversion restores the picture exactly, so the cursor mark can be removed without
    // redrawing the board.
    game.InvertCell(19, 10);
    EXPECT_EQ(game.board(), drawn);
}

TEST_F(GameRun, PressesOffTheBoardOrWhileLockedOnlyShowTheCounters) {
    Open();
    game.StartRun();
    const GameState before = game.state();
    // The board covers 0 up to but not including 400 on both axes. The value -1.0 matters because
    // -1 / 40 cut towards zero gives 0, which would look like the first column.
    for (const auto& [x, y] : {std::pair{-1.0, 10.0}, {400.0, 10.0}, {10.0, 400.5}, {-2.0, -2.0}})
        game.BoardPress(kLeftButton, x, y);
    EXPECT_EQ(game.state().InputMode, 1);
    EXPECT_EQ(game.state().PlayGrid, before.PlayGrid);

    game.GiveUp();
    // Emptied so that the check below proves the press wrote the counter again, and does not just
    // find the text left from before.
    view.movesUsedText.clear();
    Press(15, 15);
    EXPECT_EQ(game.state().InputMode, 0);
    EXPECT_EQ(game.state().MarkGrid, before.MarkGrid);
    EXPECT_EQ(view.movesUsedText, "0");
    EXPECT_EQ(view.moveLimitText, "6");
}

// --- Start-up, close and the editor ---------------------------------------------------------

struct StartUpCase {
    const char* name;
    std::optional<std::string> file;
    bool noticeShown;
    std::int16_t hiScore;
};
void PrintTo(const StartUpCase& c, std::ostream* out) { *out << c.name; }

class StartUp : public GameRun, public ::testing::WithParamInterface<StartUpCase> {};

// The notice depends on the first number alone: a missing or unreadable record counts as zeros,
// while "0 12" shows the notice and still keeps the best score of 12.
TEST_P(StartUp, ShowsTheNoticeOnlyWhenTheFirstNumberIsZero) {
    // Removes the record the fixture's constructor put there, so the missing case really has no
    // file.
    view.files.clear();
    if (GetParam().file) view.files[kRecordName] = *GetParam().file;
    Open();
    EXPECT_EQ(view.reads, std::vector<std::string>{kRecordName});
    EXPECT_EQ(game.state().HiScore, GetParam().hiScore);
    if (GetParam().noticeShown) {
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
        EXPECT_EQ(view.messages[0].title, "Tessary　βバージョン");
        EXPECT_EQ(view.messages[0].text,
                  "このソフトはβ版です。\r\nこのパズルのステージを募集しています。\r\n"
                  "詳しくはReadMeをお読みください。");
    } else {
        EXPECT_TRUE(view.messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(RecordFiles, StartUp,
                         ::testing::Values(StartUpCase{"Missing", std::nullopt, true, 0},
                                           StartUpCase{"Zeros", " 0 \r\n 0 \r\n", true, 0},
                                           StartUpCase{"FirstZeroKeepsScore", "0 12", true, 12},
                                           StartUpCase{"Written", " 4711 \r\n 57 \r\n", false, 57},
                                           StartUpCase{"Garbage", "not a record", true, 0}),
                         [](const ::testing::TestParamInfo<StartUpCase>& info) {
                             return info.param.name;
                         });

// Calls OpenGame itself, since Open would report the expected false as a failure. The check for a
// second copy has to come before the record is read and before anything is shown.
TEST_F(GameRun, ASecondCopyEndsWithoutTouchingTheRecordFile) {
    view.instanceFree = false;
    EXPECT_FALSE(game.OpenGame());
    EXPECT_TRUE(view.reads.empty());
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.printed.empty());
    EXPECT_TRUE(view.caption.empty());
}

TEST_F(GameRun, ClosingWritesAFreshFirstNumberAndTheBestScore) {
    view.files[kRecordName] = " 0 \r\n 0 \r\n";
    Open();
    game.state().HiScore = 23;
    // Repeated because the first number is newly chosen at each close; fifty closes sample its
    // range. It must not be 0, or the next start would show the first-start notice again.
    for (int close = 0; close < 50; ++close) {
        game.CloseGame();
        const std::string& bytes = view.files[kRecordName];
        ASSERT_EQ(bytes.substr(0, 1), " ");
        const std::size_t end = bytes.find(" \r\n");
        ASSERT_NE(end, std::string::npos);
        // For " 4711 \r\n" the closing space is at index 5, so the four characters from index 1 on
        // are the number.
        const int n = std::stoi(bytes.substr(1, end - 1));
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 5000);
        EXPECT_EQ(bytes.substr(end), " \r\n 23 \r\n");
    }
    EXPECT_TRUE(view.messages.size() == 1u);  // only the first-start notice
}

// Two games that ran at once (where no lock could be had): the one that closes later never
// writes its lower best over the other's, at a close or when the session ends it.
TEST_F(GameRun, AWriteNeverLowersTheBestOnDisk) {
    struct Case {
        std::int16_t own;
        std::int16_t onDisk;
        std::int16_t kept;
    };
    // Both ways of saving must compare with the file as it is at that moment, and not with the
    // best score read at the start.
    for (const bool atClose : {true, false}) {
        for (const Case c : {Case{0, 2, 2}, Case{9, 5, 9}, Case{4, 4, 4}}) {
            view.files[kRecordName] = " 7 \r\n 0 \r\n";
            Open();
            // Order matters here: the game opens on a best of 0, gets its own score, and only then
            // does the file change beneath it, as if another game had saved. With 9 against 5 the
            // own score is kept, with 0 against 2 the one on disk.
            game.state().HiScore = c.own;
            view.files[kRecordName] = " 99 \r\n " + std::to_string(c.onDisk) + " \r\n";
            if (atClose) {
                game.CloseGame();
            } else {
                game.KeepRecord();
            }
            const std::string& bytes = view.files[kRecordName];
            EXPECT_EQ(bytes.substr(bytes.find('\n') + 1), " " + std::to_string(c.kept) + " \r\n")
                << c.own << " against " << c.onDisk;
        }
    }
}

// The write fails on a file that already exists, so its bytes must be unchanged. The warning names
// the lost score and says that the earlier record is still there.
TEST_F(GameRun, AnUnwritableRecordFileIsReportedAndLeftAsItWas) {
    Open();
    view.writeFailure = WriteFailure::CannotCreate;
    game.state().HiScore = 8;
    game.CloseGame();
    EXPECT_EQ(view.files[kRecordName], " 1234 \r\n 0 \r\n");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(view.messages[0].text,
              "記録ファイル「tessary.yen」に\r\n書き込めませんでした。\r\n"
              "このフォルダに書き込む権限がありません。\r\n"
              "ハイスコア 8 点は保存されていません。\r\n"
              "前回までの記録はそのまま残っています。\r\n"
              "書き込めるフォルダからゲームを起動してください。");
}

// Splits on the two-character line break and adds whatever follows the last one. A text that ends
// in a line break therefore gives an empty last line, and an empty text gives one empty line.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Counts characters and not bytes, assuming UTF-8: bytes of the form 10xxxxxx continue a character
// and are skipped. The character 点 takes three bytes and counts as one.
std::size_t CharactersOf(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Runs each write failure with and without an earlier record. The text must name its own cause,
// avoid a word that belongs to a different cause, and mention the earlier record only if there was
// one.
TEST(RecordWarning, SaysWhatHappenedAndClaimsTheOldRecordOnlyWhenItIsThere) {
    struct Case {
        WriteFailure failure;
        const char* cause;
        const char* neverSays;
    };
    const Case cases[] = {
        {WriteFailure::IsDirectory, "同じ名前のフォルダがあります。", "ディスク"},
        {WriteFailure::CannotCreate, "書き込む権限がありません。", "ディスク"},
        {WriteFailure::WriteProtected, "書き込み禁止になっています。", "ディスク"},
        {WriteFailure::DiskFull, "ディスクに空きがありません。", "権限"},
        {WriteFailure::SpecialFile, "特殊なファイル（装置やパイプ）があります。", "ディスク"},
        {WriteFailure::UnsafeLink, "行き先のないリンクです。", "ディスク"},
        {WriteFailure::WriteFailed, "書き込みの途中で失敗しました。", "権限"},
    };
    constexpr std::string_view kKept = "前回までの記録はそのまま残っています。";
    for (const Case& c : cases) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(c.cause) + (kept ? " kept" : " none before"));
            // The last argument tells whether this best score is already in the record. Here it is
            // false, so the text must say that the score was not saved.
            const std::string text =
                RecordNotWrittenText("tessary.yen", 57, {c.failure, kept}, false);
            EXPECT_NE(text.find(c.cause), std::string::npos) << text;
            EXPECT_EQ(text.find(c.neverSays), std::string::npos) << text;
            EXPECT_NE(text.find("ハイスコア 57 点は保存されていません。"), std::string::npos);
            EXPECT_EQ(text.find(kKept) != std::string::npos, kept) << text;
            // Short lines, each ending where a phrase ends, so no box breaks one inside a word.
            for (const std::string& line : LinesOf(text)) {
                EXPECT_LE(CharactersOf(line), 32u) << line;
                EXPECT_TRUE(line.ends_with("。") || line.ends_with("に")) << line;
            }
        }
    }
    // A best score that the finale already wrote is not lost with a failed close.
    const std::string text =
        RecordNotWrittenText("tessary.yen", 57, {WriteFailure::DiskFull, true}, true);
    EXPECT_NE(text.find("ハイスコア 57 点は前回までの記録に残っています。"), std::string::npos);
    EXPECT_EQ(text.find("保存されていません"), std::string::npos) << text;
}

// The same rule through a whole game: the finale writes 31 and then the close fails.
TEST_F(GameRun, AFailedCloseAfterAWrittenBestScoreSaysTheScoreIsKept) {
    Open();
    game.StartRun();
    game.state().Score = 31;
    game.GiveUp();
    Tick(5);
    ASSERT_EQ(game.state().HiScore, 31);
    // Set only after the finale, so that the first write succeeds and the close is the one that
    // fails.
    view.writeFailure = WriteFailure::DiskFull;
    game.CloseGame();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].text.find("ハイスコア 31 点は前回までの記録に残っています。"),
              std::string::npos)
        << view.messages[0].text;
}

TEST_F(GameRun, EndClosesTheWindow) {
    Open();
    game.EndGame();
    EXPECT_EQ(view.closeRequests, 1);
}

// The game's own folder comes first, then the search path in its written order. With both system
// folders holding the editor, /usr/local/bin wins because it is listed earlier.
TEST_F(GameRun, TheEditorIsLookedForBesideTheGameThenOnThePath) {
    Open();
    view.searchPath = ".::bin:/usr/local/bin:/usr/bin";
    view.executables = {"/usr/bin/LATTICE", "/usr/local/bin/LATTICE"};
    game.LaunchEditor();
    EXPECT_EQ(view.started, std::vector<std::string>{"/usr/local/bin/LATTICE"});

    view.executables.insert("/opt/tessary/bin/LATTICE");
    game.LaunchEditor();
    EXPECT_EQ(view.started.back(), "/opt/tessary/bin/LATTICE");

    // One that is there but does not start gives way to the next.
    view.unstartable = {"/opt/tessary/bin/LATTICE"};
    // The copy beside the game is tried first and fails, then the search goes on along the path. A
    // later success means no message is shown.
    game.LaunchEditor();
    EXPECT_EQ(view.started.back(), "/usr/local/bin/LATTICE");
    EXPECT_TRUE(view.messages.empty());
}

// With every copy found but none starting, the message must name the first one found. It must not
// ask the player to put the editor in place, as it already is.
TEST_F(GameRun, AnEditorThatIsThereButDoesNotStartIsNotCalledMissing) {
    Open();
    view.executables = {"/opt/tessary/bin/LATTICE", "/usr/bin/LATTICE"};
    view.unstartable = view.executables;
    game.LaunchEditor();
    EXPECT_EQ(view.attempted,
              (std::vector<std::string>{"/opt/tessary/bin/LATTICE", "/usr/bin/LATTICE"}));
    ASSERT_EQ(view.messages.size(), 1u);
    const std::string& text = view.messages[0].text;
    EXPECT_NE(text.find("「/opt/tessary/bin/LATTICE」は見つかりましたが"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("置いてから"), std::string::npos) << text;
}

// No place holds an editor, so this message lists where the game looked and asks for the file to
// be put there. The failed launch must leave the run as it was.
TEST_F(GameRun, AnEditorThatCannotBeStartedIsReportedAndTheGameGoesOn) {
    Open();
    game.StartRun();
    const GameState before = game.state();
    view.searchPath = ".:";
    game.LaunchEditor();
    EXPECT_TRUE(view.started.empty());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Warning);
    EXPECT_NE(view.messages[0].text.find("LATTICE"), std::string::npos);
    EXPECT_NE(view.messages[0].text.find("/opt/tessary/bin"), std::string::npos);
    EXPECT_NE(view.messages[0].text.find("PATH"), std::string::npos);
    EXPECT_EQ(
        view.messages[0].text,
        "エディタ「LATTICE」を起動できませんでした。\r\n"
        "探した場所：ゲームと同じフォルダ（/opt/tessary/bin）と、環境変数 PATH のフォルダ。\r\n"
        "LATTICE をゲームと同じフォルダに置いてから、もう一度選んでください。");
    EXPECT_EQ(game.state().InputMode, before.InputMode);
    EXPECT_EQ(game.state().PlayGrid, before.PlayGrid);
    EXPECT_EQ(view.closeRequests, 0);
}

}  // namespace
}  // namespace tessary
