// The practice keys' steps of practice_keys.txt and the solution view's of watch_keys.txt, played
// through the controller as the desktop's keys call it; the browser page's tests play the same
// files by its keys.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "custom_run.h"
#include "game_controller.h"
#include "play_position.h"
#include "play_rules.h"
#include "recorded_game.h"
#include "solver.h"
#include "stage_catalogue.h"

namespace tessary {
namespace {

// Reads a script into steps, carries each one out on a running controller and checks the state it
// leaves against the name the script gives it. The fixture solves the board once, before the run
// starts, and that solution is what a scripted move draws on. Both tests keep a map from name to
// position: the first arrival at a name is stored, and later arrivals must equal it. Steps build
// on one another within a test, so their order in the script matters.
struct Step {
    int line = 0;
    std::string step;    // "move" or a key
    std::string leaves;  // "start" or "after N"
};

// The first word of a line is the step and the rest, joined by single blanks, is what it leaves:
// "Ctrl+Z after 1" gives "Ctrl+Z" and "after 1". A file that cannot be opened fails the test here
// but still returns an empty list, so callers assert that there are steps.
std::vector<Step> ReadSteps(const char* path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::vector<Step> steps;
    std::string text;
    // Counted in the loop header, so skipped comments and empty lines still count and a failure
    // names the script's real line.
    for (int line = 1; std::getline(file, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        Step step{line, {}, {}};
        std::string word;
        words >> step.step;
        while (words >> word) step.leaves += (step.leaves.empty() ? "" : " ") + word;
        steps.push_back(step);
    }
    return steps;
}

double CentreOf(int boardCell) { return boardCell * kTileSize + 20.0; }

// Built-in stage 1 started as a custom run, as both scripts begin.
class PracticeKeys : public ::testing::Test, protected testing::RecordedGame {
protected:
    void SetUp() override {
        BuildStageTable();
        const BuiltInStageBoard builtIn = BuiltInStageBoardOf(1);
        solved = SolveBoard(builtIn.board, builtIn.targetsLeft);
        ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
        CustomStage stage;
        stage.name = "stage1";
        stage.board = builtIn.board;
        stage.leastMoves = static_cast<std::int16_t>(solved.moves);
        // Two moves more than the solver needs: a solution of 4 moves gives a limit of 6.
        stage.moveLimit = static_cast<std::int16_t>(solved.moves + 2);
        stage.targets = builtIn.targetsLeft;
        stage.hint = CustomStageHint(stage.name, solved.moves);
        game.UseStages(std::make_unique<CustomStages>(std::vector<CustomStage>{stage}));
        ASSERT_TRUE(game.OpenGame());
        game.StartRun();
    }

    // The player's next move of the solver's, by two presses.
    void Move() {
        // The count of moves used is the index into the solution, so a move after an undo plays
        // the right one: two moves and one undo leave 1, and solution[1] is played again. This
        // holds only while the board follows the solver's path.
        const std::size_t played = static_cast<std::size_t>(game.state().MovesUsed);
        // Running past the solution leaves this method alone, not the test that called it.
        ASSERT_LT(played, solved.solution.size());
        const SolverMove& move = solved.solution[played];
        game.BoardPress(kLeftButton, CentreOf(move.fromColumn), CentreOf(move.fromRow));
        game.BoardPress(kLeftButton, CentreOf(move.toColumn), CentreOf(move.toRow));
    }

    SolveResult solved;
};

TEST_F(PracticeKeys, EveryStepOfTheSharedScriptLeavesThePositionItNames) {
    using Position = testing::PlayPosition;
    // Each named position as first reached by moves; every later step must leave it exactly.
    std::map<std::string, Position> seen{{"start", Position(game.state())}};
    const std::vector<Step> steps = ReadSteps(TESSARY_PRACTICE_KEYS_FILE);
    ASSERT_FALSE(steps.empty());
    for (const Step& step : steps) {
        SCOPED_TRACE("practice_keys.txt line " + std::to_string(step.line) + ": " + step.step);
        if (step.step == "move") {
            Move();
        } else if (step.step == "Ctrl+Z") {
            game.UndoMove();
        } else if (step.step == "Ctrl+Y" || step.step == "Ctrl+Shift+Z") {
            game.RedoMove();
        } else if (step.step == "Ctrl+R") {
            game.RestartStage();
        } else {
            FAIL() << "no such step";
        }
        const Position now(game.state());
        // Inserts only when the name is new; otherwise the stored position stays and is what the
        // step is compared with.
        const auto [known, first] = seen.try_emplace(step.leaves, now);
        if (first) {
            // If a key could reach a name first, a wrong undo or redo would supply the very
            // position it is checked against.
            EXPECT_EQ(step.step, "move") << step.leaves << " is first reached by a key";
            EXPECT_EQ("after " + std::to_string(now.movesUsed), step.leaves);
        } else {
            EXPECT_TRUE(known->second == now) << "not " << step.leaves;
        }
    }
}

TEST_F(PracticeKeys, EveryStepOfTheSharedWatchScriptLeavesWhatItNames) {
    using Position = testing::PlayPosition;
    // The position after the first N of the solver's moves, as first reached, played or shown;
    // every later step that names it must leave it exactly.
    std::map<std::string, Position> seen{{"0", Position(game.state())}};
    // Taken before the first step, because watching replaces the help text.
    const std::string stageStart = view.helpText;
    const std::size_t count = solved.solution.size();
    const std::vector<Step> steps = ReadSteps(TESSARY_WATCH_KEYS_FILE);
    ASSERT_FALSE(steps.empty());
    for (const Step& step : steps) {
        SCOPED_TRACE("watch_keys.txt line " + std::to_string(step.line) + ": " + step.step);
        if (step.step == "move") {
            Move();
        } else if (step.step == "S") {
            game.WatchSolution();
        } else if (step.step == "Right" || step.step == "N") {
            game.WatchStep(true);
        } else if (step.step == "Left" || step.step == "P") {
            game.WatchStep(false);
        } else if (step.step == "Space") {
            game.WatchPlayOn();
        } else if (step.step == "tick") {
            ASSERT_TRUE(view.timerEnabled);
            game.EffectTick();
        } else if (step.step == "Escape") {
            game.EndWatch();
        } else if (step.step == "Ctrl+Z") {
            game.UndoMove();
        } else if (step.step == "Ctrl+R") {
            game.RestartStage();
        } else {
            FAIL() << "no such step";
        }
        // This outcome names no move count, so the position is not compared.
        if (step.leaves == "plays on") {
            EXPECT_TRUE(game.Watching());
            EXPECT_TRUE(view.timerEnabled);
            EXPECT_EQ(view.interval, kWatchStepMs);
            continue;
        }
        std::istringstream words(step.leaves);
        std::string what;
        std::size_t moves = 0;
        // "shown 2" splits into the word and the number; a missing or malformed number ends the
        // test.
        ASSERT_TRUE(words >> what >> moves) << step.leaves;
        const bool shown = what == "shown";
        ASSERT_TRUE(shown || what == "played") << step.leaves;
        EXPECT_EQ(game.Watching(), shown);
        EXPECT_EQ(view.watching, shown);
        if (shown) {
            ASSERT_LE(moves, count);
            // The part before the colon is compared, such as "2 / 4 手目" for the second of four
            // moves.
            EXPECT_EQ(view.helpText.substr(0, view.helpText.find(':')),
                      std::to_string(moves) + " / " + std::to_string(count) + " 手目");
            // Played on by itself from a tick to the next, and only then.
            EXPECT_EQ(view.timerEnabled, step.step == "tick");
        } else if (step.step == "Escape") {
            EXPECT_EQ(view.helpText, stageStart);
        }
        const Position now(game.state());
        // Keyed by the number alone, so "shown 2" and "played 2" share an entry: the solution view
        // and the player's own moves must give equal positions.
        const auto [known, first] = seen.try_emplace(std::to_string(moves), now);
        if (first) {
            EXPECT_EQ(now.movesUsed, static_cast<std::int16_t>(moves));
        } else {
            EXPECT_TRUE(known->second == now) << "not after " << moves;
        }
    }
}

}  // namespace
}  // namespace tessary
