// Practice runs through the controller: undo, redo, restart, the solver's hint, the stage list
// and the bonus stages remembered; and the built-in run, where none of it does anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "board_cells.h"
#include "cleared_stages.h"
#include "custom_run.h"
#include "game_controller.h"
#include "play_position.h"
#include "play_rules.h"
#include "practice_hint.h"
#include "recorded_game.h"
#include "replay_code.h"
#include "scratch_folder.h"
#include "solver.h"
#include "stage_catalogue.h"
#include "stage_check.h"
#include "stage_code.h"

namespace tessary {
namespace {

using testing::FilledBoard;

// A red piece four squares below a goal: the least count is 4.
BoardCells RedBelowGoal(int column) {
    return FilledBoard(Floor, {{column, 1, Target}, {column, 5, RedPiece}});
}

// Solves the board and sets the move limit to the least count plus `slack`. RedBelowGoal takes 4
// moves, so slack 0 gives a limit of 4 and slack 3 a limit of 7.
CustomStage StageOf(const std::string& name, const BoardCells& board, int slack,
                    bool bonus = false) {
    const SolveResult solved = SolveBoard(board, CountTargets(board));
    // EXPECT and not ASSERT: a fatal assertion needs a function returning void. After a failure
    // here the stage is still built, from a count that means nothing.
    EXPECT_EQ(solved.outcome, SolveOutcome::Solved) << name;
    CustomStage stage;
    stage.name = name;
    stage.board = board;
    stage.leastMoves = static_cast<std::int16_t>(solved.moves);
    stage.moveLimit = static_cast<std::int16_t>(solved.moves + slack);
    stage.targets = static_cast<std::int16_t>(CountTargets(board));
    stage.hint = CustomStageHint(name, solved.moves);
    stage.bonus = bonus;
    return stage;
}

// Board cells to window pixels, at a point inside the tile. Board cells count from 0 at the corner
// of the board, while PlayGrid and the cursor lie 10 further on in both directions: board cell (5,
// 5) is PlayGrid (15, 15).
double CentreOf(int boardCell) { return boardCell * kTileSize + 20.0; }

using Position = testing::PlayPosition;

// RecordedGame is a base, so `game` and `view` are members that each test gets afresh. The helpers
// drive the controller through its public calls, and the tests read the result from its state and
// from what the view recorded.
class Practice : public ::testing::Test, protected testing::RecordedGame {
protected:
    // Stages are handed over before OpenGame, and StartRun then begins at stage 1. A failed ASSERT
    // leaves this helper but not the test that called it, so the test goes on with a game that was
    // not started.
    void Play(std::vector<CustomStage> stages) {
        game.UseStages(std::make_unique<CustomStages>(std::move(stages)));
        ASSERT_TRUE(game.OpenGame());
        game.StartRun();
    }
    // Two clicks in board cells: the first chooses the piece, the second names the square it goes
    // to. Nothing is checked here, so a refused move shows up in the caller's expectations.
    void Move(int fromColumn, int fromRow, int toColumn, int toRow) {
        game.BoardPress(kLeftButton, CentreOf(fromColumn), CentreOf(fromRow));
        game.BoardPress(kLeftButton, CentreOf(toColumn), CentreOf(toRow));
    }
    // The solver's moves from the position in play.
    void PlaySolverMoves() {
        const GameState& state = game.state();
        // Solved once, before the first move. The solution is a value of its own, so it stays good
        // while `state`, a reference to the live game, changes with each move. The cap is the
        // moves still left, so a position that can't be cleared in time fails here and not halfway
        // through.
        const SolveResult solved =
            SolveBoard(BoardOfPlayGrid(state.PlayGrid), state.TargetsLeft,
                       SolveOptions{state.MoveLimit - state.MovesUsed, kDefaultMaxPositions});
        ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
        for (const SolverMove& move : solved.solution)
            Move(move.fromColumn, move.fromRow, move.toColumn, move.toRow);
    }
    void WasteTakeBackAndClear(bool restart);
    // Ticks until the timer stops: the next stage is set up, or the run has ended.
    void TickUntilStill() {
        // No real timer runs in these tests: the view just keeps a flag, and each EffectTick
        // stands for one firing. The cap of 100 turns an effect that never ends into a failure
        // instead of a hang.
        for (int i = 0; i < 100 && view.timerEnabled; ++i) game.EffectTick();
        ASSERT_FALSE(view.timerEnabled);
    }
};

// With no slack a wasted move loses the stage, unless it is taken back or the stage started
// again; then the solver's moves clear it and the run ends at the score box.
void Practice::WasteTakeBackAndClear(bool restart) {
    Play({StageOf("one", RedBelowGoal(5), 0)});
    const Position start(game.state());
    const Surface startBoard = game.board();

    Move(5, 5, 6, 5);  // sideways: the three moves left can no longer reach the goal
    EXPECT_EQ(game.state().MovesUsed, 1);
    // Both ways back have to give the same result, so the checks below are shared.
    if (restart) {
        game.RestartStage();
    } else {
        game.UndoMove();
    }
    EXPECT_EQ(Position(game.state()), start);
    EXPECT_EQ(view.movesUsedText, "0");
    EXPECT_TRUE(game.board() == startBoard) << "the board shows the stage as it started";

    // The solver gets MoveLimit less MovesUsed. It needs 4 of 4 here, so this fails if the wasted
    // move is still counted.
    PlaySolverMoves();
    EXPECT_EQ(game.state().EffectState, kEffectClearWipe);
    TickUntilStill();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].title, "あなたのスコアは 0 でした。");
    TickUntilStill();
    EXPECT_EQ(game.state().EffectState, kEffectIdle);
}

TEST_F(Practice, AWastedMoveTakenBackStillClearsWithNoSlack) { WasteTakeBackAndClear(false); }

TEST_F(Practice, AStageStartedAgainStillClearsWithNoSlack) { WasteTakeBackAndClear(true); }

