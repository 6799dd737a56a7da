// The real game window, offscreen: layout to the pixel, menus and keys through a run, the board.
#include "mform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

#include "accessible_value.h"
#include "board_cursor.h"
#include "board_view.h"
#include "cell_codes.h"
#include "custom_run.h"
#include "file_contents.h"
#include "fonts.h"
#include "help_texts.h"
#include "opened_game_window.h"
#include "pictures.h"
#include "stage_catalogue.h"
#include "stage_code.h"
#include "surface_view.h"
#include "tiles.h"

namespace tessary {
namespace {

using testing::Read;

// Reads the label of the next modal box once it is open, then closes it with OK.
void AnswerNextBox(std::function<void(const QLabel&)> read) {
    QTimer::singleShot(0, [read = std::move(read)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        read(*label);
        box->button(QMessageBox::Ok)->click();
    });
}

class GameWindow : public OpenedGameWindow {
protected:
    void SetUp() override {
        OpenedGameWindow::SetUp();
        if (HasFatalFailure()) return;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename T>
    T* Find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    BoardView* Board() const { return Find<BoardView>("Mpic"); }
    // Widget position of the centre of board cell (column, row): 2 pixels of border first.
    static QPoint CellCentre(int column, int row) {
        return {2 + (column - 10) * 40 + 20, 2 + (row - 10) * 40 + 20};
    }
    void Click(QPoint position, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Board(), button, {}, position);
    }
    void Key(Qt::Key key) {
        QTest::keyClick(window.get(), key);
        QCoreApplication::processEvents();
    }
    void Keys(std::initializer_list<Qt::Key> keys, Qt::KeyboardModifiers modifiers = {}) {
        for (const Qt::Key key : keys) QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // The board's drawing area as shown, without its border.
    QImage Shown() const {
        return Board()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(2, 2, 400, 400);
    }
    // Pixels of the shown board that differ from the controller's surface.
    int DifferencesFromSurface() const {
        const QImage shown = Shown();
        const Surface& surface = window->controller().board();
        int differences = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) differences += shown.pixel(x, y) != surface.pixel(x, y);
        return differences;
    }
    GameState& State() { return window->controller().state(); }
    QString HelpShown() const { return Find<QTextEdit>("HelpTxt")->toPlainText(); }
};

TEST_F(GameWindow, LaysOutEveryControlToThePixel) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary"));
    EXPECT_EQ(window->objectName(), QStringLiteral("Mform"));
    const QWidget* client = window->centralWidget();
    EXPECT_EQ(client->size(), QSize(554, 421));
    EXPECT_EQ(client->y(), window->menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());

    BoardView* board = Board();
    EXPECT_EQ(board->geometry(), QRect(8, 8, 404, 404));
    EXPECT_EQ(board->contentsRect(), QRect(2, 2, 400, 400));
    EXPECT_EQ(board->frameShadow(), QFrame::Sunken);

