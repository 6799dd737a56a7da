// The practice keys' steps of practice_keys.txt, played through the controller as the desktop's
// keys call it; the browser page's tests play the same file by its keys.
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

struct Step {
    int line = 0;
    std::string step;    // "move" or a key
    std::string leaves;  // "start" or "after N"
};

std::vector<Step> ReadSteps() {
    std::ifstream file(TESSARY_PRACTICE_KEYS_FILE);
    EXPECT_TRUE(file) << TESSARY_PRACTICE_KEYS_FILE;
    std::vector<Step> steps;
    std::string text;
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

class PracticeKeys : public ::testing::Test, protected testing::RecordedGame {};

TEST_F(PracticeKeys, EveryStepOfTheSharedScriptLeavesThePositionItNames) {
    BuildStageTable();
    const BuiltInStageBoard builtIn = BuiltInStageBoardOf(1);
    const SolveResult solved = SolveBoard(builtIn.board, builtIn.targetsLeft);
    ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
    CustomStage stage;
    stage.name = "stage1";
    stage.board = builtIn.board;
    stage.leastMoves = static_cast<std::int16_t>(solved.moves);
    stage.moveLimit = static_cast<std::int16_t>(solved.moves + 2);
    stage.targets = builtIn.targetsLeft;
    stage.hint = CustomStageHint(stage.name, solved.moves);
    game.UseStages(std::make_unique<CustomStages>(std::vector<CustomStage>{stage}));
    ASSERT_TRUE(game.OpenGame());
    game.StartRun();

    using Position = testing::PlayPosition;
    // Each named position as first reached by moves; every later step must leave it exactly.
    std::map<std::string, Position> seen{{"start", Position(game.state())}};
    const std::vector<Step> steps = ReadSteps();
    ASSERT_FALSE(steps.empty());
    for (const Step& step : steps) {
        SCOPED_TRACE("practice_keys.txt line " + std::to_string(step.line) + ": " + step.step);
        if (step.step == "move") {
            const std::size_t played = static_cast<std::size_t>(game.state().MovesUsed);
            ASSERT_LT(played, solved.solution.size());
            const SolverMove& move = solved.solution[played];
            game.BoardPress(kLeftButton, CentreOf(move.fromColumn), CentreOf(move.fromRow));
            game.BoardPress(kLeftButton, CentreOf(move.toColumn), CentreOf(move.toRow));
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
        const auto [known, first] = seen.try_emplace(step.leaves, now);
        if (first) {
            EXPECT_EQ(step.step, "move") << step.leaves << " is first reached by a key";
            EXPECT_EQ("after " + std::to_string(now.movesUsed), step.leaves);
        } else {
            EXPECT_TRUE(known->second == now) << "not " << step.leaves;
        }
    }
}

}  // namespace
}  // namespace tessary
