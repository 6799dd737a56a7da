// The practice keys in the real window, offscreen: a custom run takes them, the built-in run
// shows no sign of them at all.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>

#include "board_cells.h"
#include "board_view.h"
#include "cleared_stages.h"
#include "custom_run.h"
#include "file_contents.h"
#include "mform.h"
#include "opened_game_window.h"
#include "replay_code.h"
#include "stage_list_dialog.h"

namespace tessary {
namespace {

using testing::FilledBoard;

// Row numbers fall towards the top, so the red piece in row 5 clears the board by four steps
// straight up its column to row 1. StageOf's move counts and the loops of four below rest on that
// distance.
BoardCells RedBelowGoal(int column) {
    return FilledBoard(Floor, {{column, 1, Target}, {column, 5, RedPiece}});
}

// Least moves and move limit are both 4, which fits boards from RedBelowGoal: 5 - 1 = 4 steps. One
// step aside therefore leaves too few moves for a clear. The hint text is built from the same name
// and count, so change the three together.
CustomStage StageOf(const std::string& name, const BoardCells& board, bool bonus = false) {
    CustomStage stage;
    stage.name = name;
    stage.board = board;
    stage.leastMoves = 4;
    stage.moveLimit = 4;
    stage.targets = 1;
    stage.hint = CustomStageHint(name, 4);
    stage.bonus = bonus;
    return stage;
}

// What the window shows and holds, to compare before and after a key.
struct Seen {
    QImage window;
    QString caption, help, movesUsed, moveLimit;
    Grid playGrid, markGrid;
    std::int16_t movesUsedField, targetsLeft;
    std::uint8_t inputMode;

    // Looks the widgets up by object name and reads them at once, so the window must be open and
    // those names must exist. Screen, texts and controller fields are all taken because a key
    // could change one without the others.
    explicit Seen(Mform& form)
        : window(form.grab().toImage()),
          caption(form.windowTitle()),
          help(form.findChild<QTextEdit*>(QStringLiteral("HelpTxt"))->toPlainText()),
          movesUsed(form.findChild<QLabel*>(QStringLiteral("TeLab"))->text()),
          moveLimit(form.findChild<QLabel*>(QStringLiteral("Mtelab"))->text()),
          playGrid(form.controller().state().PlayGrid),
          markGrid(form.controller().state().MarkGrid),
          movesUsedField(form.controller().state().MovesUsed),
          targetsLeft(form.controller().state().TargetsLeft),
          inputMode(form.controller().state().InputMode) {}
};

// Every check is an EXPECT, so one run reports all the differences. The image and the grids are
// compared inside EXPECT_TRUE, which keeps a failure from dumping their contents.
void ExpectSame(const Seen& before, const Seen& after) {
    EXPECT_TRUE(before.window == after.window) << "the screen changed";
    EXPECT_EQ(before.caption, after.caption);
    EXPECT_EQ(before.help, after.help);
    EXPECT_EQ(before.movesUsed, after.movesUsed);
    EXPECT_EQ(before.moveLimit, after.moveLimit);
    EXPECT_TRUE(before.playGrid == after.playGrid);
    EXPECT_TRUE(before.markGrid == after.markGrid);
    EXPECT_EQ(before.movesUsedField, after.movesUsedField);
    EXPECT_EQ(before.targetsLeft, after.targetsLeft);
    EXPECT_EQ(before.inputMode, after.inputMode);
}

// Closes whatever box a key opened, so that a test never waits on it, and counts it.
class BoxWatch {
public:
    // A modal box runs an event loop of its own inside the key press that opened it. The timer
    // still fires there, every 20 ms, and closes the box, so the press can return. The connection
    // ends with timer_, its sender, and so never outlives the object the lambda points to.
    BoxWatch() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++opened;
                box->close();
            }
        });
        timer_.start();
    }
    int opened = 0;

private:
    QTimer timer_;
};