    const auto* frame = Find<QGroupBox>("Frame1");
    EXPECT_EQ(frame->geometry(), QRect(424, 40, 121, 129));
    EXPECT_EQ(frame->title(), QStringLiteral("HELP"));
    const auto* help = Find<QTextEdit>("HelpTxt");
    EXPECT_EQ(help->parentWidget(), frame);
    EXPECT_EQ(help->geometry(), QRect(8, 16, 105, 105));
    EXPECT_TRUE(help->isReadOnly());
    EXPECT_EQ(help->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(help->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(help->palette().color(QPalette::Base), help->palette().color(QPalette::Button));
    EXPECT_EQ(help->toPlainText(), QStringLiteral("Tessary\nVer 0.91\n \nVelmora\n"));
    EXPECT_DOUBLE_EQ(help->font().pointSizeF(), 9.75);

    for (const auto& [name, geometry] :
         {std::pair{"TeLab", QRect(416, 256, 97, 49)}, {"Mtelab", QRect(456, 320, 97, 49)}}) {
        const auto* label = Find<QLabel>(name);
        EXPECT_EQ(label->geometry(), geometry) << name;
        EXPECT_EQ(label->alignment(), Qt::AlignCenter) << name;
        EXPECT_TRUE(label->font().italic()) << name;
        EXPECT_EQ(label->font().pointSize(), 36) << name;
        EXPECT_TRUE(label->text().isEmpty()) << name;
        EXPECT_TRUE(label->autoFillBackground()) << name;
    }
    EXPECT_EQ(Find<QWidget>("Line1")->geometry(), QRect(424, 272, 113, 97));
    EXPECT_EQ(Find<QWidget>("Line2")->geometry(), QRect(425, 272, 113, 97));

    const auto* timer = Find<QTimer>("Etim");
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(timer->interval(), 12);
    EXPECT_FALSE(timer->isActive());

    EXPECT_EQ(Find<QMenu>("Menu_main")->title(), QStringLiteral("メイン"));
    EXPECT_EQ(Find<QMenu>("menu_sub")->title(), QStringLiteral("サブ"));
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool enabled;
    };
    for (const Item& item : {Item{"menu_start", "スタート", QKeySequence(Qt::Key_F5), true},
                             Item{"menu_conti", "コンテニュー", QKeySequence(Qt::Key_F6), false},
                             Item{"menu_end", "エンド", QKeySequence(Qt::Key_F9), true},
                             Item{"menu_giveup", "ギブアップ", QKeySequence(), false},
                             Item{"menu_editer", "エディタの起動", QKeySequence(), true}}) {
        const QAction* action = Action(item.name);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption)) << item.name;
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
        EXPECT_EQ(action->isEnabled(), item.enabled) << item.name;
    }
    EXPECT_TRUE(Action("bar")->isSeparator());
    // The separator sits between Continue and End.
    const QList<QAction*> main = Find<QMenu>("Menu_main")->actions();
    ASSERT_EQ(main.size(), 4);
    EXPECT_EQ(main[2]->objectName(), QStringLiteral("bar"));
}

TEST_F(GameWindow, FunctionKeysActOnlyWhileTheirItemIsEnabled) {
    Key(Qt::Key_F6);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary"));
    Key(Qt::Key_F5);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary  - stage 1 / 0 point -"));
    EXPECT_FALSE(Action("menu_start")->isEnabled());
    EXPECT_TRUE(Action("menu_giveup")->isEnabled());
    EXPECT_EQ(Find<QLabel>("TeLab")->text(), QStringLiteral("0"));
    EXPECT_EQ(Find<QLabel>("Mtelab")->text(), QStringLiteral("6"));

    // A move, then F5 again: disabled, so the run is not restarted.
    Click(CellCentre(15, 15));
    Click(CellCentre(15, 14));
    EXPECT_EQ(State().MovesUsed, 1);
    Key(Qt::Key_F5);
    EXPECT_EQ(State().MovesUsed, 1);
    EXPECT_EQ(Find<QLabel>("TeLab")->text(), QStringLiteral("1"));

    Action("menu_giveup")->trigger();
    EXPECT_FALSE(Action("menu_giveup")->isEnabled());
    const auto* timer = Find<QTimer>("Etim");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60);
    // The rest of the run through the timer's own handler, one tick at a time.
    for (int tick = 0; tick < 5; ++tick) window->controller().EffectTick();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 12);
    EXPECT_EQ(HelpShown(), QStringLiteral("OUT....\n  Try again."));
    EXPECT_TRUE(Action("menu_start")->isEnabled());
    EXPECT_FALSE(Action("menu_conti")->isEnabled());

    // F9 closes the window, which writes the record file.
    QFile::remove(QStringLiteral("tessary.yen"));
    Key(Qt::Key_F9);
    EXPECT_FALSE(window->isVisible());
    const QByteArray record = Read(QStringLiteral("tessary.yen"));
    EXPECT_TRUE(record.endsWith(" \r\n 5 \r\n")) << record.constData();
    EXPECT_TRUE(record.startsWith(' ')) << record.constData();
}