// For each stage: play up to the last move while keeping every position, undo to the start, redo
// to the end, then clear the stage with the last move. The clear leads on to the next stage of the
// same run.
TEST_F(Practice, UndoAndRedoTakeEveryMoveOfEveryBuiltInStageBackExactly) {
    BuildStageTable();
    std::vector<CustomStage> stages;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const BuiltInStageBoard builtIn = BuiltInStageBoardOf(stage);
        CustomStage custom = StageOf("stage" + std::to_string(stage), builtIn.board, 0);
        // The built-in limits, not the least counts: a run of the built-in boards as they are.
        custom.targets = builtIn.targetsLeft;
        custom.moveLimit = builtIn.moveLimit;
        stages.push_back(std::move(custom));
    }
    Play(stages);
    for (int stage = 1; stage <= kStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_EQ(game.state().StageNo, stage);
        const GameState& state = game.state();
        // No move has been made in this stage yet, so the whole limit is the solver's cap.
        const SolveResult solved = SolveBoard(BoardOfPlayGrid(state.PlayGrid), state.TargetsLeft,
                                              SolveOptions{state.MoveLimit, kDefaultMaxPositions});
        ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
        // Every position between the moves; the last move clears the stage and starts its effect.
        std::vector<Position> positions{Position(state)};
        // Stops one short of the end. A solution of 4 moves plays 3 and leaves 4 positions, 0 to
        // 3. Writing `i + 1 <` also avoids subtracting from an unsigned size that could be 0.
        for (std::size_t i = 0; i + 1 < solved.solution.size(); ++i) {
            const SolverMove& move = solved.solution[i];
            Move(move.fromColumn, move.fromRow, move.toColumn, move.toRow);
            positions.emplace_back(state);
        }
        // Counts down to 1 because each step compares with `i - 1`. The first entry was put in
        // above, so size() - 1 can't wrap around.
        for (std::size_t i = positions.size() - 1; i > 0; --i) {
            // A piece chosen first, as a player would have before pressing Ctrl+Z.
            const SolverMove& next = solved.solution[i];
            // From position i the next move is solution[i], so its piece does stand on the square
            // clicked. For the highest i that is the last move, the one not yet played.
            game.BoardPress(kLeftButton, CentreOf(next.fromColumn), CentreOf(next.fromRow));
            game.UndoMove();
            ASSERT_EQ(Position(state), positions[i - 1]) << "taking back move " << i;
        }
        // Ends at the position before the last move, which is where the clearing move below has to
        // start.
        for (std::size_t i = 1; i < positions.size(); ++i) {
            game.RedoMove();
            ASSERT_EQ(Position(state), positions[i]) << "playing move " << i << " again";
        }
        const SolverMove& last = solved.solution.back();
        Move(last.fromColumn, last.fromRow, last.toColumn, last.toRow);
        ASSERT_EQ(state.EffectState, kEffectClearWipe);
        // Once the effects have started there is nothing to take back.
        const Position cleared(state);
        game.UndoMove();
        game.RestartStage();
        EXPECT_EQ(Position(state), cleared);
        // Sets up the next stage, whose number the top of the loop checks.
        TickUntilStill();
    }
}

TEST_F(Practice, HintThenEnterAloneClearsEveryBonusStageWithinItsLeastCount) {
    CustomRun run = BuildCustomRun({TESSARY_BONUS_DIR}, 0);
    ASSERT_EQ(run.stages.size(), 40u);
    for (CustomStage& stage : run.stages) stage.bonus = true;
    const std::size_t count = run.stages.size();
    Play(std::move(run.stages));
    for (std::size_t stage = 1; stage <= count; ++stage) {
        SCOPED_TRACE("bonus stage " + std::to_string(stage));
        ASSERT_EQ(game.state().StageNo, static_cast<int>(stage));
        const int limit = game.state().MoveLimit;
        for (int move = 0; move < limit && game.state().InputMode != kInputLocked; ++move) {
            game.AskHint();
            ASSERT_EQ(view.helpText.rfind("ヒント: ", 0), 0u) << view.helpText;
            ASSERT_EQ(game.state().InputMode, kInputPieceChosen);
            game.BoardKey(CursorKey::Press);
        }
        ASSERT_EQ(game.state().EffectState, kEffectClearWipe) << "cleared within its least count";
        TickUntilStill();
    }
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].title, "あなたのスコアは 0 でした。");
    // Every one of them was remembered as it was cleared.
    ASSERT_TRUE(view.clearedStages);
    EXPECT_EQ(ParseClearedStages(*view.clearedStages).size(), count);
}

TEST_F(Practice, AHintChoosesThePieceAndPutsTheCursorOnItsSquare) {
    // Slack 2 makes the limit 6, so the 4 in the help text below has to be the solver's count and
    // not the moves left.
    Play({StageOf("one", RedBelowGoal(5), 2)});
    // Another piece chosen first: the hint lets it go.
    game.BoardPress(kLeftButton, CentreOf(5), CentreOf(5));
    game.AskHint();
    EXPECT_EQ(view.helpText,
              "ヒント: 赤いコマを上へ 1 マス。あと 4 手でクリアできます。Enter で動かします。");
    EXPECT_EQ(game.state().InputMode, kInputPieceChosen);
    // Board cell (5, 5) in PlayGrid terms. The cursor below is on row 14, one square up, where the
    // hint wants the piece to go.
    EXPECT_EQ(game.state().SelCol, 15);
    EXPECT_EQ(game.state().SelRow, 15);
    EXPECT_EQ(game.state().MarkGrid.at(15, 14), kMarkReachable) << "marks shown as by a click";
    ASSERT_TRUE(view.cursor);
    EXPECT_EQ(*view.cursor, (GridCell{15, 14}));
    EXPECT_EQ(view.runs, std::vector<std::string>{"ヒントを探しています…"});
    game.BoardKey(CursorKey::Press);
    EXPECT_EQ(game.state().PlayGrid.at(15, 14), RedPiece);
    EXPECT_EQ(game.state().MovesUsed, 1);
}

