// Practice runs through the controller: undo, redo, restart, the solver's hint, the stage list
// and the bonus stages remembered; and the built-in run, where none of it does anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "board_cells.h"
#include "cleared_stages.h"
#include "custom_run.h"
#include "game_controller.h"
#include "play_position.h"
#include "play_rules.h"
#include "practice_hint.h"
#include "recorded_game.h"
#include "scratch_folder.h"
#include "solver.h"
#include "stage_catalogue.h"
#include "stage_check.h"

namespace tessary {
namespace {

using testing::FilledBoard;

// A red piece four squares below a goal: the least count is 4.
BoardCells RedBelowGoal(int column) {
    return FilledBoard(Floor, {{column, 1, Target}, {column, 5, RedPiece}});
}

CustomStage StageOf(const std::string& name, const BoardCells& board, int slack,
                    bool bonus = false) {
    const SolveResult solved = SolveBoard(board, CountTargets(board));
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

double CentreOf(int boardCell) { return boardCell * kTileSize + 20.0; }

using Position = testing::PlayPosition;

class Practice : public ::testing::Test, protected testing::RecordedGame {
protected:
    void Play(std::vector<CustomStage> stages) {
        game.UseStages(std::make_unique<CustomStages>(std::move(stages)));
        ASSERT_TRUE(game.OpenGame());
        game.StartRun();
    }
    void Move(int fromColumn, int fromRow, int toColumn, int toRow) {
        game.BoardPress(kLeftButton, CentreOf(fromColumn), CentreOf(fromRow));
        game.BoardPress(kLeftButton, CentreOf(toColumn), CentreOf(toRow));
    }
    // The solver's moves from the position in play.
    void PlaySolverMoves() {
        const GameState& state = game.state();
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
    if (restart) {
        game.RestartStage();
    } else {
        game.UndoMove();
    }
    EXPECT_EQ(Position(game.state()), start);
    EXPECT_EQ(view.movesUsedText, "0");
    EXPECT_TRUE(game.board() == startBoard) << "the board shows the stage as it started";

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
        const SolveResult solved = SolveBoard(BoardOfPlayGrid(state.PlayGrid), state.TargetsLeft,
                                              SolveOptions{state.MoveLimit, kDefaultMaxPositions});
        ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
        // Every position between the moves; the last move clears the stage and starts its effect.
        std::vector<Position> positions{Position(state)};
        for (std::size_t i = 0; i + 1 < solved.solution.size(); ++i) {
            const SolverMove& move = solved.solution[i];
            Move(move.fromColumn, move.fromRow, move.toColumn, move.toRow);
            positions.emplace_back(state);
        }
        for (std::size_t i = positions.size() - 1; i > 0; --i) {
            // A piece chosen first, as a player would have before pressing Ctrl+Z.
            const SolverMove& next = solved.solution[i];
            game.BoardPress(kLeftButton, CentreOf(next.fromColumn), CentreOf(next.fromRow));
            game.UndoMove();
            ASSERT_EQ(Position(state), positions[i - 1]) << "taking back move " << i;
        }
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
    Play({StageOf("one", RedBelowGoal(5), 2)});
    // Another piece chosen first: the hint lets it go.
    game.BoardPress(kLeftButton, CentreOf(5), CentreOf(5));
    game.AskHint();
    EXPECT_EQ(view.helpText,
              "ヒント: 赤いコマを上へ 1 マス。あと 4 手でクリアできます。Enter で動かします。");
    EXPECT_EQ(game.state().InputMode, kInputPieceChosen);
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

TEST_F(Practice, AStageThatCanNoLongerBeClearedSaysHowFarBack) {
    Play({StageOf("one", RedBelowGoal(5), 0)});
    Move(5, 5, 6, 5);
    game.AskHint();
    EXPECT_EQ(view.helpText,
              "ここからはもうクリアできません。1 手戻せばクリアできます（Ctrl+Z を 1 回）。");
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece) << "no piece chosen";
    Move(6, 5, 6, 4);
    game.AskHint();
    EXPECT_EQ(view.helpText,
              "ここからはもうクリアできません。2 手戻せばクリアできます（Ctrl+Z を 2 回）。");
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
    view.holdRuns = true;
    game.AskHint();
    ASSERT_TRUE(game.HintRunning());
    game.AskHint();
    EXPECT_EQ(view.runs.size(), 1u) << "one hint at a time";
    Move(5, 5, 5, 4);
    const Position moved(game.state());
    const std::string help = view.helpText;
    view.FinishRuns(true);
    EXPECT_FALSE(game.HintRunning());
    EXPECT_EQ(Position(game.state()), moved);
    EXPECT_EQ(view.helpText, help);

    // Cancelled: nothing shown either.
    game.AskHint();
    view.FinishRuns(false);
    EXPECT_EQ(Position(game.state()), moved);
    EXPECT_EQ(view.helpText, help);
}

TEST(HintBudget, AllTheSearchesOfOneHintShareOneBudget) {
    GameState state;
    GameWindowPort nowhere;
    CustomStages stages({StageOf("one", RedBelowGoal(5), 0)});
    stages.SetUp(state, nowhere, 1);
    state.InputMode = kInputChoosePiece;
    EXPECT_EQ(FindHint(state, {}, SolveOptions{std::nullopt, 1}).kind, HintAnswer::Kind::Undecided);
    EXPECT_EQ(HintText(FindHint(state, {}, SolveOptions{std::nullopt, 1})),
              "ヒントを見つけられませんでした。ソルバーの探索の上限に達しました。");
}

TEST(HintWords, SayWhichWayAndHowFar) {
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
    for (int i = 0; i < 4; ++i) Move(5, 5 - (i % 2), 5, 4 + (i % 2));  // up and down again
    ASSERT_EQ(game.state().EffectState, kEffectFailureMosaic);
    EXPECT_FALSE(view.enabled(MenuItem::GiveUp));
    game.UndoMove();
    EXPECT_EQ(game.state().EffectState, kEffectFailureMosaic) << "nothing to undo after a failure";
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
    ASSERT_TRUE(view.enabled(MenuItem::Start));
    g.RestartStage();
    EXPECT_EQ(g.state().InputMode, kInputChoosePiece);
    EXPECT_EQ(g.state().StageNo, 1);
}

TEST_F(Practice, TheFirstStageAloneMentionsTheKeys) {
    Play({StageOf("one", RedBelowGoal(5), 0), StageOf("two", RedBelowGoal(2), 0)});
    game.ExplainCell(CentreOf(0), CentreOf(0));
    EXPECT_EQ(view.helpText, CustomStageHint("one", 4) + std::string(kPracticeKeysHint));
    game.PlayStage(2);
    game.ExplainCell(CentreOf(0), CentreOf(0));
    EXPECT_EQ(view.helpText, CustomStageHint("two", 4));
}

TEST_F(Practice, TheStageListPlaysTheStageChosen) {
    Play({StageOf("one", RedBelowGoal(5), 1), StageOf("two", RedBelowGoal(2), 3)});
    Move(5, 5, 5, 4);
    game.OpenStageList();
    ASSERT_EQ(view.stageLists.size(), 1u);
    const std::vector<StageListEntry>& list = view.stageLists[0];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "one");
    EXPECT_EQ(list[0].leastMoves, 4);
    EXPECT_TRUE(list[0].current);
    EXPECT_EQ(list[1].name, "two");
    EXPECT_EQ(list[1].board, RedBelowGoal(2));
    EXPECT_FALSE(list[1].current);
    EXPECT_FALSE(list[1].cleared);

    view.ChooseStage(2);
    EXPECT_EQ(game.state().StageNo, 2);
    EXPECT_EQ(game.state().MovesUsed, 0);
    EXPECT_EQ(game.state().MoveLimit, 7);
    EXPECT_EQ(game.state().PlayGrid.at(12, 15), RedPiece);
    EXPECT_EQ(game.state().PlayGrid.at(15, 14), Floor) << "nothing of the first stage is left";
    EXPECT_EQ(view.caption, "Tessary  - stage 2 / 0 point - two");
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
    auto stages = std::make_unique<CustomStages>(
        std::vector<CustomStage>{StageOf("one", RedBelowGoal(5), 0)}, true);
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
    view.clearedStages = "tessary cleared stages 1\nthis is not a key\n";
    Play({StageOf("bonus-01", boards[0], 0, true), StageOf("bonus-02", boards[1], 0, true)});
    game.OpenStageList();
    ASSERT_EQ(view.stageLists.size(), 1u);
    EXPECT_FALSE(view.stageLists[0][0].cleared);
    EXPECT_FALSE(view.stageLists[0][1].cleared);

    PlaySolverMoves();
    ASSERT_EQ(game.state().EffectState, kEffectClearWipe);
    ASSERT_TRUE(view.clearedStages);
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