// The built-in run takes no pasted stage: Ctrl+V with a code on the clipboard changes nothing.
TEST_F(GameWindow, CtrlVDoesNothingInTheBuiltInRun) {
    BoardCells board;
    board.cells.fill(Floor);
    board.at(5, 1) = Target;
    board.at(5, 5) = RedPiece;
    QGuiApplication::clipboard()->setText(QString::fromStdString(EncodeStageCode(board)));
    const QImage before = Shown();
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary"));
    EXPECT_EQ(Shown(), before);
    Key(Qt::Key_F5);
    const GameState playing = State();
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary  - stage 1 / 0 point -"));
    EXPECT_EQ(State().PlayGrid, playing.PlayGrid);
    EXPECT_EQ(window->controller().stages().StageCount(), kStageCount);
}

// In a custom run Ctrl+V plays the code on the clipboard, once proved, as the run's next stage.
TEST(PastedCodeWindow, CtrlVPlaysTheCodeOnTheClipboardAsTheNextStage) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    BoardCells first;
    first.cells.fill(Floor);
    first.at(5, 1) = Target;
    first.at(5, 5) = RedPiece;
    std::vector<CustomStage> stages(1);
    stages[0] = {"first", first, 6, 1, CustomStageHint("first", 4)};
    Mform window(home.path());
    window.controller().UseStages(std::make_unique<CustomStages>(std::move(stages)));
    ASSERT_TRUE(window.OpenGame());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F5);

    BoardCells pasted = first;
    pasted.at(5, 5) = Floor;
    pasted.at(8, 5) = RedPiece;
    pasted.at(8, 1) = Target;
    pasted.at(5, 1) = Floor;
    const std::string code = EncodeStageCode(pasted);
    QGuiApplication::clipboard()->setText(QString::fromStdString(code + "\n"));
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    // The stage is proved off the window's thread first; the wait's limit only guards a hang.
    const QString caption =
        QString::fromStdString("Tessary  - stage 2 / 0 point - " + code.substr(0, 10) + "…");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == caption; }, 20000))
        << window.windowTitle().toStdString();
    EXPECT_EQ(window.controller().state().PlayGrid.at(18, 15), RedPiece);
    EXPECT_EQ(window.controller().stages().StageCount(), 2);
}

TEST_F(GameWindow, TheTimerPlaysAClearedStageOnToTheNext) {
    Action("menu_start")->trigger();
    for (int row = 15; row > 11; --row) {
        Click(CellCentre(15, row));
        Click(CellCentre(15, row - 1));
    }
    EXPECT_EQ(State().EffectState, 1);
    // Waits for the real timer: the wipe, the pause and the advance.
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(),
                              QStringLiteral("Tessary  - stage 2 / 2 point -"), 20000);
    EXPECT_FALSE(Find<QTimer>("Etim")->isActive());
    EXPECT_TRUE(Action("menu_giveup")->isEnabled());
}

TEST_F(GameWindow, PressesAreMappedToTheCellUnderThePointer) {
    Action("menu_start")->trigger();
    // The last pixel of cell (14, 14) and the first of (15, 15), borders counted.
    Click(QPoint(2 + 4 * 40 + 39, 2 + 4 * 40 + 39));
    EXPECT_EQ(State().InputMode, 1);
    Click(QPoint(2 + 5 * 40, 2 + 5 * 40));
    ASSERT_EQ(State().InputMode, 2);
    EXPECT_EQ(State().SelCol, 15);
    EXPECT_EQ(State().SelRow, 15);
    // A right press cancels; the border around the drawing area is not the board.
    Click(CellCentre(15, 15), Qt::RightButton);
    EXPECT_EQ(State().InputMode, 1);
    Click(CellCentre(15, 15));
    Click(QPoint(1, 1));
    Click(QPoint(402, 100));
    EXPECT_EQ(State().InputMode, 2);
    Click(QPoint(2 + 5 * 40 + 20, 2 + 4 * 40 + 39));
    EXPECT_EQ(State().PlayGrid.at(15, 14), RedPiece);
    EXPECT_EQ(State().MovesUsed, 1);
}