// The hint counts how many moves must be undone before the stage can be cleared again. Here the
// first move is the wasted one, so the answer grows with each move after it.
TEST_F(Practice, AStageThatCanNoLongerBeClearedSaysHowFarBack) {
    Play({StageOf("one", RedBelowGoal(5), 0)});
    Move(5, 5, 6, 5);
    game.AskHint();
    EXPECT_EQ(view.helpText,
              "ここからはもうクリアできません。1 手戻せばクリアできます（Ctrl+Z を 1 回）。");
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece) << "no piece chosen";
    // Two of the four moves are now used. Undoing this one alone leads back to the position
    // already found hopeless, so the answer is 2.
    Move(6, 5, 6, 4);
    game.AskHint();
    EXPECT_EQ(view.helpText,
              "ここからはもうクリアできません。2 手戻せばクリアできます（Ctrl+Z を 2 回）。");
    // Back at the start, where a hint can be found again.
    game.UndoMove();
    game.UndoMove();
    game.AskHint();
    EXPECT_EQ(view.helpText.rfind("ヒント: ", 0), 0u);
}

// The hint's search gets exactly the moves left: a position one move short is lost, and the
// hint says how far back, not how to clear it one move past the limit.
TEST_F(Practice, APositionOneMoveShortOfTheLimitIsNoLongerClearable) {
    Play({StageOf("one", RedBelowGoal(5), 1)});
    Move(5, 5, 6, 5);  // five moves from here, four left
    game.AskHint();
    EXPECT_EQ(view.helpText,
              "ここからはもうクリアできません。1 手戻せばクリアできます（Ctrl+Z を 1 回）。");
}

TEST_F(Practice, AHintFoundForAPositionLeftMeanwhileIsDropped) {
    Play({StageOf("one", RedBelowGoal(5), 2)});
    // The view now keeps the search until FinishRuns, which leaves a gap between asking and
    // answering for the test to act in.
    view.holdRuns = true;
    game.AskHint();
    ASSERT_TRUE(game.HintRunning());
    game.AskHint();
    EXPECT_EQ(view.runs.size(), 1u) << "one hint at a time";
    // The board stays playable while the search is out, and this move makes its answer out of
    // date.
    Move(5, 5, 5, 4);
    const Position moved(game.state());
    const std::string help = view.helpText;
    // The search completes, but for a position that is no longer in play, so neither the position
    // nor the help text may change.
    view.FinishRuns(true);
    EXPECT_FALSE(game.HintRunning());
    EXPECT_EQ(Position(game.state()), moved);
    EXPECT_EQ(view.helpText, help);

    // Cancelled: nothing shown either.
    game.AskHint();
    // Nothing has moved since this hint was asked for, so being cancelled is the one reason to
    // show nothing.
    view.FinishRuns(false);
    EXPECT_EQ(Position(game.state()), moved);
    EXPECT_EQ(view.helpText, help);
}

// A cyan piece two squares left of a goal: one jump, and no red piece anywhere.
BoardCells CyanBesideGoal() { return FilledBoard(Floor, {{4, 4, Target}, {2, 4, CyanPiece}}); }

bool IsHint(const std::string& text) {
    return text.rfind("ヒント: ", 0) == 0 || text.find("Enter で動かします") != std::string::npos;
}

// What changes the position while a hint is on show, and the stage the board then has.
struct PositionChange {
    const char* name;
    void (*change)(testing::RecordedGame& run);
    int stageAfter;
    friend void PrintTo(const PositionChange& change, std::ostream* out) { *out << change.name; }
};

class HintOnShow : public Practice, public ::testing::WithParamInterface<PositionChange> {};

