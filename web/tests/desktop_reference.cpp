// The desktop programs' own pixels and files, written for the page's tests to compare with: the
// game's board surface after each effect (stage 1 chosen, the wipe's last frame, the failure's
// mosaic and its finale, the finale at the end of a run of one bonus stage), and the editor's
// export of a painted stage.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "custom_run.h"
#include "editor_window_fixture.h"
#include "opened_game_window.h"
#include "play_rules.h"
#include "solver.h"
#include "stage_catalogue.h"

namespace tessary {
namespace {

const std::string kOutput = TESSARY_WEB_REFERENCE_DIR;

// The surface's words as they lie in memory, 0xffRRGGBB little-endian.
void WriteSurface(const std::string& name, const Surface& surface) {
    std::ofstream file(kOutput + "/" + name + ".bgra", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(surface.data()),
               static_cast<std::streamsize>(surface.width()) * surface.height() * 4);
    ASSERT_TRUE(file.good()) << name;
}

// Runs `action` while every box it opens is answered with OK, as the player would.
void WhileBoxesAreAnswered(const std::function<void()>& action) {
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    answer.start();
    action();
    answer.stop();
}

// Presses the moves of `solved` on the board, as clicks on their squares.
void PlayMoves(GameController& game, const SolveResult& solved) {
    for (const SolverMove& move : solved.solution) {
        game.BoardPress(kLeftButton, move.fromColumn * 40 + 20, move.fromRow * 40 + 20);
        game.BoardPress(kLeftButton, move.toColumn * 40 + 20, move.toRow * 40 + 20);
    }
}

// Ticks the effect that runs until another takes over, as the window's timer would.
void TickThrough(GameController& game, std::uint8_t effect) {
    while (game.state().EffectState == effect) game.EffectTick();
}

using GameReference = OpenedGameWindow;

TEST_F(GameReference, BoardOfTheStartScreenAChosenPieceAndTheWipesLastFrame) {
    GameController& game = window->controller();
    WriteSurface("start", game.board());

    BuildStageTable();
    const BuiltInStageBoard stage = BuiltInStageBoardOf(1);
    const SolveResult solved = SolveBoard(stage.board, stage.targetsLeft);
    ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
    const auto press = [&game](int column, int row) {
        game.BoardPress(kLeftButton, column * 40 + 20, row * 40 + 20);
    };
    game.StartRun();
    const SolverMove& first = solved.solution.front();
    press(first.fromColumn, first.fromRow);
    WriteSurface("stage1-chosen", game.board());
    press(first.toColumn, first.toRow);
    for (std::size_t i = 1; i < solved.solution.size(); ++i) {
        press(solved.solution[i].fromColumn, solved.solution[i].fromRow);
        press(solved.solution[i].toColumn, solved.solution[i].toRow);
    }
    // No event loop runs here, so the ticks come from the test alone.
    ASSERT_EQ(game.state().EffectState, kEffectClearWipe);
    TickThrough(game, kEffectClearWipe);
    WriteSurface("wipe-last", game.board());
}

TEST_F(GameReference, TheFailuresMosaicAndItsFinale) {
    GameController& game = window->controller();
    game.StartRun();
    game.GiveUp();
    ASSERT_EQ(game.state().EffectState, kEffectFailureMosaic);
    TickThrough(game, kEffectFailureMosaic);
    WriteSurface("mosaic-last", game.board());
    ASSERT_EQ(game.state().EffectState, kEffectFinale);
    game.EffectTick();
    ASSERT_EQ(game.state().EffectState, kEffectIdle);
    WriteSurface("finale-failure", game.board());
}

TEST(CustomRunReference, TheFinaleAfterTheLastStage) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(home.path());
    {
        Mform window(home.path());
        GameController& game = window.controller();
        CustomRun run = BuildCustomRun({TESSARY_BONUS_STAGE}, kDefaultSlack);
        ASSERT_EQ(run.stages.size(), 1u);
        const SolveResult solved = SolveBoard(run.stages[0].board, run.stages[0].targets);
        ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
        game.UseStages(std::make_unique<CustomStages>(std::move(run.stages)));
        ASSERT_TRUE(window.OpenGame());
        game.StartRun();
        PlayMoves(game, solved);
        TickThrough(game, kEffectClearWipe);
        // The score box after the last stage is answered as the player would.
        WhileBoxesAreAnswered([&game] { TickThrough(game, kEffectAdvance); });
        ASSERT_EQ(game.state().EffectState, kEffectFinale);
        game.EffectTick();
        WriteSurface("finale-end", game.board());
    }
    QDir::setCurrent(previous);
}

class EditorReference : public testing::EditorWindowFixture {};

TEST_F(EditorReference, ExportOfThePaintedStage) {
    std::ifstream steps(TESSARY_PAINTED_STAGE);
    ASSERT_TRUE(steps.good());
    std::string line;
    std::string name;
    while (std::getline(steps, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "name") {
            words >> name;
            continue;
        }
        int x = 0;
        int y = 0;
        words >> x >> y;
        Press(what == "palette" ? "Tpic" : "Mpic", x, y);
    }
    ASSERT_FALSE(name.empty());
    auto* nameBox = Control<QLineEdit>("Filetxt");
    nameBox->setText(QString::fromStdString(name));
    // The completion box is answered as the user would.
    WhileBoxesAreAnswered(
        [this] { QTest::mouseClick(Control<QPushButton>("cmdOut"), Qt::LeftButton); });

    const QString exported = QString::fromStdString(name);
    ASSERT_TRUE(QFile::exists(exported));
    const QString copy = QString::fromStdString(kOutput + "/export-" + name);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(exported, copy));
}

}  // namespace
}  // namespace tessary