TEST_F(GameWindow, MovesExplainSquaresAlsoWithAButtonHeldOffTheBoard) {
    Action("menu_start")->trigger();
    const auto move = [this](QPointF position, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, position, Board()->mapToGlobal(position), Qt::NoButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(Board(), &event);
    };
    move(CellCentre(15, 11), Qt::NoButton);
    EXPECT_EQ(HelpShown(), QString::fromUtf8(ExplanationOf(Target, "").data()));
    const QString hint = QString::fromUtf8(State().StageHint.data(),
                                           static_cast<qsizetype>(State().StageHint.size()));
    move(QPointF(-150, 300), Qt::LeftButton);
    EXPECT_EQ(HelpShown(), hint);
    move(CellCentre(15, 15), Qt::LeftButton);
    // Far beyond the grid nothing is read and the panel keeps its text.
    move(QPointF(5000, -3000), Qt::LeftButton);
    EXPECT_EQ(HelpShown(), QString::fromUtf8(ExplanationOf(RedPiece, "").data()));
}

TEST_F(GameWindow, TheBoardShowsTheSurfacePixelForPixel) {
    // Before any stage: the start-up line in the top-left corner of the white board.
    const Surface& surface = window->controller().board();
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 400; ++x) inked += surface.pixel(x, y) != kWhite;
    EXPECT_GT(inked, 100);
    for (int x = 0; x < 400; ++x) EXPECT_EQ(surface.pixel(x, 399), kWhite);

    Action("menu_start")->trigger();
    const Surface& atlas = BuiltInPictures().TileAtlas;
    const QImage shown = Board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(404, 404));
    int wrong = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            const int column = 10 + x / 40;
            const int row = 10 + y / 40;
            const auto tile = TileOffset(State().PlayGrid.at(column, row));
            ASSERT_TRUE(tile);
            const Rgb32 expected = atlas.pixel(*tile + x % 40, y % 40);
            wrong += surface.pixel(x, y) != expected;
            wrong += shown.pixel(2 + x, 2 + y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The editor starts in the game's working folder even when its name is no UTF-8 text.
TEST_F(GameWindow, TheEditorInheritsAWorkingFolderWhoseNameIsNotText) {
    const QByteArray base = QFile::encodeName(QDir(home.path()).canonicalPath());
    const QByteArray folder = base + "/play-\xff\xfe";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QString editor = home.filePath(QStringLiteral("fake-editor"));
    QFile script(editor);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\npwd -P > \"$TESSARY_TEST_OUTPUT.part\" && "
        "mv \"$TESSARY_TEST_OUTPUT.part\" \"$TESSARY_TEST_OUTPUT\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const QString output = home.filePath(QStringLiteral("started-in"));
    qputenv("TESSARY_TEST_OUTPUT", QFile::encodeName(output));
    ASSERT_EQ(::chdir(folder.constData()), 0);
    const bool started = window->StartDetached(editor.toStdString());
    qunsetenv("TESSARY_TEST_OUTPUT");
    ASSERT_TRUE(started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(output); }, 20000));
    EXPECT_EQ(Read(output), folder + "\n");
    // The toolkit cannot name this folder to remove it with the rest.
    ASSERT_EQ(::chdir(base.constData()), 0);
    EXPECT_EQ(::rmdir(folder.constData()), 0);
}

// Log-out while a box is open: the box goes, the window closes, the record keeps the best score.
TEST_F(GameWindow, EndingOnASignalWritesTheRecordAsACloseDoes) {
    State().HiScore = 9;
    QTimer::singleShot(0, window.get(), [this] { window->EndOnSignal(); });
    window->ShowMessage(MessageIcon::Information, "Tessary", "a box nobody will answer");
    EXPECT_FALSE(window->isVisible());
    const QByteArray record = Read(QStringLiteral("tessary.yen"));
    EXPECT_TRUE(record.endsWith(" \r\n 9 \r\n")) << record.toStdString();
    EXPECT_FALSE(record.startsWith(" 77 ")) << "the record was not written again";
    // A failed write now has nobody to tell but standard error; it must not wait for a click.
    ASSERT_TRUE(QFile::remove(QStringLiteral("tessary.yen")));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("tessary.yen")));
    bool boxShown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxShown = true;
            box->close();
        }
    });
    window->controller().CloseGame();
    EXPECT_FALSE(boxShown);
}