// Whatever changes the position, a hint on show goes with its chosen piece, and the next one is
// found for the position the board now has.
TEST_P(HintOnShow, GoesAsSoonAsThePositionChanges) {
    const PositionChange& path = GetParam();
    const bool redo = std::string_view(path.name) == "Ctrl+Y";
    Play({StageOf("red", RedBelowGoal(5), 2), StageOf("cyan", CyanBesideGoal(), 2)});
    // Three moves up: the hint asked for then is the stage's last move. For Ctrl+Y the third
    // is taken back first, so that there is one to play again.
    for (int row = 5; row > 2; --row) Move(5, row, 5, row - 1);
    if (redo) game.UndoMove();
    game.AskHint();
    ASSERT_TRUE(IsHint(view.helpText)) << view.helpText;
    ASSERT_EQ(game.state().InputMode, kInputPieceChosen);

    path.change(*this);
    if (path.stageAfter == 2) TickUntilStill();
    ASSERT_EQ(game.state().StageNo, path.stageAfter);
    EXPECT_FALSE(IsHint(view.helpText)) << view.helpText;
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece) << "the hint's piece let go";
    if (path.stageAfter == 2) {
        EXPECT_EQ(view.helpText.find("赤いコマ"), std::string::npos) << view.helpText;
    }

    game.AskHint();
    const int left = 1 + (5 - 2) - game.state().MovesUsed;
    const std::string expected =
        path.stageAfter == 2 ? "ヒント: 水色のコマを右へ 2 マス。あと 1 手でクリアできます。"
                             : "ヒント: 赤いコマを上へ 1 マス。あと " + std::to_string(left) +
                                   " 手でクリアできます。";
    EXPECT_EQ(view.helpText.rfind(expected, 0), 0u) << view.helpText;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, HintOnShow,
    ::testing::Values(
        PositionChange{"Ctrl+Z", [](testing::RecordedGame& run) { run.game.UndoMove(); }, 1},
        PositionChange{"Ctrl+Y", [](testing::RecordedGame& run) { run.game.RedoMove(); }, 1},
        PositionChange{"Ctrl+R", [](testing::RecordedGame& run) { run.game.RestartStage(); }, 1},
        // Enter makes the hint's move, the last one the stage needs; the advance follows.
        PositionChange{"Advance",
                       [](testing::RecordedGame& run) { run.game.BoardKey(CursorKey::Press); }, 2},
        PositionChange{"Paste",
                       [](testing::RecordedGame& run) {
                           run.game.PasteStageCode(EncodeStageCode(CyanBesideGoal()));
                       },
                       2},
        PositionChange{"StageList", [](testing::RecordedGame& run) { run.game.PlayStage(2); }, 2}),
    [](const ::testing::TestParamInfo<PositionChange>& info) {
        std::string name;
        for (const char c : std::string_view(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

TEST(HintBudget, AllTheSearchesOfOneHintShareOneBudget) {
    GameState state;
    GameWindowPort nowhere;
    CustomStages stages({StageOf("one", RedBelowGoal(5), 0)});
    stages.SetUp(state, nowhere, 1);
    // No controller runs in this test, so the state is put into choosing a piece by hand.
    state.InputMode = kInputChoosePiece;
    // No cap on moves, but a budget of one position. Running out must give Undecided, not the
    // claim that the stage can't be cleared.
    EXPECT_EQ(FindHint(state, {}, SolveOptions{std::nullopt, 1}).kind, HintAnswer::Kind::Undecided);
    EXPECT_EQ(HintText(FindHint(state, {}, SolveOptions{std::nullopt, 1})),
              "ヒントを見つけられませんでした。ソルバーの探索の上限に達しました。");
}

TEST(HintWords, SayWhichWayAndHowFar) {
    // Rows grow downwards: from (5, 5) to (4, 6) is one left and one down. The sideways part is
    // named first, and a part of zero is left out.
    const struct {
        SolverMove move;
        const char* words;
    } cases[] = {
        {{5, 5, 5, 4, RedPiece, false}, "赤いコマを上へ 1 マス"},
        {{5, 5, 4, 6, GreenPiece, false}, "緑のコマを左へ 1、下へ 1 マス"},
        {{5, 5, 7, 4, BluePiece, false}, "青いコマを右へ 2、上へ 1 マス"},
        {{5, 5, 5, 8, PurplePiece, false}, "紫のコマを下へ 3 マス"},
    };
    for (const auto& c : cases) EXPECT_EQ(MoveInWords(c.move), c.words);
}

TEST_F(Practice, RestartTakesBackAFailureButNotAClear) {
    Play({StageOf("one", RedBelowGoal(5), 0), StageOf("two", RedBelowGoal(2), 0)});
    // Moves 5→4, 4→5, 5→4, 4→5: the limit of 4 is used up with the piece back where it began, so
    // the stage fails.
    for (int i = 0; i < 4; ++i) Move(5, 5 - (i % 2), 5, 4 + (i % 2));  // up and down again
    ASSERT_EQ(game.state().EffectState, kEffectFailureMosaic);
    EXPECT_FALSE(view.enabled(MenuItem::GiveUp));
    game.UndoMove();
    EXPECT_EQ(game.state().EffectState, kEffectFailureMosaic) << "nothing to undo after a failure";
    // One tick in, so the restart has to stop an effect already under way and put back the timer,
    // the interval and the menu.
    game.EffectTick();
    game.RestartStage();
    EXPECT_EQ(game.state().EffectState, kEffectIdle);
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_EQ(view.interval, kPlayIntervalMs);
    EXPECT_TRUE(view.enabled(MenuItem::GiveUp));
    EXPECT_FALSE(view.enabled(MenuItem::Start));
    EXPECT_EQ(game.state().MovesUsed, 0);
    EXPECT_EQ(game.state().PlayGrid.at(15, 15), RedPiece);

    // After the finale of a failed run too.
    GameController& g = game;
    g.GiveUp();
    TickUntilStill();
    // Start being enabled again shows that the run is over. RestartStage still brings stage 1 back
    // into play.
    ASSERT_TRUE(view.enabled(MenuItem::Start));
    g.RestartStage();
    EXPECT_EQ(g.state().InputMode, kInputChoosePiece);
    EXPECT_EQ(g.state().StageNo, 1);
}

TEST_F(Practice, TheFirstStageAloneMentionsTheKeys) {
    Play({StageOf("one", RedBelowGoal(5), 0), StageOf("two", RedBelowGoal(2), 0)});
    const std::string keys = "\r\n" + std::string(kPracticeKeysHint);
    EXPECT_EQ(view.helpText, CustomStageHint("one", 4) + keys) << "said as the stage starts";
    game.ExplainCell(CentreOf(0), CentreOf(0));
    EXPECT_EQ(view.helpText, CustomStageHint("one", 4) + std::string(kPracticeKeysHint));
    game.PlayStage(2);
    EXPECT_EQ(view.helpText, CustomStageHint("two", 4) + keys);
    game.ExplainCell(CentreOf(0), CentreOf(0));
    EXPECT_EQ(view.helpText, CustomStageHint("two", 4));

    // Every way a stage starts says it: an advance, a restart, a pasted stage.
    game.ExplainCell(CentreOf(5), CentreOf(5));
    game.RestartStage();
    EXPECT_EQ(view.helpText, CustomStageHint("two", 4) + keys);
    game.PlayStage(1);
    PlaySolverMoves();
    TickUntilStill();
    ASSERT_EQ(game.state().StageNo, 2);
    EXPECT_EQ(view.helpText, CustomStageHint("two", 4) + keys);
    const BoardCells pasted = FilledBoard(Floor, {{4, 4, Target}, {2, 4, CyanPiece}});
    game.PasteStageCode(EncodeStageCode(pasted));
    ASSERT_EQ(game.state().StageNo, 3);
    EXPECT_EQ(view.helpText.substr(view.helpText.size() - keys.size()), keys) << view.helpText;
}

TEST_F(Practice, TheStageListPlaysTheStageChosen) {
    Play({StageOf("one", RedBelowGoal(5), 1), StageOf("two", RedBelowGoal(2), 3)});
    // Leaves a mark on stage one, with the piece at PlayGrid (15, 14), so that anything carried
    // over to stage two would show.
    Move(5, 5, 5, 4);
    game.OpenStageList();
    ASSERT_EQ(view.stageLists.size(), 1u);
    // A reference into the view's own vector. Opening the list again while it is in use could move
    // the entries and leave it dangling.
    const std::vector<StageListEntry>& list = view.stageLists[0];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "one");
    EXPECT_EQ(list[0].leastMoves, 4);
    EXPECT_TRUE(list[0].current);
    EXPECT_EQ(list[1].name, "two");
    EXPECT_EQ(list[1].board, RedBelowGoal(2));
    EXPECT_FALSE(list[1].current);
    EXPECT_FALSE(list[1].cleared);

    // Calls the function the controller passed along with the list, as a click in the window
    // would.
    view.ChooseStage(2);
    EXPECT_EQ(game.state().StageNo, 2);
    EXPECT_EQ(game.state().MovesUsed, 0);
    // Least count 4 plus slack 3.
    EXPECT_EQ(game.state().MoveLimit, 7);
    EXPECT_EQ(game.state().PlayGrid.at(12, 15), RedPiece);
    EXPECT_EQ(game.state().PlayGrid.at(15, 14), Floor) << "nothing of the first stage is left";
    EXPECT_EQ(view.caption, "Tessary  - stage 2 / 0 point - two");
    // The move made in stage one must not be undoable in stage two.
    EXPECT_FALSE(game.history().CanUndo(game.state()));

    // Chosen during the clear effect: the effect belongs to the stage left behind.
    PlaySolverMoves();
    ASSERT_EQ(game.state().EffectState, kEffectClearWipe);
    game.PlayStage(1);
    EXPECT_EQ(game.state().EffectState, kEffectIdle);
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_EQ(game.state().StageNo, 1);
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece);
}

TEST_F(Practice, AStageChosenWhileTheNextOneIsAwaitedEndsTheWait) {
    // Built by hand instead of through Play, because the second argument says that more stages may
    // come. That is why the game waits after the last stage and doesn't end the run.
    auto stages = std::make_unique<CustomStages>(
        std::vector<CustomStage>{StageOf("one", RedBelowGoal(5), 0)}, true);
    // Taken before the pointer is moved into the game. The object itself stays where it is, so the
    // reference holds for as long as the game keeps these stages.
    CustomStages& growing = *stages;
    game.UseStages(std::move(stages));
    ASSERT_TRUE(game.OpenGame());
    game.StartRun();
    PlaySolverMoves();
    TickUntilStill();
    ASSERT_TRUE(game.WaitingForStages());
    ASSERT_TRUE(view.waitingShown);

    game.OpenStageList();
    ASSERT_EQ(view.stageLists.size(), 1u);
    view.ChooseStage(1);
    EXPECT_FALSE(game.WaitingForStages());
    EXPECT_FALSE(view.waitingShown);
    EXPECT_EQ(game.state().StageNo, 1);
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece);
    // The stage that arrives then waits for its turn.
    growing.Add(StageOf("two", RedBelowGoal(2), 0));
    game.StagesAdded();
    EXPECT_EQ(game.state().StageNo, 1);
    EXPECT_EQ(game.state().MovesUsed, 0);
    EXPECT_EQ(game.state().PlayGrid.at(15, 15), RedPiece);
}

