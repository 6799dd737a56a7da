// The editor window offscreen opening problem files: by drop, by Ctrl+O through the file dialog,
// the context menu of the free area, F5 on a board the game could not play, and stage codes
// through the clipboard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <cstdlib>
#include <functional>
#include <memory>

#include "board_cells.h"
#include "editor_window_fixture.h"
#include "problem_file.h"
#include "problem_file_dialog.h"
#include "program_start.h"
#include "solver_task.h"
#include "stage_code.h"
#include "surface_view.h"

namespace tessary {
namespace {

using testing::BoardForSeconds;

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
    void Drop(const QString& path, QPoint at) { Drop(QUrl::fromLocalFile(path), at); }
    void Drop(const QUrl& url, QPoint at) {
        QMimeData data;
        data.setUrls({url});
        data.setText(url.toString());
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
    EXPECT_EQ(window->controller().editGrid(), Stage());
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

// A Shift_JIS name from an old archive: its bytes reach the file, the caption shows what it can.
TEST_F(OpenWindowTest, ADroppedFileWhoseNameIsNotUtf8Opens) {
    const QByteArray name(
        "\x83X\x83"
        "e\xff",
        5);
    const QByteArray path = QFile::encodeName(workDirectory.path()) + "/" + name;
    const std::string bytes = FormatProblemFile(Stage());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    QString refused;
    Answerer answerer = BoxReader(refused);
    Drop(QUrl(QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/"))),
         QPoint(200, 200));
    EXPECT_EQ(window->controller().editGrid(), Stage());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(name));
    EXPECT_EQ(answerer.answered, 0) << refused.toStdString();
    ::unlink(path.constData());  // the toolkit's own removal of the folder cannot name it
}

TEST_F(OpenWindowTest, ADroppedFileThatIsNoProblemFileIsRefusedAndTheBoardStays) {
    QString text;
    Answerer answerer = BoxReader(text);
    const BoardCells before = window->controller().editGrid();
    const QString path = Write("notes.txt", "shopping list\n");
    Drop(path, QPoint(450, 300));
    EXPECT_EQ(answerer.answered, 1);
    EXPECT_TRUE(text.startsWith("問題ファイルを開けません|"));
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_TRUE(text.contains("1 行目")) << text.toStdString();
    EXPECT_EQ(window->controller().editGrid(), before);
    EXPECT_EQ(NameBox()->text(), "Filename");
    EXPECT_EQ(window->windowTitle(), "Gridwright");
}

// The toolkit's own dialog and menus speak Japanese under any locale (the test runs under C),
// and the dialog is wide enough for every column of a problem file's line.
TEST_F(OpenWindowTest, TheOpenDialogAndTheNameBoxMenuSpeakJapaneseAndShowWholeColumns) {
    InstallToolkitTranslation();
    Write("chosen", QByteArray::fromStdString(FormatProblemFile(Stage())));
    QStringList texts;
    QImage shot;
    bool sizeShown = false;
    int looks = 0;
    Answerer answerer([&](QWidget* open) {
        auto* dialog = qobject_cast<QFileDialog*>(open);
        if (!dialog) return false;
        auto* files = dialog->findChild<QTreeView*>("treeView");
        if (!files || files->model()->rowCount(files->rootIndex()) == 0) return false;
        // The view sizes its columns once it has laid its rows out, a few events later.
        if (++looks < 20) return false;
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            texts << dialog->findChild<QLabel*>(name)->text();
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        texts << buttons->button(QDialogButtonBox::Open)->text()
              << buttons->button(QDialogButtonBox::Cancel)->text();
        const QModelIndex size = files->model()->index(0, 1, files->rootIndex());
        const QString sizeText = size.data().toString();
        texts << sizeText;
        // Whole: the text and the three pixels the style keeps free on each side of it.
        sizeShown = true;
        for (int column = 1; column < files->header()->count(); ++column) {
            const QString shown =
                files->model()->index(0, column, files->rootIndex()).data().toString();
            sizeShown = sizeShown && files->header()->sectionSize(column) >=
                                         files->fontMetrics().horizontalAdvance(shown) + 6;
        }
        shot = dialog->grab().toImage();
        dialog->reject();
        return true;
    });
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(answerer.answered, 1);
    ASSERT_EQ(texts.size(), 6) << texts.join("|").toStdString();
    EXPECT_EQ(
        texts.mid(0, 5),
        QStringList({"アドレス:", "ファイル名(&N):", "ファイルの種類:", "開く", "キャンセル"}))
        << texts.join("|").toStdString();
    EXPECT_EQ(texts[5], "312 バイト");
    EXPECT_TRUE(sizeShown) << "a column cuts its text";
    if (const char* folder = std::getenv("TESSARY_SCREENSHOTS"))
        shot.save(QString(folder) + "/open-dialog.png");

    std::unique_ptr<QMenu> menu(NameBox()->createStandardContextMenu());
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->text().section('\t', 0, 0);
    EXPECT_TRUE(items.contains("切り取り(&T)")) << items.join("|").toStdString();
    EXPECT_TRUE(items.contains("貼り付け(&P)")) << items.join("|").toStdString();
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
    EXPECT_EQ(window->controller().editGrid(), Stage());
}

// The dialog lists a name that is not UTF-8 with replacement characters; choosing it still opens
// that very file.
TEST_F(OpenWindowTest, CtrlOOpensAChosenFileWhoseNameIsNotUtf8) {
    const QByteArray path = QFile::encodeName(workDirectory.path()) + "/" +
                            QByteArray(
                                "\x83X\x83"
                                "e\xff",
                                5);
    const std::string bytes = FormatProblemFile(Stage());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    QString refused;
    bool chosen = false;
    Answerer answerer([&](QWidget* open) {
        if (auto* box = qobject_cast<QMessageBox*>(open)) {
            refused = box->text();
            box->done(QMessageBox::Ok);
            return true;
        }
        auto* dialog = qobject_cast<QFileDialog*>(open);
        if (!dialog) return false;
        if (chosen) {
            dialog->reject();  // it refused the choice and stayed open
            return true;
        }
        chosen = true;
        dialog->selectFile(QFile::decodeName(path));
        // As the dialog's Open button does; later, so that a box the dialog opens is answered.
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        return true;
    });
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window->controller().editGrid(), Stage()) << refused.toStdString();
    EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    ::unlink(path.constData());  // the toolkit's own removal of the folder cannot name it
}

// Two names that show alike are not guessed between: neither is opened.
TEST(ShownNameToPath, TakesTheOneFileShownSoAndNeverGuesses) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString shown = dir.path() + "/s" + QChar(0xFFFD);
    EXPECT_EQ(ShownNameToPath(shown), QByteArray());
    ASSERT_TRUE(QFile(QFile::decodeName(folder + "/plain")).open(QIODevice::WriteOnly));
    EXPECT_EQ(ShownNameToPath(dir.path() + "/plain"), folder + "/plain");
    for (const char* name : {"s\xfe", "s\xff"}) {
        const int fd = ::open((folder + "/" + name).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
        if (name[1] == '\xfe') {
            EXPECT_EQ(ShownNameToPath(shown), folder + "/s\xfe");
        }
    }
    EXPECT_EQ(ShownNameToPath(shown), QByteArray());
    // The toolkit's own removal cannot name them.
    for (const char* name : {"s\xfe", "s\xff"}) ::unlink((folder + "/" + name).constData());
}

TEST_F(OpenWindowTest, TheFreeAreaOffersOpenTestPlayAndCodesWhereBoardAndPaletteOfferNothing) {
    const QStringList expected{"開く…\tCtrl+O",
                               "テストプレイ\tF5",
                               "ソルバーでチェック\tF6",
                               "\t",
                               "元に戻す\tCtrl+Z",
                               "やり直す\tCtrl+Y",
                               "盤面を消す…\tCtrl+N",
                               "\t",
                               "コードをコピー\tCtrl+Shift+C",
                               "コードを貼り付け\tCtrl+V"};
    EXPECT_EQ(ContextMenuAt(QPoint(460, 335)), expected);  // between the preview and the name box
    EXPECT_EQ(ContextMenuAt(QPoint(470, 225)), expected);  // on the part label
    EXPECT_EQ(ContextMenuAt(QPoint(100, 100)), QStringList());  // the board
    EXPECT_EQ(ContextMenuAt(QPoint(440, 100)), QStringList());  // the palette
}

TEST_F(OpenWindowTest, F5OnABoardWithoutAGoalShowsTheVerdictAndStartsNoGame) {
    QString text;
    Answerer answerer = BoxReader(text);
    QTest::keyClick(window.get(), Qt::Key_F5);
    QTRY_COMPARE(answerer.answered, 1);
    EXPECT_TRUE(text.startsWith("テストプレイ|この盤面はテストプレイできません。"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("目的地がひとつもない")) << text.toStdString();
}

TEST_F(OpenWindowTest, F5ChecksAsideWithTheBusyBoxWhileTheWindowAnswersAndEscapeCancels) {
    ASSERT_TRUE(window->OpenProblemFile(
        Write("dense", QByteArray::fromStdString(FormatProblemFile(BoardForSeconds())))));
    NameBox()->setText("other");
    QString text;
    Answerer answerer = BoxReader(text);
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_TRUE(window->solverTask().Running());
    auto* box = Control<QWidget>("busyBox");
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 5000);
    EXPECT_EQ(Control<QLabel>("busyTitle")->text(), "確かめています…");
    EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
    // The window goes on answering: a palette press chooses the star, a key the hole.
    Press("Tpic", 60, 180);
    EXPECT_EQ(Control<QLabel>("labPal")->text(), "\" 星のコマ \"");
    QTest::keyClick(window.get(), Qt::Key_F5);  // again: nothing more starts
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->solverTask().Running());
    EXPECT_FALSE(box->isVisible());
    EXPECT_NE(window->cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(window->controller().TestPlayChecking());
    // Escape cancelled; it did not click Output, which would have written the file.
    EXPECT_FALSE(QFile::exists(workDirectory.filePath("other")));
    QTest::qWait(50);
    EXPECT_EQ(answerer.answered, 0) << text.toStdString();

    // The box's button cancels as well.
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_TRUE(window->solverTask().Running());
    QTest::mouseClick(Control<QPushButton>("busyCancel"), Qt::LeftButton);
    EXPECT_FALSE(window->solverTask().Running());
}

// Ctrl+Shift+C copies only a board the solver proved clearable; Ctrl+V paints the code back,
// also from the name box, which has the keyboard from the start and keeps Ctrl+V for any text
// that is not a code.
TEST_F(OpenWindowTest, CodesGoToTheClipboardAndComeBackOntoTheBoard) {
    const BoardCells clearable =
        testing::FilledBoard(Floor, {{2, 3, Target}, {2, 6, RedPiece}, {7, 7, Hole}});
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto keyAfterBox = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QString text;
        Answerer answerer = BoxReader(text);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // The solver checks aside; the box comes when it is done.
        for (int wait = 0; wait < 1000 && answerer.answered == 0; ++wait) QTest::qWait(10);
        EXPECT_EQ(answerer.answered, 1);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return text;
    };
    clipboard->setText(QStringLiteral("untouched"));
    QString text = keyAfterBox(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(text.startsWith("コードをコピー|この盤面はコードにできません。"))
        << text.toStdString();
    EXPECT_EQ(clipboard->text(), QStringLiteral("untouched"));

    const std::string code = EncodeStageCode(clearable);
    clipboard->setText(QString::fromStdString(code) + "\n");
    ASSERT_EQ(QApplication::focusWidget(), NameBox());
    NameBox()->setText(QStringLiteral("stage1"));
    QTest::keyClick(NameBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->controller().editGrid(), clearable);
    EXPECT_EQ(NameBox()->text(), QStringLiteral("stage1"));

    clipboard->clear();
    text = keyAfterBox(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text().toStdString(), code);
    EXPECT_TRUE(text.startsWith("コードをコピー|この盤面のコードをコピーしました。"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(code))) << text.toStdString();

    // With the keyboard on the board, Ctrl+V paints it too.
    Press("Mpic", 2 * 40 + 5, 3 * 40 + 5);
    ASSERT_NE(window->controller().editGrid(), clearable);
    clipboard->setText(QString::fromStdString(code));
    QTest::keyClick(NameBox(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), Control<SurfaceView>("Mpic"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->controller().editGrid(), clearable);

    // Text that is no code goes into the name box, as in any text box.
    clipboard->setText(QStringLiteral("abc"));
    NameBox()->setFocus();
    NameBox()->clear();
    QTest::keyClick(NameBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(NameBox()->text(), QStringLiteral("abc"));
    EXPECT_EQ(window->controller().editGrid(), clearable);
}

TEST_F(OpenWindowTest, ABadCodeOnTheClipboardIsAWarningAndTheBoardStays) {
    QGuiApplication::clipboard()->setText(QStringLiteral("T2AAAA"));
    QString text;
    Answerer answerer = BoxReader(text);
    window->findChild<QAction*>("actionPasteCode")->trigger();
    EXPECT_EQ(answerer.answered, 1);
    EXPECT_TRUE(text.startsWith("コードを貼り付け|クリップボードの内容はステージのコードとして"))
        << text.toStdString();
    EXPECT_EQ(window->controller().editGrid(), testing::FilledBoard(Floor));
}

}  // namespace
}  // namespace tessary