// The key goes to the widget that has the focus, as a typed one would, and to the window itself
// when none has it. The events it queued are handled before returning, so callers can check the
// result at once. If the key opens a modal box, this returns only after the box has closed.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
    QCoreApplication::processEvents();
}

// Squares are 40 pixels wide behind a margin of 2, counted from 0: cell (5,5) has its centre at 2
// + 200 + 20 = 222 both ways.
QPoint CellCentre(int column, int row) { return {2 + column * 40 + 20, 2 + row * 40 + 20}; }

// Uses the fixture as it is: no UseStages call is made, so the window keeps its built-in stages.
class BuiltInWindow : public OpenedGameWindow {};

TEST_F(BuiltInWindow, ThePracticeKeysChangeNothingAtAll) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    BoardView* board = window->findChild<BoardView*>(QStringLiteral("Mpic"));
    PressKey(window.get(), Qt::Key_F5);
    // Choose the piece, move it up one square, choose it again. With a move made and a piece
    // chosen, an undo or a restart would have something to change; on an untouched board it could
    // pass unseen.
    QTest::mouseClick(board, Qt::LeftButton, {}, CellCentre(5, 5));
    QTest::mouseClick(board, Qt::LeftButton, {}, CellCentre(5, 4));
    QTest::mouseClick(board, Qt::LeftButton, {}, CellCentre(5, 4));  // chosen again
    ASSERT_EQ(window->controller().state().MovesUsed, 1);
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("actionUndo")), nullptr)
        << "the built-in run has no practice keys";

    BoxWatch boxes;
    const Seen before(*window);
    // The same keys that the PracticeWindow tests below expect to work, with both ways to redo. A
    // new practice key belongs in both places.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Z, Qt::ControlModifier},
                {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                {Qt::Key_Y, Qt::ControlModifier},
                {Qt::Key_R, Qt::ControlModifier},
                {Qt::Key_H, {}},
                {Qt::Key_S, {}},
                {Qt::Key_N, {}},
                {Qt::Key_P, {}},
                {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier},
                {Qt::Key_L, Qt::ControlModifier}};
    for (const auto& key : keys) PressKey(window.get(), key.key, key.modifiers);
    // Three ticks of the 20 ms watch, so that a box or a change that comes late is still caught.
    QTest::qWait(60);
    ExpectSame(before, Seen(*window));
    EXPECT_EQ(boxes.opened, 0);
}

// Each test calls Open with stages of its own, so nothing is opened in SetUp.
class PracticeWindow : public ::testing::Test {
protected:
    // The order matters. The data folder is pointed into the temporary one before the window
    // exists, so that marks of cleared stages stay out of the user's own folder. The stages are
    // handed over before OpenGame, which starts the play. The window must be active before the
    // first key, since PressKey goes by the focus.
    void Open(std::vector<CustomStage> stages) {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        window = std::make_unique<Mform>(home.path());
        window->controller().UseStages(std::make_unique<CustomStages>(std::move(stages)));
        ASSERT_TRUE(window->OpenGame());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        PressKey(window.get(), Qt::Key_F5);
    }
    // The window goes first, while the variable still names the temporary folder. The folder
    // itself is removed later, with the fixture's members.
    void TearDown() override {
        window.reset();
        qunsetenv("XDG_DATA_HOME");
    }
    BoardView* Board() const { return window->findChild<BoardView*>(QStringLiteral("Mpic")); }
    // Takes board cells. A move is two clicks: one on the piece, one on the square next to it.
    void Click(int column, int row) {
        QTest::mouseClick(Board(), Qt::LeftButton, {}, CellCentre(column, row));
    }
    const GameState& State() const { return window->controller().state(); }

    QTemporaryDir home;
    std::unique_ptr<Mform> window;
};