// A folder where the record should be: the close warns, and each of its lines fits the box as
// it is, so the box never breaks a line inside a word.
TEST_F(GameWindow, TheRecordWarningSaysWhatHappenedInLinesThatFitTheBox) {
    ASSERT_TRUE(QFile::remove(QStringLiteral("tessary.yen")));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("tessary.yen")));
    QString shown;
    QStringList overlong;
    AnswerNextBox([&](const QLabel& label) {
        shown = label.text();
        const QFontMetrics metrics(label.font());
        for (const QString& line : shown.split(QLatin1Char('\n'))) {
            if (metrics.horizontalAdvance(line) > label.contentsRect().width()) overlong << line;
        }
    });
    window->close();
    EXPECT_TRUE(shown.contains(QStringLiteral("同じ名前のフォルダがあります。")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("ディスク"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("前回までの記録"))) << shown.toStdString();
    EXPECT_TRUE(overlong.isEmpty()) << overlong.join(QLatin1Char('|')).toStdString();
}

// A folder named in a message (the editor's, the record's) is shown as it is spelt, even where it
// looks like markup.
TEST_F(GameWindow, MessagesShowTheirTextAsPlainText) {
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    AnswerNextBox([&](const QLabel& label) {
        shown = label.text();
        format = label.textFormat();
    });
    window->ShowMessage(MessageIcon::Warning, "Tessary", "探した場所：/opt/<b>games</b>\r\n次の行");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, QStringLiteral("探した場所：/opt/<b>games</b>\n次の行"));
}

TEST_F(GameWindow, StageOneIsClearedFromTheKeyboardAlone) {
    EXPECT_EQ(QApplication::focusWidget(), Board());
    Key(Qt::Key_F5);
    // The first arrow shows the cursor on the red piece at the centre; Space chooses it, the
    // keypad's 8 (Num Lock on) steps up, Backspace cancels, and Enter of either kind moves.
    Keys({Qt::Key_Up, Qt::Key_Space});
    EXPECT_EQ(State().InputMode, kInputPieceChosen);
    Keys({Qt::Key_Backspace});
    EXPECT_EQ(State().InputMode, kInputChoosePiece);
    Keys({Qt::Key_Return});
    Keys({Qt::Key_8}, Qt::KeypadModifier);
    Keys({Qt::Key_Enter}, Qt::KeypadModifier);
    EXPECT_EQ(State().PlayGrid.at(15, 14), RedPiece);
    EXPECT_EQ(Find<QLabel>("TeLab")->text(), QStringLiteral("1"));
    // Keys held with Ctrl are shortcuts' business, not steps.
    Keys({Qt::Key_Up}, Qt::ControlModifier);
    EXPECT_EQ(window->controller().cursor().cell(), (GridCell{15, 14}));
    for (int move = 0; move < 3; ++move) Keys({Qt::Key_Space, Qt::Key_Up, Qt::Key_Space});
    EXPECT_EQ(State().EffectState, kEffectClearWipe);
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(),
                              QStringLiteral("Tessary  - stage 2 / 2 point -"), 20000);
    // A click on the board leaves the keyboard with it.
    Click(CellCentre(12, 12));
    EXPECT_EQ(QApplication::focusWidget(), Board());
}