// The solution shown from the stage's start while the player's own position waits: stepped
// forward and back, played on by itself through the effect timer, and ended with the player's
// position, history and cursor back as they were.
TEST_F(Practice, TheSolutionIsShownStepByStepAndThePositionComesBack) {
    Play({StageOf("one", RedBelowGoal(5), 2)});
    const Position start(game.state());
    Move(5, 5, 6, 5);
    game.BoardPress(kLeftButton, CentreOf(6), CentreOf(5));  // the piece chosen
    game.BoardKey(CursorKey::Up);
    ASSERT_TRUE(view.cursor);
    const GridCell cursor = *view.cursor;

    game.WatchSolution();
    EXPECT_EQ(view.runs, std::vector<std::string>{"解き方を探しています…"});
    ASSERT_TRUE(game.Watching());
    EXPECT_TRUE(view.watching);
    EXPECT_FALSE(view.enabled(MenuItem::GiveUp));
    EXPECT_FALSE(view.cursor) << "no cursor over a solution";
    // The stage as it started; the chosen piece was let go first, as a right press does.
    Position shown(game.state());
    EXPECT_EQ(shown, start);
    const std::string keys = "\r\n→ ← で一手ずつ、Space で自動、Esc で終わります。";
    EXPECT_EQ(view.helpText, "0 / 4 手目: はじめの配置です。" + keys);

    // Nothing the player would do to the board does anything while it is shown.
    const Surface startBoard = game.board();
    game.BoardPress(kLeftButton, CentreOf(5), CentreOf(5));
    game.BoardKey(CursorKey::Press);
    game.ExplainCell(CentreOf(5), CentreOf(5));
    game.UndoMove();
    game.RedoMove();
    game.RestartStage();
    game.AskHint();
    game.GiveUp();
    game.OpenStageList();
    game.PasteStageCode(EncodeStageCode(RedBelowGoal(2)));
    EXPECT_EQ(Position(game.state()), start);
    EXPECT_TRUE(game.board() == startBoard);
    EXPECT_EQ(view.helpText, "0 / 4 手目: はじめの配置です。" + keys);
    EXPECT_EQ(view.runs.size(), 1u);
    EXPECT_TRUE(view.stageLists.empty());

    game.WatchStep(true);
    EXPECT_EQ(view.helpText, "1 / 4 手目: 赤いコマ (5,5) → (5,4)" + keys);
    EXPECT_EQ(game.state().PlayGrid.at(15, 14), RedPiece);
    EXPECT_EQ(view.movesUsedText, "1");
    game.WatchStep(false);
    EXPECT_EQ(Position(game.state()), start);
    EXPECT_TRUE(game.board() == startBoard) << "the board drawn as the position is";
    game.WatchStep(false);
    EXPECT_EQ(Position(game.state()), start) << "nothing before the start";

    // Space: a move a tick at a readable pace, and the timer stops at the end, with no effect.
    game.WatchPlayOn();
    EXPECT_TRUE(view.timerEnabled);
    EXPECT_EQ(view.interval, kWatchStepMs);
    for (int tick = 0; tick < 10 && view.timerEnabled; ++tick) game.EffectTick();
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_EQ(view.interval, kPlayIntervalMs);
    EXPECT_EQ(game.state().MovesUsed, 4);
    EXPECT_EQ(game.state().TargetsLeft, 0);
    EXPECT_EQ(view.helpText, "4 / 4 手目: 赤いコマ (5,2) → (5,1)\r\nクリアです。" + keys);
    game.WatchStep(true);
    EXPECT_EQ(game.state().MovesUsed, 4) << "nothing after the end";
    // Space from the end shows it again from the start; a step stops it.
    game.WatchPlayOn();
    EXPECT_EQ(game.state().MovesUsed, 0);
    game.EffectTick();
    EXPECT_EQ(game.state().MovesUsed, 1);
    game.WatchStep(false);
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_EQ(game.state().MovesUsed, 0);

    game.EndWatch();
    EXPECT_FALSE(game.Watching());
    EXPECT_FALSE(view.watching);
    EXPECT_TRUE(view.enabled(MenuItem::GiveUp));
    EXPECT_EQ(game.state().MovesUsed, 1);
    EXPECT_EQ(game.state().PlayGrid.at(16, 15), RedPiece);
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece);
    EXPECT_EQ(game.state().Score, 0);
    ASSERT_TRUE(view.cursor);
    EXPECT_EQ(*view.cursor, cursor);
    EXPECT_EQ(view.helpText, CustomStageHint("one", 4) + "\r\n" + std::string(kPracticeKeysHint));
    ASSERT_TRUE(game.history().CanUndo(game.state()));
    game.UndoMove();
    EXPECT_EQ(Position(game.state()).playGrid, start.playGrid);
    EXPECT_TRUE(game.board() == startBoard);
}