TEST_F(PracticeWindow, UndoRedoRestartAndTheHintGoByTheirKeys) {
    Open({StageOf("one", RedBelowGoal(5)), StageOf("two", RedBelowGoal(2))});
    Click(5, 5);
    Click(6, 5);
    ASSERT_EQ(State().MovesUsed, 1);
    PressKey(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(State().MovesUsed, 0);
    // The play grid is offset by 10 from the board's cells: cell (5,5) is at(15,15), and (6,5),
    // where the piece had gone, is at(16,15).
    EXPECT_EQ(State().PlayGrid.at(15, 15), RedPiece);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("TeLab"))->text(), QStringLiteral("0"));
    PressKey(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(State().MovesUsed, 1);
    // Undone once more, so that Ctrl+Y has a move to redo.
    PressKey(window.get(), Qt::Key_Z, Qt::ControlModifier);
    PressKey(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(State().MovesUsed, 1);
    // The restart also gives back all four moves, which the hints below need to the last one.
    PressKey(window.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(State().MovesUsed, 0);
    EXPECT_EQ(State().PlayGrid.at(15, 15), RedPiece);

    // H, then Enter, four times: the stage is cleared with no move to spare.
    for (int move = 0; move < 4; ++move) {
        PressKey(window.get(), Qt::Key_H);
        // The hint is worked out while events go on, so the test waits for it before looking. It
        // leaves the piece chosen, and Return alone then makes the move.
        QTRY_VERIFY(!window->controller().HintRunning());
        ASSERT_EQ(State().InputMode, kInputPieceChosen) << "move " << move;
        EXPECT_TRUE(window->findChild<QTextEdit*>(QStringLiteral("HelpTxt"))
                        ->toPlainText()
                        .startsWith(QStringLiteral("ヒント: ")));
        PressKey(window.get(), Qt::Key_Return);
    }
    EXPECT_EQ(State().EffectState, kEffectClearWipe);
    // The clear, copied as a replay code.
    QGuiApplication::clipboard()->clear();
    PressKey(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(copied.startsWith(QStringLiteral("R1"))) << copied.toStdString();
    const auto replay = DecodeReplayCode(copied.toStdString());
    // Must hold before std::get below, which throws when the variant holds something else.
    ASSERT_TRUE(std::holds_alternative<Replay>(replay));
    EXPECT_EQ(std::get<Replay>(replay).board, RedBelowGoal(5));
    // Only the four moves of the clear: the step aside, undone, redone and then dropped by the
    // restart, is not in the code.
    EXPECT_EQ(std::get<Replay>(replay).moves.size(), 4u);
}

TEST_F(PracticeWindow, TheSolutionIsWatchedByItsKeysAndEscapeGivesTheBoardBack) {
    Open({StageOf("one", RedBelowGoal(5))});
    auto* help = window->findChild<QTextEdit*>(QStringLiteral("HelpTxt"));
    Click(5, 5);
    Click(6, 5);
    // Taken with the piece one step aside, at (6,5), to compare with the screen after Escape.
    const QImage played = window->grab().toImage();
    PressKey(window.get(), Qt::Key_S);
    QTRY_VERIFY(!window->controller().HintRunning());
    ASSERT_TRUE(window->controller().Watching());
    // The solution starts from the stage's own board, not from the player's position, so the count
    // goes from 1 to 0.
    EXPECT_EQ(State().MovesUsed, 0);
    EXPECT_TRUE(help->toPlainText().startsWith(QStringLiteral("0 / 4 手目")));

    // Right and N step forward, Left and P step back. The second Left comes at the start and stays
    // at 0; the last N leaves the first move showing for the text check below.
    const struct {
        Qt::Key key;
        int movesUsed;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_N, 2},    {Qt::Key_P, 1},
                 {Qt::Key_Left, 0},  {Qt::Key_Left, 0}, {Qt::Key_N, 1}};
    for (const auto& step : steps) {
        PressKey(window.get(), step.key);
        EXPECT_EQ(State().MovesUsed, step.movesUsed) << QTest::toString(step.key);
    }
    EXPECT_TRUE(
        help->toPlainText().startsWith(QStringLiteral("1 / 4 手目: 赤いコマ (5,5) → (5,4)")));
    // Space plays on by itself through the window's effect timer, to the end.
    PressKey(window.get(), Qt::Key_Space);
    // Three moves are left, played at the timer's pace, so the wait is longer than the usual five
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(State().MovesUsed, 4, 10000);
    EXPECT_TRUE(help->toPlainText().contains(QStringLiteral("クリアです。")));
    EXPECT_EQ(State().EffectState, kEffectClearWipe);

    PressKey(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->controller().Watching());
    EXPECT_EQ(State().MovesUsed, 1);
    EXPECT_EQ(State().PlayGrid.at(16, 15), RedPiece);
    EXPECT_TRUE(window->grab().toImage() == played) << "the board as the player left it";
    // The arrows are the board cursor's again.
    PressKey(window.get(), Qt::Key_Right);
    // While watching, Right stepped through the solution; now it must bring up the cursor and make
    // no move.
    EXPECT_EQ(State().MovesUsed, 1);
    EXPECT_TRUE(window->controller().cursor().shown());
}

TEST_F(PracticeWindow, TheStageListShowsEveryStageAndPlaysTheOneChosen) {
    Open({StageOf("bonus-01", RedBelowGoal(5), true), StageOf("bonus-02", RedBelowGoal(2), true)});
    // Cleared in an earlier run.
    const QString path = Mform::ClearedStagesPath();
    // Checked before any stage is cleared, so that the marks cannot be written outside the
    // temporary folder.
    ASSERT_TRUE(path.startsWith(home.filePath(QStringLiteral("data/tessary/"))));
    int rows = -1;
    QString second;
    // Set before the key is pressed, because the press does not return while the list is open; the
    // timer fires in the dialog's own loop. The locals it captures by reference are therefore
    // still alive.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<StageListDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        rows = dialog->list()->count();
        // The chapter's heading first, which cannot be chosen.
        EXPECT_EQ(dialog->list()->item(0)->text(), QStringLiteral("第1章"));
        EXPECT_EQ(dialog->list()->item(0)->flags(), Qt::NoItemFlags);
        // The heading takes row 0, so in this single chapter stage n is in row n.
        EXPECT_EQ(dialog->list()->currentRow(), 1) << "the stage in play chosen";
        EXPECT_EQ(dialog->list()->iconSize(), QSize(80, 80));
        second = dialog->list()->item(2)->text();
        dialog->list()->setCurrentRow(2);
        dialog->findChild<QPushButton*>(QStringLiteral("play"))->click();
    });
    PressKey(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(second, QStringLiteral("2. bonus-02\n最少 4 手"));
    EXPECT_EQ(State().StageNo, 2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary  - stage 2 / 0 point - bonus-02"));

    // Cleared: the file in the data folder says so, and so does the list.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Rows 5, 4, 3 and 2 each give one move up, four in all, which ends on the goal in row 1
    // exactly at the limit.
    for (int row = 5; row > 1; --row) {
        Click(2, row);
        Click(2, row - 1);
    }
    ASSERT_EQ(State().EffectState, kEffectClearWipe);
    // The whole set is compared, so a mark for the stage that was not cleared would fail too.
    EXPECT_EQ(ParseClearedStages(testing::Read(path).toStdString()),
              std::set<std::string>{ClearedStageKey("bonus-02", RedBelowGoal(2))});
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<StageListDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        second = dialog->list()->item(2)->text();
        dialog->reject();
    });
    PressKey(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(second, QStringLiteral("2. bonus-02\n最少 4 手\nクリア済み ✓"));
    EXPECT_EQ(State().StageNo, 2) << "closed without choosing: nothing changes";
}

}  // namespace
}  // namespace tessary
