// The kept boards in the real window, offscreen, on a real disk: what a close, an open, a paste
// and Output keep in the private folder, the list of 最近の盤面… and bringing one back, and a
// folder that cannot be used changing nothing of the run.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>

#include "board_cells.h"
#include "editor_window_fixture.h"
#include "kept_board_folder.h"
#include "modal_answerer.h"
#include "problem_file.h"
#include "recent_boards_dialog.h"
#include "stage_code.h"

namespace tessary {
namespace {

using testing::FilledBoard;

const BoardCells kEarlier = FilledBoard(Floor, {{2, 3, Target}, {2, 6, GreenPiece}});
const BoardCells kOther = FilledBoard(Floor, {{5, 5, Target}, {5, 8, RedPiece}});

QByteArray Bytes(const BoardCells& board) {
    return QByteArray::fromStdString(FormatProblemFile(board));
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using testing::Answerer;

// Closes every message box with OK, keeping the texts in `shown`.
Answerer BoxCloser(QStringList& shown) {
    return Answerer([&shown](QWidget* open) {
        auto* box = qobject_cast<QMessageBox*>(open);
        if (!box) return false;
        shown << box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
}

class RecentBoards : public testing::EditorWindowFixture {
protected:
    QString Folder() { return stateDirectory.filePath(QStringLiteral("tessary/boards")); }
    // The kept boards' file names, newest first.
    QStringList Kept() {
        return QDir(Folder()).entryList(QDir::Files, QDir::Name | QDir::Reversed);
    }
    void PaintHole(int column, int row) {
        Press("Tpic", 5, 85);  // Hole
        Press("Mpic", 40 * column + 5, 40 * row + 5);
    }
    const BoardCells& Grid() { return window->controller().editGrid(); }
};

TEST_F(RecentBoards, AChangedBoardIsKeptAtCloseInAPrivateFolderAndNothingElseChanges) {
    // Closed as it started, and painted and taken back: nothing to keep.
    window->close();
    Restart();
    PaintHole(1, 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    window->close();
    EXPECT_TRUE(Kept().isEmpty());

    Restart();
    PaintHole(4, 4);
    const BoardCells painted = Grid();
    window->close();
    ASSERT_EQ(Kept().size(), 1);
    EXPECT_TRUE(Kept()[0].endsWith("-Filename")) << Kept()[0].toStdString();
    EXPECT_EQ(Contents(Folder() + "/" + Kept()[0]), Bytes(painted));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(window->windowTitle(), "Gridwright");
    EXPECT_EQ(Control<QLineEdit>("Filetxt")->text(), "Filename");
    EXPECT_TRUE(QDir(workDirectory.path()).entryList(QDir::Files).isEmpty())
        << "nothing in the play folder";
}

TEST_F(RecentBoards, AnOpenAPasteAndOutputOverAFileKeepWhatTheyReplace) {
    const QString mine = workDirectory.filePath(QStringLiteral("mine"));
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes(kEarlier));
    file.close();

    PaintHole(0, 0);
    const BoardCells first = Grid();
    ASSERT_TRUE(window->OpenProblemFile(mine));  // as a drop opens it
    ASSERT_EQ(Kept().size(), 1);
    EXPECT_EQ(Contents(Folder() + "/" + Kept()[0]), Bytes(first));

    PaintHole(9, 9);
    const BoardCells second = Grid();
    QGuiApplication::clipboard()->setText(QString::fromStdString(EncodeStageCode(kOther)));
    window->findChild<QAction*>("actionPasteCode")->trigger();
    ASSERT_EQ(Grid(), kOther);
    ASSERT_EQ(Kept().size(), 2);
    EXPECT_TRUE(Kept()[0].endsWith("-mine"));
    EXPECT_EQ(Contents(Folder() + "/" + Kept()[0]), Bytes(second));

    // Escape writes the pasted board over the opened file at once, as always; the file's board
    // before it is kept.
    QStringList shown;
    Answerer answerer = BoxCloser(shown);
    Key(Qt::Key_Escape);
    QTRY_COMPARE(answerer.answered, 1);
    EXPECT_EQ(Contents(mine), Bytes(kOther));
    EXPECT_EQ(window->windowTitle(), "mineyen");
    ASSERT_EQ(Kept().size(), 3);
    EXPECT_EQ(Contents(Folder() + "/" + Kept()[0]), Bytes(kEarlier));
}

TEST_F(RecentBoards, TheListShowsTheBoardsNewestFirstAndTheChosenOneIsOneStepOfUndo) {
    KeptBoardFolder folder;
    ASSERT_TRUE(KeepBoard(folder, "older", kEarlier));
    ASSERT_TRUE(KeepBoard(folder, "a\nb", kOther));
    PaintHole(3, 3);
    const BoardCells painted = Grid();

    QStringList lines;
    QSize iconSize;
    Answerer answerer([&](QWidget* open) {
        auto* dialog = qobject_cast<RecentBoardsDialog*>(open);
        if (!dialog) return false;
        EXPECT_EQ(dialog->windowTitle(), "最近の盤面");
        QListWidget* list = dialog->list();
        for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
        iconSize = list->iconSize();
        EXPECT_FALSE(list->item(0)->icon().isNull());
        list->setCurrentRow(1);
        dialog->findChild<QPushButton*>("paint")->click();
        return true;
    });
    Key(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(answerer.answered, 1);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("a?b\n20")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("older\n20")) << lines[1].toStdString();
    EXPECT_EQ(iconSize, QSize(80, 80));

    EXPECT_EQ(Grid(), kEarlier);
    EXPECT_EQ(Control<QLineEdit>("Filetxt")->text(), "Filename");
    EXPECT_EQ(window->windowTitle(), "Gridwright");
    // The board it replaced was kept too, and is back with Ctrl+Z.
    EXPECT_EQ(Kept().size(), 3);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Grid(), painted);
}

TEST_F(RecentBoards, TheFolderNeverHoldsMoreThanFiftyBoards) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    for (int i = 0; i < 50; ++i) {
        QFile old(Folder() + QStringLiteral("/20200101-0000%1-000-old").arg(i, 2, 10, QChar('0')));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(Bytes(kEarlier));
    }
    QFile notes(Folder() + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    PaintHole(2, 2);
    window->close();
    const QStringList kept = Kept();
    EXPECT_EQ(kept.size(), 51);
    EXPECT_TRUE(kept.contains("notes.txt"));
    EXPECT_FALSE(kept.contains("20200101-000000-000-old")) << "the oldest went";
    EXPECT_TRUE(kept.contains("20200101-000001-000-old"));
}

// A disk that fills up during the write leaves no half board in the folder, not even the
// temporary file, and the window closes as ever.
TEST_F(RecentBoards, AFullDiskLeavesNoHalfBoard) {
    PaintHole(1, 1);
    window->close();
    ASSERT_EQ(Kept().size(), 1);
    Restart();
    PaintHole(2, 2);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    window->close();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A folder that is a link, or a file where it should be, or one nobody may write: nothing is
// kept, no box opens, and Output and the close go on exactly as without it.
TEST_F(RecentBoards, AFolderThatCannotBeUsedChangesNothingOfTheRun) {
    QTemporaryDir elsewhere;
    const QByteArray state = QFile::encodeName(stateDirectory.path());
    const std::function<void()> setUps[] = {
        [&] {
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                                (state + "/tessary").constData()),
                      0);
        },
        [&] {
            ASSERT_TRUE(QDir().mkpath(stateDirectory.filePath("tessary")));
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                                (state + "/tessary/boards").constData()),
                      0);
        },
        [&] {
            QFile file(stateDirectory.filePath("tessary"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        },
        [&] {
            ASSERT_TRUE(QDir().mkpath(Folder()));
            ASSERT_EQ(
                ::chmod(QFile::encodeName(stateDirectory.filePath("tessary")).constData(), 0777),
                0);
        },
    };
    for (const auto& setUp : setUps) {
        QDir(stateDirectory.path()).removeRecursively();
        ::unlink((state + "/tessary").constData());
        ASSERT_TRUE(QDir().mkpath(stateDirectory.path()));
        setUp();
        Restart();
        QFile mine(workDirectory.filePath("mine"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write(Bytes(kEarlier));
        mine.close();
        PaintHole(6, 6);
        Control<QLineEdit>("Filetxt")->setText("mine");
        QStringList shown;
        {
            Answerer answerer = BoxCloser(shown);
            Key(Qt::Key_Escape);
            QTRY_COMPARE(answerer.answered, 1);
        }
        EXPECT_TRUE(shown[0].contains("mineを作成しました。")) << shown[0].toStdString();
        EXPECT_EQ(Contents(workDirectory.filePath("mine")), Bytes(Grid()));
        EXPECT_EQ(window->windowTitle(), "mineyen");
        PaintHole(7, 7);
        window->close();
        EXPECT_TRUE(
            QDir(elsewhere.path())
                .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        EXPECT_TRUE(Kept().isEmpty());
    }
}

}  // namespace
}  // namespace tessary