TEST_F(Practice, AWatchedStageEarnsNoPointsAndIsNotMarkedCleared) {
    Play({StageOf("bonus-01", RedBelowGoal(5), 2, true),
          StageOf("bonus-02", RedBelowGoal(2), 2, true)});
    game.WatchSolution();
    game.WatchStep(true);
    game.EndWatch();
    PlaySolverMoves();
    ASSERT_EQ(game.state().EffectState, kEffectClearWipe);
    EXPECT_EQ(game.state().Score, 0) << "watching gave the stage up";
    EXPECT_FALSE(view.clearedStages);
    TickUntilStill();
    ASSERT_EQ(game.state().StageNo, 2);
    // Watched again later in the run, still not the player's clear.
    game.PlayStage(1);
    PlaySolverMoves();
    EXPECT_EQ(game.state().Score, 0);
    EXPECT_FALSE(view.clearedStages);
    TickUntilStill();

    // The next stage, not watched, counts and is marked.
    PlaySolverMoves();
    EXPECT_EQ(game.state().Score, 2);
    ASSERT_TRUE(view.clearedStages);
    EXPECT_EQ(ParseClearedStages(*view.clearedStages),
              std::set<std::string>{ClearedStageKey("bonus-02", RedBelowGoal(2))});
}

TEST_F(Practice, ASolutionFoundForAPositionLeftMeanwhileIsNotShown) {
    Play({StageOf("one", RedBelowGoal(5), 2)});
    view.holdRuns = true;
    game.WatchSolution();
    game.AskHint();
    EXPECT_EQ(view.runs.size(), 1u) << "one search at a time";
    Move(5, 5, 5, 4);
    view.FinishRuns(true);
    EXPECT_FALSE(game.Watching());
    EXPECT_EQ(game.state().MovesUsed, 1);
    game.WatchSolution();
    view.FinishRuns(false);
    EXPECT_FALSE(game.Watching()) << "cancelled";
    game.WatchSolution();
    view.FinishRuns(true);
    EXPECT_TRUE(game.Watching());
}

// A replay code plays as a stage whose moves are shown first, on by themselves, once; then the
// viewer plays it. What the player clears can be copied as such a code.
TEST_F(Practice, AReplayCodesMovesAreShownFirstAndAClearIsCopiedAsOne) {
    const BoardCells board = RedBelowGoal(5);
    // Two moves wasted, then the four that clear: six, more than the stage's limit of 4 + 0.
    const std::vector<BoardMove> moves = {{5, 5, 6, 5}, {6, 5, 5, 5}, {5, 5, 5, 4},
                                          {5, 4, 5, 3}, {5, 3, 5, 2}, {5, 2, 5, 1}};
    const std::string code = EncodeReplayCode(board, moves).value();
    CustomRunChecks checks({code, "R1" + code.substr(3)}, 0);
    const CheckedFile checked = checks.Check(0);
    ASSERT_TRUE(checked.stage);
    EXPECT_EQ(checked.stage->replay, moves);
    EXPECT_EQ(checked.stage->moveLimit, 6) << "room for every move of the replay";
    EXPECT_EQ(checked.stage->leastMoves, 4);
    ASSERT_TRUE(checks.Check(1).message) << "a damaged replay is left out";
    EXPECT_NE(checks.Check(1).message->find("壊れています"), std::string::npos);

    Play({*checked.stage, StageOf("two", RedBelowGoal(2), 0)});
    ASSERT_TRUE(game.Watching());
    EXPECT_TRUE(view.timerEnabled) << "played on by itself";
    EXPECT_EQ(view.interval, kWatchStepMs);
    for (int tick = 0; tick < 20 && view.timerEnabled; ++tick) game.EffectTick();
    EXPECT_EQ(game.state().MovesUsed, 6);
    EXPECT_EQ(view.helpText.rfind("6 / 6 手目: 赤いコマ (5,2) → (5,1)\r\nクリアです。", 0), 0u)
        << view.helpText;
    game.EndWatch();
    EXPECT_EQ(game.state().MovesUsed, 0);
    EXPECT_EQ(game.state().PlayGrid.at(15, 15), RedPiece);
    game.RestartStage();
    EXPECT_FALSE(game.Watching()) << "shown once";

    // Nothing cleared yet: nothing to copy.
    game.CopyReplay();
    EXPECT_FALSE(view.copied);
    EXPECT_EQ(view.helpText.rfind("コピーできる手順はまだありません。", 0), 0u);
    Move(5, 5, 4, 5);
    Move(4, 5, 4, 4);
    game.UndoMove();
    game.UndoMove();
    PlaySolverMoves();
    ASSERT_EQ(game.state().EffectState, kEffectClearWipe);
    TickUntilStill();
    ASSERT_EQ(game.state().StageNo, 2);
    game.CopyReplay();
    ASSERT_TRUE(view.copied);
    EXPECT_EQ(view.helpText, "クリアした手順 (4 手) のコードをコピーしました。");
    const auto copied = DecodeReplayCode(*view.copied);
    ASSERT_TRUE(std::holds_alternative<Replay>(copied)) << *view.copied;
    EXPECT_EQ(std::get<Replay>(copied).board, board);
    EXPECT_EQ(std::get<Replay>(copied).moves,
              std::vector<BoardMove>(moves.begin() + 2, moves.end()))
        << "the moves that stand, not those taken back";

    // A pasted replay code joins the run as a code does, and shows its moves.
    const std::vector<BoardMove> oneMove = {{7, 5, 7, 4}};
    game.PasteStageCode(EncodeReplayCode(RedBelowGoal(7), oneMove).value());
    ASSERT_EQ(game.state().StageNo, 3);
    EXPECT_TRUE(game.Watching());
}

