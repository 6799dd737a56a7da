// The editor's undo, redo, clear and check keys in the real window, offscreen: they reach the
// board from the name box too, which keeps its own text meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "board_cells.h"
#include "editor_window_fixture.h"

namespace tessary {
namespace {

using testing::FilledBoard;

// Answers the next box that opens with `button` and keeps its title and text.
struct NextBox {
    // Has to be made before the key that opens the box, because that key press does not return
    // until the box is answered; the timer fires inside the box's own event loop. The lambda holds
    // `this`, so the object must stay in scope until then. If no message box is up after 30 ms,
    // nothing is pressed and the strings stay empty.
    explicit NextBox(QMessageBox::StandardButton button) {
        QTimer::singleShot(30, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yesText = yes->text();
            if (QAbstractButton* no = box->button(QMessageBox::No)) noText = no->text();
            // Pressed last, as the click closes the box whose texts were just copied.
            box->button(button)->click();
        });
    }
    QString title, text, yesText, noText;
};

class EditKeys : public testing::EditorWindowFixture {
protected:
    // A reference to the controller's grid, so each call sees the board as it is at that moment.
    const BoardCells& Grid() { return window->controller().editGrid(); }
};

TEST_F(EditKeys, UndoAndRedoReachTheBoardWhileTheNameBoxHasTheKeyboard) {
    Press("Tpic", 5, 45);     // Target
    Press("Mpic", 125, 45);   // (3, 1)
    Press("Tpic", 5, 125);    // RedPiece
    Press("Mpic", 125, 205);  // (3, 5)
    // The precondition of the whole test: a line edit has an undo of its own on Ctrl+Z, which must
    // not swallow the key.
    ASSERT_EQ(QApplication::focusWidget(), Control<QLineEdit>("Filetxt"));
    const BoardCells painted = FilledBoard(Floor, {{3, 1, Target}, {3, 5, RedPiece}});
    ASSERT_EQ(Grid(), painted);
    // Takes back the red piece alone. Choosing a part is no step of its own: four presses were
    // made, yet two undos empty the board.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Grid(), FilledBoard(Floor, {{3, 1, Target}}));
    EXPECT_EQ(Control<QLineEdit>("Filetxt")->text(), "Filename") << "the name box kept its text";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Grid(), FilledBoard(Floor));
    // Both redo shortcuts are used, one step each: Ctrl+Y brings back the target, Ctrl+Shift+Z the
    // red piece.
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Grid(), painted);
    // The board shows what the grid holds.
    EXPECT_EQ(Control<SurfaceView>("Mpic")->grab().toImage().pixelColor(2 + 125, 2 + 205),
              QColor::fromRgb(window->controller().boardSurface().pixel(125, 205)));
}

TEST_F(EditKeys, CtrlNAsksBeforeItClearsTheBoard) {
    Press("Tpic", 5, 45);
    Press("Mpic", 125, 45);
    {
        NextBox box(QMessageBox::No);
        Key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(box.text, "盤面を消しますか？");
        EXPECT_EQ(box.yesText, "はい");
        EXPECT_EQ(box.noText, "いいえ");
    }
    EXPECT_EQ(Grid(), FilledBoard(Floor, {{3, 1, Target}}));
    {
        NextBox box(QMessageBox::Yes);
        Key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(box.title, "盤面の消去");
    }
    EXPECT_EQ(Grid(), FilledBoard(Floor));
    // Clearing is a single undo step, so one Ctrl+Z restores what the board held.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Grid(), FilledBoard(Floor, {{3, 1, Target}}));
}

TEST_F(EditKeys, F6ShowsTheSolversAnswerAndStartsNothing) {
    Press("Tpic", 5, 45);
    Press("Mpic", 125, 45);
    Press("Tpic", 5, 125);
    Press("Mpic", 125, 205);
    NextBox box(QMessageBox::Ok);
    Key(Qt::Key_F6);
    // The check goes on after the key press returns, so the test waits first for it to end and
    // then for the box to have been read.
    QTRY_VERIFY(!window->controller().CheckRunning());
    QTRY_COMPARE(box.title, QStringLiteral("盤面のチェック"));
    // The red piece at (3, 5) stands four cells below the target at (3, 1), hence four moves.
    EXPECT_TRUE(box.text.startsWith("この盤面は最少 4 手でクリアできます。"))
        << box.text.toStdString();
    EXPECT_EQ(window->windowTitle(), "Gridwright");
}

}  // namespace
}  // namespace tessary