// The menus have no mnemonics; F10 opens the first, and the arrow keys and Enter reach every
// item, so that giving up and the editor need no mouse either.
TEST_F(GameWindow, F10OpensTheMenusForTheKeyboard) {
    Key(Qt::Key_F5);
    Key(Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), Find<QMenu>("Menu_main"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    ASSERT_EQ(QApplication::activePopupWidget(), Find<QMenu>("menu_sub"));
    EXPECT_EQ(Find<QMenu>("menu_sub")->activeAction(), Action("menu_giveup"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(State().EffectState, kEffectFailureMosaic);
}

// Over every tile, marked (inverted) or not, each cross-section of the frame holds a pixel far
// from the picture beneath it, and the frame changes nothing outside its square nor in the
// board's own surface.
TEST_F(GameWindow, TheCursorStandsOutOverEveryTileMarkedOrNot) {
    Action("menu_start")->trigger();
    GameController& game = window->controller();
    game.BoardKey(CursorKey::Up);
    for (int step = 0; step < 3; ++step) {
        game.BoardKey(CursorKey::Left);
        game.BoardKey(CursorKey::Up);
    }
    ASSERT_EQ(game.cursor().cell(), (GridCell{12, 12}));
    const QRect square(2 * 40, 2 * 40, 40, 40);
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b));
    };
    for (CellCode code = Floor; code <= StarPiece; ++code) {
        for (const bool marked : {false, true}) {
            State().PlayGrid.at(12, 12) = code;
            game.DrawBoard();
            if (marked) game.InvertCell(12, 12);
            const Surface before = game.board();
            const QImage shown = Shown();
            EXPECT_EQ(game.board(), before);
            int outside = 0;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 400; ++x)
                    if (!square.contains(x, y)) outside += shown.pixel(x, y) != before.pixel(x, y);
            EXPECT_EQ(outside, 0) << "code " << code << (marked ? " marked" : "");
            // Cross-sections of the frame, inset one pixel: each side, pixel by pixel along it,
            // but for the corner pixel, whose section runs along the next side.
            int faint = 0;
            const QRect ring = square.adjusted(1, 1, -1, -1);
            for (int along = 1; along < ring.width() - 1; ++along) {
                const QPoint starts[] = {{ring.left() + along, ring.top()},
                                         {ring.left() + along, ring.bottom()},
                                         {ring.left(), ring.top() + along},
                                         {ring.right(), ring.top() + along}};
                const QPoint inwards[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
                for (int side = 0; side < 4; ++side) {
                    int best = 0;
                    for (int depth = 0; depth < kCursorFrameWidth; ++depth) {
                        const QPoint p = starts[side] + depth * inwards[side];
                        best = std::max(best, distance(shown.pixel(p), before.pixel(p.x(), p.y())));
                    }
                    faint += best < 192;
                }
            }
            EXPECT_EQ(faint, 0) << "code " << code << (marked ? " marked" : "");
        }
    }
}

// The effects compose onto the board surface; the window shows exactly that surface on every
// tick, whatever the keyboard did before, and the frame only on a board that takes keys again.
TEST_F(GameWindow, NoEffectTickShowsTheCursor) {
    Find<QTimer>("Etim")->blockSignals(true);  // every tick below is the test's own
    Action("menu_start")->trigger();
    Keys({Qt::Key_Up});
    for (int move = 0; move < 4; ++move) Keys({Qt::Key_Space, Qt::Key_Up, Qt::Key_Space});
    ASSERT_EQ(State().EffectState, kEffectClearWipe);
    int ticks = 0;
    // The wipe's seven ticks and the pause, then the advance that sets up stage 2.
    while (State().StageNo == 1) {
        window->controller().EffectTick();
        ++ticks;
        if (State().StageNo == 1) {
            EXPECT_EQ(DifferencesFromSurface(), 0) << "tick " << ticks;
        }
    }
    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(State().StageNo, 2);
    EXPECT_EQ(DifferencesFromSurface(), 0) << "a new stage starts with the frame hidden";
    Keys({Qt::Key_Up});
    EXPECT_GT(DifferencesFromSurface(), 0) << "stage 2 takes keys: its first one shows the frame";

    Action("menu_giveup")->trigger();
    EXPECT_EQ(DifferencesFromSurface(), 0);
    ticks = 0;
    while (Find<QTimer>("Etim")->isActive()) {
        window->controller().EffectTick();
        ++ticks;
        EXPECT_EQ(DifferencesFromSurface(), 0) << "failure tick " << ticks;
    }
    EXPECT_EQ(ticks, 5);
    Keys({Qt::Key_Up, Qt::Key_Space});
    EXPECT_EQ(DifferencesFromSurface(), 0) << "after the finale the board is locked";
}