// The file of cleared bonus stages: what the game reads back, and what it reads as nothing.
TEST(ClearedStagesFile, ReadsBackWhatItWritesAndADamagedFileAsNothing) {
    const std::string a = ClearedStageKey("bonus-01", RedBelowGoal(5));
    const std::string b = ClearedStageKey("bonus-02", RedBelowGoal(2));
    EXPECT_NE(ClearedStageKey("bonus-01", RedBelowGoal(4)), a) << "another board, another key";
    EXPECT_EQ(ClearedStageKey("a b/\n", RedBelowGoal(5)).substr(0, 6), "a_b__ ");
    const std::set<std::string> keys{a, b};
    const std::string bytes = FormatClearedStages(keys);
    EXPECT_EQ(ParseClearedStages(bytes), keys);
    EXPECT_EQ(ParseClearedStages(FormatClearedStages({})), std::set<std::string>{});
    // A name may be as long as a key's name is cut to, and not a character longer.
    const std::string longest = std::string(64, 'n') + " 0123abcd";
    EXPECT_EQ(ClearedStageKey(std::string(70, 'n'), RedBelowGoal(5)).find(' '), 64u);
    EXPECT_EQ(ParseClearedStages("tessary cleared stages 1\n" + longest + "\n"),
              std::set<std::string>{longest});

    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"empty", ""},
        {"other first line", "tessary cleared stages 2\n" + a + "\n"},
        {"cut short", bytes.substr(0, bytes.size() - 3)},
        {"no line end", bytes.substr(0, bytes.size() - 1)},
        {"garbage line", bytes + "hello\n"},
        {"binary", std::string("tessary cleared stages 1\n\0\xff\n", 28)},
        {"CR LF", "tessary cleared stages 1\r\n" + a + "\r\n"},
        {"upper-case hash", "tessary cleared stages 1\nbonus-01 3F2A9C01\n"},
        {"huge", bytes + std::string(70000, 'x')},
        {"name over its limit", "tessary cleared stages 1\nn" + longest + "\n"},
    };
    for (const auto& c : damaged) EXPECT_TRUE(ParseClearedStages(c.bytes).empty()) << c.name;
}

TEST_F(Practice, ClearedBonusStagesAreRememberedAndADamagedFileIsNothing) {
    const BoardCells boards[] = {RedBelowGoal(5), RedBelowGoal(2)};
    // The first line is right and the second isn't a key. Set before Play, since the game reads
    // the file when it opens.
    view.clearedStages = "tessary cleared stages 1\nthis is not a key\n";
    Play({StageOf("bonus-01", boards[0], 0, true), StageOf("bonus-02", boards[1], 0, true)});
    game.OpenStageList();
    ASSERT_EQ(view.stageLists.size(), 1u);
    EXPECT_FALSE(view.stageLists[0][0].cleared);
    EXPECT_FALSE(view.stageLists[0][1].cleared);

    PlaySolverMoves();
    ASSERT_EQ(game.state().EffectState, kEffectClearWipe);
    // No tick has run yet, so the stage is written down at the clearing move and not at the end of
    // the effect.
    ASSERT_TRUE(view.clearedStages);
    // Exactly one key: the damaged text was replaced, not added to.
    EXPECT_EQ(ParseClearedStages(*view.clearedStages),
              std::set<std::string>{ClearedStageKey("bonus-01", boards[0])});
    game.OpenStageList();
    EXPECT_TRUE(view.stageLists[1][0].cleared);
    EXPECT_FALSE(view.stageLists[1][1].cleared);

    // The next run reads it back.
    testing::RecordedGame next;
    next.view.clearedStages = view.clearedStages;
    next.game.UseStages(std::make_unique<CustomStages>(std::vector<CustomStage>{
        StageOf("bonus-01", boards[0], 0, true), StageOf("bonus-02", boards[1], 0, true)}));
    ASSERT_TRUE(next.game.OpenGame());
    EXPECT_TRUE(next.game.StageList()[0].cleared);
    EXPECT_FALSE(next.game.StageList()[1].cleared);
}

TEST_F(Practice, TwoRunsKeepEachOthersClearedBonusStages) {
    const BoardCells boards[] = {RedBelowGoal(5), RedBelowGoal(2)};
    Play({StageOf("bonus-01", boards[0], 0, true)});
    game.OpenStageList();  // this run has read the marks: none yet

    // Meanwhile another run, beside this one, clears the other stage and keeps its mark.
    testing::RecordedGame other;
    other.game.UseStages(std::make_unique<CustomStages>(
        std::vector<CustomStage>{StageOf("bonus-02", boards[1], 0, true)}));
    ASSERT_TRUE(other.game.OpenGame());
    other.game.StartRun();
    const GameState& theirs = other.game.state();
    const SolveResult solved =
        SolveBoard(BoardOfPlayGrid(theirs.PlayGrid), theirs.TargetsLeft,
                   SolveOptions{theirs.MoveLimit - theirs.MovesUsed, kDefaultMaxPositions});
    ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
    for (const SolverMove& move : solved.solution) {
        other.game.BoardPress(kLeftButton, CentreOf(move.fromColumn), CentreOf(move.fromRow));
        other.game.BoardPress(kLeftButton, CentreOf(move.toColumn), CentreOf(move.toRow));
    }
    ASSERT_TRUE(other.view.clearedStages);
    view.clearedStages = other.view.clearedStages;  // one file, or one page's storage

    PlaySolverMoves();
    ASSERT_TRUE(view.clearedStages);
    EXPECT_EQ(ParseClearedStages(*view.clearedStages),
              (std::set<std::string>{ClearedStageKey("bonus-01", boards[0]),
                                     ClearedStageKey("bonus-02", boards[1])}));
}

