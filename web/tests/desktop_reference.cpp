// The desktop programs' own pixels and files, written for the page's tests to compare with: the
// game's board surface in three states of stage 1, and the editor's export of a painted stage.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <string>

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
    while (game.state().EffectState == kEffectClearWipe) game.EffectTick();
    WriteSurface("wipe-last", game.board());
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
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    answer.start();
    QTest::mouseClick(Control<QPushButton>("cmdOut"), Qt::LeftButton);
    answer.stop();

    const QString exported = QString::fromStdString(name);
    ASSERT_TRUE(QFile::exists(exported));
    const QString copy = QString::fromStdString(kOutput + "/export-" + name);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(exported, copy));
}

}  // namespace
}  // namespace tessary