// The toolkit's own accessibility interfaces, as a screen reader meets them. The offscreen
// platform carries no accessibility bus, so the values are read back after each change.
TEST_F(GameWindow, AssistiveTechnologyReadsEveryControlAndTheBoardAsItChanges) {
    const auto read = [](QObject* object, QAccessible::Text text) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
        return face ? face->text(text) : QStringLiteral("<none>");
    };
    struct Control {
        const char* name;
        const char* accessibleName;
        QAccessible::Role role;
    };
    for (const Control& c : {Control{"Mpic", "盤面", QAccessible::Canvas},
                             Control{"Frame1", "HELP 欄", QAccessible::Grouping},
                             Control{"HelpTxt", "ヘルプ", QAccessible::EditableText},
                             Control{"TeLab", "使った手数", QAccessible::StaticText},
                             Control{"Mtelab", "制限手数", QAccessible::StaticText}}) {
        QWidget* widget = Find<QWidget>(c.name);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr) << c.name;
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.accessibleName)) << c.name;
        EXPECT_EQ(face->role(), c.role) << c.name;
        const QString description = face->text(QAccessible::Description);
        EXPECT_TRUE(std::any_of(description.begin(), description.end(),
                                [](QChar ch) { return ch.unicode() > 0x3000; }))
            << c.name << " is described in Japanese: " << description.toStdString();
    }
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(Board())->state().focusable);
    EXPECT_TRUE(read(Find<QLabel>("TeLab"), QAccessible::Value).isEmpty()) << "no stage yet";

    Action("menu_start")->trigger();
    const QString piece = QString::fromUtf8(ExplanationOf(RedPiece, "").data());
    const QString hint = QString::fromUtf8(State().StageHint.data(),
                                           static_cast<qsizetype>(State().StageHint.size()));
    struct Step {
        Qt::Key key;
        QString board;
        QString counters;
    };
    const Step steps[] = {
        {Qt::Key_Up, "左から 6 列目、上から 6 行目：" + piece, "0 手目 / 制限 6 手"},
        {Qt::Key_Space, "左から 6 列目、上から 6 行目、選んだブロック：" + piece,
         "0 手目 / 制限 6 手"},
        {Qt::Key_Up, "左から 6 列目、上から 5 行目、移動できるマス：" + hint, "0 手目 / 制限 6 手"},
        {Qt::Key_Space, "左から 6 列目、上から 5 行目：" + piece, "1 手目 / 制限 6 手"},
        {Qt::Key_Left, "左から 5 列目、上から 5 行目：" + hint, "1 手目 / 制限 6 手"},
    };
    for (const Step& step : steps) {
        Keys({step.key});
        EXPECT_EQ(read(Board(), QAccessible::Value), step.board) << step.board.toStdString();
        for (const char* counter : {"TeLab", "Mtelab"})
            EXPECT_EQ(read(Find<QLabel>(counter), QAccessible::Value), step.counters) << counter;
    }
    // The counters still read as their digits by name of their text, as the labels show them.
    EXPECT_EQ(read(Find<QLabel>("TeLab"), QAccessible::Name), QStringLiteral("使った手数"));
}

TEST(GameWindowFonts, EveryPanelTextHasGlyphsInThePanelFont) {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(9.75);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    QStringList texts;
    for (CellCode code = 0; code <= StarPiece; ++code) {
        const std::string_view text = ExplanationOf(code, "");
        texts << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    BuildStageTable();
    for (const StageSlot& slot : StageTable)
        texts << QString::fromUtf8(slot.Hint.data(), static_cast<qsizetype>(slot.Hint.size()));
    for (const QString& text : texts) {
        for (const uint character : text.toUcs4())
            EXPECT_TRUE(raw.supportsCharacter(character))
                << "U+" << std::hex << character << " in " << text.toStdString();
    }
}

}  // namespace
}  // namespace tessary