// A set made anew keeps a clear where the stage is the same board, under whatever number it
// now has, and drops it where the number holds another board; each stage of the set and each
// day stands under its heading in the list.
TEST(ClearedStagesFile, AClearOfTheFormerSetHoldsForTheSameBoardOnly) {
    const BoardCells same = RedBelowGoal(5), changed = RedBelowGoal(2);
    const std::set<std::string> keys = {
        ClearedStageKey("bonus-07", same), ClearedStageKey("bonus-12", RedBelowGoal(7)),
        ClearedStageKey("daily-2027-01-03", changed), ClearedStageKey("mine", RedBelowGoal(3))};
    const struct {
        const char* name;
        BoardCells board;
        bool cleared;
    } cases[] = {
        {"bonus-07", same, true},      // the same board at the same number
        {"bonus-31", same, true},      // the same board, now at another number
        {"bonus-12", changed, false},  // the number now holds another board
        {"daily-2027-01-03", changed, true},
        {"daily-2027-01-04", changed, false},  // a day is its own stage only
        {"mine-07", same, false},              // not a stage of the set
        {"bonus-99", same, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HoldsClear(keys, c.name, c.board), c.cleared) << c.name;
}

TEST_F(Practice, TheListHeadsEachChapterAndTheDaysStages) {
    Play({StageOf("mine", RedBelowGoal(5), 0, false), StageOf("bonus-10", RedBelowGoal(2), 0, true),
          StageOf("bonus-11", RedBelowGoal(3), 0, true),
          StageOf("daily-2027-01-03", RedBelowGoal(4), 0, true),
          StageOf("bonus-11", RedBelowGoal(6), 0, false)});
    const std::vector<StageListEntry> list = game.StageList();
    ASSERT_EQ(list.size(), 5u);
    const char* headings[] = {"", "第1章", "第2章", "日替わりステージ", ""};
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].heading, headings[i]) << i;
}

TEST(BonusStages, AreTheStagesOfTheBonusFolderAlone) {
    testing::ScratchFolder folder;
    const std::string mine = folder.Write("mine", FormatProblemFile(RedBelowGoal(5)));
    CustomRunChecks checks({mine, TESSARY_BONUS_DIR}, 0, std::nullopt, TESSARY_BONUS_DIR);
    ASSERT_EQ(checks.Count(), 41);
    const CheckedFile first = checks.Check(0);
    ASSERT_TRUE(first.stage);
    EXPECT_FALSE(first.stage->bonus);
    EXPECT_EQ(first.stage->leastMoves, 4);
    for (const int index : {1, 40}) {
        const CheckedFile checked = checks.Check(index);
        ASSERT_TRUE(checked.stage) << index;
        EXPECT_TRUE(checked.stage->bonus) << index;
        EXPECT_EQ(checked.stage->leastMoves, checked.stage->moveLimit) << "no slack";
    }
    // The same folder named by the player is not known to be the bonus set.
    EXPECT_FALSE(CustomRunChecks({TESSARY_BONUS_DIR}, 0).Check(0).stage->bonus);
}

TEST_F(Practice, ThePlayersOwnFilesAreNeverWrittenDown) {
    Play({StageOf("mine", RedBelowGoal(5), 0)});
    PlaySolverMoves();
    ASSERT_EQ(game.state().EffectState, kEffectClearWipe);
    // A bonus stage is written at this same moment, so checking right after the clearing move is
    // enough.
    EXPECT_FALSE(view.clearedStages);
    EXPECT_EQ(view.clearedStageWrites, 0);
}

// The built-in run keeps its rules: none of the practice commands changes anything.
TEST(BuiltInRun, NoPracticeCommandChangesAnything) {
    testing::RecordedGame recorded;
    GameController& game = recorded.game;
    testing::RecordingView& view = recorded.view;
    view.files["tessary.yen"] = " 1234 \r\n 0 \r\n";
    ASSERT_TRUE(game.OpenGame());
    EXPECT_FALSE(game.Practising());
    game.StartRun();
    game.BoardPress(kLeftButton, CentreOf(5), CentreOf(5));
    game.BoardPress(kLeftButton, CentreOf(5), CentreOf(4));
    game.BoardPress(kLeftButton, CentreOf(5), CentreOf(4));  // the piece chosen again
    const Position before(game.state());
    const std::string caption = view.caption;
    const std::string help = view.helpText;
    const Surface board = game.board();
    const int refreshes = view.refreshes;
    const int cursorChanges = view.cursorChanges;

    game.UndoMove();
    game.RedoMove();
    game.RestartStage();
    game.AskHint();
    game.OpenStageList();
    game.PlayStage(2);
    game.WatchSolution();
    game.WatchStep(true);
    game.WatchPlayOn();
    game.EndWatch();
    game.CopyReplay();
    EXPECT_FALSE(view.copied);
    EXPECT_FALSE(game.Watching());
    EXPECT_FALSE(view.watching);
    EXPECT_EQ(Position(game.state()), before);
    EXPECT_EQ(game.state().StageNo, 1);
    EXPECT_EQ(view.caption, caption);
    EXPECT_EQ(view.helpText, help);
    EXPECT_EQ(view.movesUsedText, "1");
    EXPECT_TRUE(game.board() == board);
    EXPECT_EQ(view.refreshes, refreshes);
    EXPECT_EQ(view.cursorChanges, cursorChanges);
    EXPECT_TRUE(view.runs.empty());
    EXPECT_TRUE(view.stageLists.empty());
    EXPECT_TRUE(game.StageList().empty());
    EXPECT_FALSE(view.clearedStages);
}

}  // namespace
}  // namespace tessary
