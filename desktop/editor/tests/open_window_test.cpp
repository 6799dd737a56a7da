// The editor window offscreen opening problem files: by drop, by Ctrl+O through the file dialog,
// the context menu of the free area, and F5 on a board the game could not play.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "board_cells.h"
#include "editor_window_fixture.h"
#include "problem_file.h"
#include "surface_view.h"

namespace tessary {
namespace {

// Plays the user in front of whatever modal thing opens: each one is handed to `answer` once.
class Answerer {
public:
    explicit Answerer(std::function<bool(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* open = QApplication::activePopupWidget();
            if (!open) open = QApplication::activeModalWidget();
            if (open && open->isVisible() && answer_(open)) ++answered;
        });
        timer_.start();
    }
    int answered = 0;

private:
    std::function<bool(QWidget*)> answer_;
    QTimer timer_;
};

// Answers every message box with OK, keeping "title|text" of the last one in `shown`.
Answerer BoxReader(QString& shown) {
    return Answerer([&shown](QWidget* open) {
        auto* box = qobject_cast<QMessageBox*>(open);
        if (!box) return false;
        shown = box->windowTitle() + "|" + box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
}

BoardCells Stage() {
    return testing::FilledBoard(Floor, {{2, 3, Target}, {2, 6, GreenPiece}, {7, 7, Hole}});
}

class OpenWindowTest : public testing::EditorWindowFixture {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(workDirectory.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QLineEdit* NameBox() { return window->findChild<QLineEdit*>("Filetxt"); }

    // A file dragged from a file manager and let go at (x, y) of the window, onto whichever
    // control is there; file managers offer the file's address as text too.
    void Drop(const QString& path, QPoint at) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        data.setText(QUrl::fromLocalFile(path).toString());
        QWidget* target = window->childAt(at);
        if (!target) target = window.get();
        const QPoint local = target->mapFrom(window.get(), at);
        QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
    }

    // The texts of the menu a right click at (x, y) of the window opens; empty when none opens.
    QStringList ContextMenuAt(QPoint at) {
        QStringList texts;
        Answerer answerer([&texts](QWidget* open) {
            auto* menu = qobject_cast<QMenu*>(open);
            if (!menu) return false;
            for (QAction* action : menu->actions())
                texts << action->text() + "\t" + action->shortcut().toString();
            menu->close();
            return true;
        });
        QWidget* target = window->childAt(at);
        if (!target) target = window.get();
        QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(window.get(), at),
                                window->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        return texts;
    }
};

TEST_F(OpenWindowTest, ADroppedProblemFileOpensOntoTheBoard) {
    const QByteArray bytes = QByteArray::fromStdString(FormatProblemFile(Stage()));
    Drop(Write("dropped", bytes), QPoint(200, 200));
    EXPECT_EQ(window->controller().EditGrid(), Stage());
    EXPECT_EQ(NameBox()->text(), "dropped");
    EXPECT_EQ(window->windowTitle(), "dropped");

    // Let go over the name box, the file is opened too, not typed in as its address.
    Drop(Write("again", bytes), QPoint(440, 368));
    EXPECT_EQ(NameBox()->text(), "again");

    // Exported under another name, without painting, it is the same file byte for byte.
    NameBox()->setText("copy");
    QString shown;
    Answerer answerer = BoxReader(shown);
    window->findChild<QPushButton*>("cmdOut")->click();
    QFile copy("copy");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
}

TEST_F(OpenWindowTest, ADroppedFileThatIsNoProblemFileIsRefusedAndTheBoardStays) {
    QString text;
    Answerer answerer = BoxReader(text);
    const BoardCells before = window->controller().EditGrid();
    const QString path = Write("notes.txt", "shopping list\n");
    Drop(path, QPoint(450, 300));
    EXPECT_EQ(answerer.answered, 1);
    EXPECT_TRUE(text.startsWith("問題ファイルを開けません|"));
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_TRUE(text.contains("1 行目")) << text.toStdString();
    EXPECT_EQ(window->controller().EditGrid(), before);
    EXPECT_EQ(NameBox()->text(), "Filename");
    EXPECT_EQ(window->windowTitle(), "Gridwright");
}

TEST_F(OpenWindowTest, CtrlOOpensTheFileChosenInTheFileDialog) {
    const QString path = Write("chosen", QByteArray::fromStdString(FormatProblemFile(Stage())));
    QString title;
    Answerer answerer([&](QWidget* open) {
        auto* dialog = qobject_cast<QFileDialog*>(open);
        if (!dialog) return false;
        title = dialog->windowTitle();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
        return true;
    });
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(answerer.answered, 1);
    EXPECT_EQ(title, "問題ファイルを開く");
    EXPECT_EQ(window->controller().EditGrid(), Stage());
}

TEST_F(OpenWindowTest, TheFreeAreaOffersOpenAndTestPlayWhereBoardAndPaletteOfferNothing) {
    const QStringList expected{
        "開く…\tCtrl+O",    "テストプレイ\tF5", "ソルバーでチェック\tF6", "\t",
        "元に戻す\tCtrl+Z", "やり直す\tCtrl+Y", "盤面を消す…\tCtrl+N"};
    EXPECT_EQ(ContextMenuAt(QPoint(460, 335)), expected);  // between the preview and the name box
    EXPECT_EQ(ContextMenuAt(QPoint(470, 225)), expected);  // on the part label
    EXPECT_EQ(ContextMenuAt(QPoint(100, 100)), QStringList());  // the board
    EXPECT_EQ(ContextMenuAt(QPoint(440, 100)), QStringList());  // the palette
}

TEST_F(OpenWindowTest, F5OnABoardWithoutAGoalShowsTheVerdictAndStartsNoGame) {
    QString text;
    Answerer answerer = BoxReader(text);
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(answerer.answered, 1);
    EXPECT_TRUE(text.startsWith("テストプレイ|この盤面はテストプレイできません。"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("目的地がひとつもない")) << text.toStdString();
}

}  // namespace
}  // namespace tessary
