// A custom run in the real window offscreen: the window is up while its files are checked, the
// first stage plays as soon as it is found, a wait for the next one shows the busy box, and
// Escape stops the checks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "board_cells.h"
#include "custom_run_loader.h"
#include "mform.h"
#include "play_rules.h"
#include "problem_file.h"
#include "solver_task.h"

namespace tessary {
namespace {

// A red piece four squares below a goal: cleared in four moves.
std::string QuickStage(int column) {
    BoardCells board;
    board.cells.fill(Floor);
    board.at(column, 1) = Target;
    board.at(column, 5) = RedPiece;
    return FormatProblemFile(board);
}

// Twelve goals among eighteen pieces: the solver runs through its whole budget, seconds of work.
std::string StageForSeconds() { return FormatProblemFile(testing::BoardForSeconds()); }

class CustomRunWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid() && lock.isValid()); }

    void Write(const QString& name, const std::string& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    void Open() {
        window = std::make_unique<Mform>(lock.path());
        loader =
            new CustomRunLoader(*window, {QFile::encodeName(folder.path()).toStdString()}, 2, {});
        QObject::connect(loader, &CustomRunLoader::nothingToPlay, [this] { ++nothingToPlay; });
        ASSERT_TRUE(window->OpenGame());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        loader->Start();
    }
    QAction* Start() const { return window->findChild<QAction*>("menu_start"); }
    QWidget* Box() const { return window->findChild<QWidget*>("busyBox"); }
    // Clears the quick stage in `column` through the controller and runs the advance's ticks.
    void ClearAndAdvance(int column) {
        GameController& game = window->controller();
        for (int row = 15; row > 11; --row) {
            game.BoardPress(kLeftButton, (column - 10) * 40 + 20, (row - 10) * 40 + 20);
            game.BoardPress(kLeftButton, (column - 10) * 40 + 20, (row - 11) * 40 + 20);
        }
        for (int tick = 0; tick < 8; ++tick) game.EffectTick();
    }
    // Reads the next message box's text and closes it.
    void AnswerNextBox(QString& text) {
        QTimer::singleShot(0, [&text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->windowTitle() + "|" + box->text();
            box->button(QMessageBox::Ok)->click();
        });
    }

    QTemporaryDir folder, lock;
    std::unique_ptr<Mform> window;
    CustomRunLoader* loader = nullptr;  // the window's
    int nothingToPlay = 0;
};

TEST_F(CustomRunWindow, TheFirstStagePlaysWhileTheRestAreCheckedAndEscapeEndsTheWaitForMore) {
    Write("a", QuickStage(5));
    Write("b", StageForSeconds());
    Write("c", QuickStage(2));
    Open();
    EXPECT_TRUE(window->isVisible()) << "up before any file is checked";
    QTRY_VERIFY(Start()->isEnabled());
    EXPECT_EQ(window->controller().stages().StageCount(), 1);
    EXPECT_TRUE(window->solverTask().Running()) << "b is still being checked";
    EXPECT_FALSE(window->solverTask().BusyShown()) << "nobody waits for it yet";

    Start()->trigger();
    ClearAndAdvance(15);
    EXPECT_TRUE(window->controller().WaitingForStages());
    QTRY_VERIFY(Box()->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>("busyDetail")->text(), "2 / 3");
    EXPECT_EQ(window->findChild<QWidget*>("client")->cursor().shape(), Qt::BusyCursor);

    // Escape: the run plays what was checked, which ends it here, with the score box.
    QString shown;
    AnswerNextBox(shown);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->solverTask().Running());
    EXPECT_FALSE(Box()->isVisible());
    EXPECT_TRUE(shown.startsWith("あなたのスコアは 2 でした。|選んだステージはここまでです。"))
        << shown.toStdString();
    EXPECT_EQ(window->controller().stages().StageCount(), 1);
    EXPECT_EQ(nothingToPlay, 0);
}

TEST_F(CustomRunWindow, NothingCheckedYetShowsTheBoxAndCancellingEndsAsWhenNothingIsLeft) {
    Write("a", StageForSeconds());
    Write("b", QuickStage(5));
    Open();
    EXPECT_FALSE(Start()->isEnabled());
    QTRY_VERIFY(Box()->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>("busyDetail")->text(), "1 / 2");
    QString shown;
    AnswerNextBox(shown);
    QTest::mouseClick(window->findChild<QPushButton*>("busyCancel"), Qt::LeftButton);
    EXPECT_EQ(nothingToPlay, 1);
    EXPECT_TRUE(
        shown.startsWith("Tessary|遊べるステージがひとつもありません。ゲームを終わります。"))
        << shown.toStdString();
}

}  // namespace
}  // namespace tessary
