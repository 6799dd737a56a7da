// The real editor window offscreen: layout, mouse, name box, Escape, message boxes, glyphs.
#include "editor_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "editor_window_fixture.h"
#include "file_contents.h"
#include "problem_file.h"
#include "surface_view.h"

namespace tessary {
namespace {

using testing::Read;

constexpr char kAddress[] = "stages@tessary.example";

// What a box showed, copied while it was still open. The last field records whether the Output
// button could be pressed at that moment, which a test cannot find out once the box is closed.
struct AnsweredBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool outputEnabledMeanwhile = true;
};

// Plays the user in front of modal boxes: reads each one that opens and presses its OK button.
class BoxAnswerer {
public:
    // Polls every millisecond instead of waiting for one box, so a single object can answer
    // several in a row. The timer keeps running while a box blocks the test, because a modal box
    // has an event loop of its own. `output` must live as long as boxes are being answered.
    explicit BoxAnswerer(const QPushButton* output) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this, output] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Other modal windows, and a box not shown yet, are left for a later tick.
            if (!box || !box->isVisible()) return;
            // Recorded before the click, which closes the box and lets the export finish and
            // enable Output again.
            boxes.push_back({box->windowTitle(), box->text(), box->icon(), output->isEnabled()});
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }
    // In the order they opened, and never emptied, so a later check in the same test counts the
    // earlier boxes too.
    std::vector<AnsweredBox> boxes;

private:
    // A member, so that the polling ends with the answerer.
    QTimer timer_;
};

class EditorWindowTest : public testing::EditorWindowFixture {
protected:
    // The window active again after a box, as a window manager makes it; the offscreen
    // platform leaves that to the test.
    void Reactivate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QLineEdit* NameBox() { return Control<QLineEdit>("Filetxt"); }
    QPushButton* Output() { return Control<QPushButton>("cmdOut"); }
    // Replaces the whole name by keystrokes, as a user would, so the box's limit and the Output
    // button react as they do to typing. An empty `name` leaves the box empty.
    void TypeName(const QString& name) {
        QLineEdit* box = NameBox();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, name);
    }
};

TEST_F(EditorWindowTest, LaysOutEveryControlToThePixel) {
    EXPECT_EQ(window->objectName(), "FF");
    EXPECT_EQ(window->windowTitle(), "Gridwright");
    EXPECT_EQ(window->size(), QSize(505, 419));
    // Equal limits mean that the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());

    struct Expected {
        const char* name;
        QRect geometry;
        QString toolTip;
    };
    // Geometry is x, y, width and height inside the window. An empty tip is checked as well: those
    // controls must have none.
    const Expected controls[] = {
        {"Mpic", {8, 8, 404, 404}, ""},
        {"Tpic", {416, 8, 84, 204}, "マップに置きたいパーツを選んでください。"},
        {"labPal", {416, 216, 89, 17}, ""},
        {"picMove", {424, 240, 74, 74}, ""},
        {"Filetxt", {416, 360, 81, 18}, "作成する問題ファイルの名前を決めて下さい。"},
        {"cmdOut", {416, 384, 81, 25}, "問題ファイルを作成します。"},
    };
    for (const Expected& c : controls) {
        const QWidget* control = Control<QWidget>(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
        EXPECT_EQ(control->toolTip(), c.toolTip) << c.name;
    }
    // The drawing areas lie inside a 2-pixel border.
    EXPECT_EQ(Control<SurfaceView>("Mpic")->contentsRect(), QRect(2, 2, 400, 400));
    // Two columns of five 40-pixel tiles.
    EXPECT_EQ(Control<SurfaceView>("Tpic")->contentsRect(), QRect(2, 2, 80, 200));
    EXPECT_EQ(Control<SurfaceView>("picMove")->contentsRect(), QRect(2, 2, 70, 70));

    EXPECT_EQ(NameBox()->text(), "Filename");
    EXPECT_EQ(Output()->text(), "Output");
    EXPECT_TRUE(Output()->isEnabled());
    EXPECT_EQ(Control<QLabel>("labPal")->text(), "\" 床 \"");
    EXPECT_EQ(Control<QLabel>("labPal")->alignment(), Qt::AlignCenter);
}

// What a surface shows on screen must be the controller's pixels, unscaled and unshifted.
TEST_F(EditorWindowTest, SurfacesShowTheControllersPixels) {
    // Positions are pixels of the drawing area, at 40 to a cell: (130, 250) falls in column 3, row
    // 6, which the end of the test confirms.
    Press("Tpic", 50, 130);  // YellowPiece
    Press("Mpic", 130, 250);
    Press("Tpic", 10, 90);  // Hole
    Press("Mpic", 0, 0);

    const EditorController& editor = window->controller();
    const std::pair<const char*, const Surface*> surfaces[] = {
        {"Mpic", &editor.boardSurface()},
        {"Tpic", &editor.paletteSurface()},
        {"picMove", &editor.previewSurface()},
    };
    for (const auto& [name, surface] : surfaces) {
        // The grab includes the border, which is why each surface pixel is looked up 2 further
        // right and down.
        const QImage shown = Control<QWidget>(name)->grab().toImage();
        // Counted and reported once for each surface; a shifted board would otherwise print up to
        // 160,000 failures.
        int mismatches = 0;
        for (int y = 0; y < surface->height(); ++y) {
            for (int x = 0; x < surface->width(); ++x) {
                if (shown.pixel(x + 2, y + 2) != surface->pixel(x, y)) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << name;
    }
    EXPECT_EQ(editor.editGrid().at(3, 6), YellowPiece);
    EXPECT_EQ(editor.editGrid().at(0, 0), Hole);
}

TEST_F(EditorWindowTest, AnyButtonChoosesAndPaintsAndOnePressPaintsOneCell) {
    const EditorController& editor = window->controller();
    const std::pair<Qt::MouseButton, CellCode> cases[] = {
        {Qt::LeftButton, RedPiece}, {Qt::RightButton, BluePiece}, {Qt::MiddleButton, StarPiece}};
    int column = 0;
    for (const auto& [button, code] : cases) {
        // The palette's right column starts at BluePiece. StarPiece, code 10, gives column 1 and
        // row 4, so the press lands at (41, 161), just inside that tile's corner.
        const int paletteColumn = code >= BluePiece ? 1 : 0;
        const int paletteRow = paletteColumn == 1 ? code - 6 : code - 1;
        Press("Tpic", 40 * paletteColumn + 1, 40 * paletteRow + 1, button);
        EXPECT_EQ(editor.paletteCode(), code);
        // The last pixel of a cell in the bottom row: for column 0 it is (39, 399), which must
        // still count as cell (0, 9) and not as its neighbour.
        Press("Mpic", 40 * column + 39, 399, button);
        EXPECT_EQ(editor.editGrid().at(column, 9), code);
        ++column;
    }

    // Dragging across the board paints only where the button went down.
    BoardCells expected = editor.editGrid();
    // The star is still chosen from the last round of the loop, and 205 / 40 gives 5 in both
    // directions.
    expected.at(5, 5) = StarPiece;
    auto* board = Control<SurfaceView>("Mpic");
    QTest::mousePress(board, Qt::LeftButton, {}, QPoint(2 + 205, 2 + 205));
    QTest::mouseMove(board, QPoint(2 + 300, 2 + 205));
    QTest::mouseMove(board, QPoint(2 + 380, 2 + 10));
    QTest::mouseRelease(board, Qt::LeftButton, {}, QPoint(2 + 380, 2 + 10));
    // The border around the drawing area belongs to no cell. (QTest reads (0, 0) as the centre.)
    QTest::mouseClick(board, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(board, Qt::LeftButton, {}, QPoint(0, 200));
    // The outermost pixel of the 404-pixel widget; the drawing area ends at 401.
    QTest::mouseClick(board, Qt::LeftButton, {}, QPoint(403, 403));
    // Comparing the whole grid also catches a cell painted by the drag or by a border click.
    EXPECT_EQ(editor.editGrid(), expected);
}

TEST_F(EditorWindowTest, NameBoxGatesTheOutputButtonAndEscape) {
    // No box is expected here. Should Escape open one all the same, it is answered and counted,
    // and the test fails instead of hanging.
    BoxAnswerer answerer(Output());
    TypeName("");
    EXPECT_FALSE(Output()->isEnabled());
    QTest::keyClick(NameBox(), Qt::Key_Escape);
    EXPECT_TRUE(answerer.boxes.empty());
    // Nothing was written either: the working folder is new for each test and still empty.
    EXPECT_TRUE(QDir(workDirectory.path()).isEmpty());
    EXPECT_EQ(window->windowTitle(), "Gridwright");

    QTest::keyClicks(NameBox(), "s");
    EXPECT_TRUE(Output()->isEnabled());
    QTest::keyClicks(NameBox(), "tage12345");
    // Ten characters were typed, and the box keeps the first eight.
    EXPECT_EQ(NameBox()->text(), "stage123");
}

TEST_F(EditorWindowTest, EscapeExportsAndTheBoxWaitsForTheUser) {
    Press("Tpic", 45, 45);  // CyanPiece
    // Column 170 / 40 = 4, row 90 / 40 = 2.
    Press("Mpic", 170, 90);
    TypeName("e1");
    BoxAnswerer answerer(Output());
    // Returns only after the box has been answered, so the results can be checked at once.
    QTest::keyClick(NameBox(), Qt::Key_Escape);

    ASSERT_EQ(answerer.boxes.size(), 1u);
    const AnsweredBox& box = answerer.boxes[0];
    EXPECT_EQ(box.title, "問題ファイル作成完了");
    EXPECT_EQ(box.text,
              "に\ne1を作成しました。\nこれを stages@tessary.example までメールでお送りください。");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    // Output is disabled while the box waits, so a second export cannot be started from the button
    // meanwhile.
    EXPECT_FALSE(box.outputEnabledMeanwhile);
    EXPECT_TRUE(Output()->isEnabled());
    EXPECT_EQ(window->windowTitle(), "e1yen");

    BoardCells expected{};
    expected.at(4, 2) = CyanPiece;
    const QByteArray bytes = Read("e1");
    EXPECT_EQ(bytes, QByteArray::fromStdString(FormatProblemFile(expected)));
    // A row's line is 31 bytes long with its line end, so byte 62 starts the third line, row 2.
    // The fifth digit, column 4, is the cyan piece's 7.
    EXPECT_EQ(bytes.mid(62, 31), "\t\tBmapData( 2,0)=\"0000700000\"\r\n");

    // A mouse click on the button does the same, and the second file equals the first.
    Reactivate();
    QTest::mouseClick(Output(), Qt::LeftButton);
    // The count includes the box from Escape.
    EXPECT_EQ(answerer.boxes.size(), 2u);
    EXPECT_EQ(Read("e1"), bytes);

    // The keyboard is back in the name box with the name selected: typing replaces it, and
    // Escape writes the file under the new name.
    Reactivate();
    EXPECT_EQ(QApplication::focusWidget(), NameBox());
    EXPECT_EQ(NameBox()->selectedText(), "e1");
    QTest::keyClicks(QApplication::focusWidget(), "a2");
    EXPECT_EQ(NameBox()->text(), "a2");
    // On the board, A would choose the star, so an unchanged part shows that both characters went
    // to the name box.
    EXPECT_EQ(window->controller().paletteCode(), CyanPiece) << "no part was chosen";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(answerer.boxes.size(), 3u);
    EXPECT_EQ(Read("a2"), bytes);
}

// Eight characters as the user sees them, whatever UTF-16 makes of them, and never half of one.
TEST_F(EditorWindowTest, TheNameBoxHoldsEightCharactersAndCutsNoneInTwo) {
    // The three samples differ in how UTF-16 stores them: the emoji is one code point in two
    // units, the flag two code points in four units, and the kana with its mark two code points in
    // two units. Each is one character to the user.
    const QString emoji = QString::fromUtf8("😀");
    const QString flag = QString::fromUtf8("🇯🇵");
    const QString ga = QString::fromUtf8("か\u3099");  // a kana and its combining voicing mark
    struct Case {
        const char* what;
        QString typedFirst;
        QString inserted;
        QString expected;
    };
    // Text goes in twice because the limit applies to the sum: after "ab" there is room for six
    // more characters, so nine combined letters are cut to six.
    const Case cases[] = {
        {"an emoji as the eighth", "abcdefg", emoji, "abcdefg" + emoji},
        {"an emoji as the ninth", "abcdefgh", emoji, "abcdefgh"},
        {"a paste past the limit is cut", "", "abcdefg" + emoji + emoji, "abcdefg" + emoji},
        {"flags count once", "", flag.repeated(9), flag.repeated(8)},
        {"combined letters count once", "ab", ga.repeated(9), "ab" + ga.repeated(6)},
        {"a ninth character is refused", "abcdefgh", "x", "abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameBox()->clear();
        // Inserted at the cursor, as typing and pasting do.
        NameBox()->insert(c.typedFirst);
        NameBox()->insert(c.inserted);
        EXPECT_EQ(NameBox()->text(), c.expected);
    }
    // Typed in the middle of a full box, nothing is lost at the end.
    NameBox()->setText("abcdefgh");
    NameBox()->setCursorPosition(2);
    QTest::keyClick(NameBox(), Qt::Key_X);
    EXPECT_EQ(NameBox()->text(), "abcdefgh");

    // And the file gets the very name the box shows.
    NameBox()->setText("abcdefg");
    NameBox()->end(false);
    NameBox()->insert(emoji);
    BoxAnswerer answerer(Output());
    QTest::mouseClick(Output(), Qt::LeftButton);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    // The relative name is looked up in the fixture's working folder, which is the current
    // directory during the test.
    EXPECT_TRUE(QFileInfo::exists("abcdefg" + emoji));
}

TEST_F(EditorWindowTest, AFailedExportWarnsAndKeepsTheCaption) {
    // A folder of the same name makes the write fail on any machine, without relying on file
    // permissions.
    ASSERT_TRUE(QDir().mkdir("taken"));
    TypeName("taken");
    BoxAnswerer answerer(Output());
    QTest::mouseClick(Output(), Qt::LeftButton);

    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, "問題ファイルを作成できません");
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(answerer.boxes[0].text.contains("同じ名前のフォルダー"));
    EXPECT_FALSE(answerer.boxes[0].outputEnabledMeanwhile);
    EXPECT_TRUE(Output()->isEnabled());
    EXPECT_EQ(window->windowTitle(), "Gridwright");
    // The failed export must leave what stood under that name as it was.
    EXPECT_TRUE(QFileInfo("taken").isDir());
}

TEST_F(EditorWindowTest, TabMovesTheKeyboardAmongBoardNameBoxAndButtonAndPartKeysTypeInTheBox) {
    auto* board = Control<SurfaceView>("Mpic");
    // As ever, the name box has the keyboard when the window opens, and a click on the board
    // leaves it there.
    EXPECT_EQ(QApplication::focusWidget(), NameBox());
    Press("Mpic", 10, 10);
    EXPECT_EQ(QApplication::focusWidget(), NameBox());
    // Starts from the name box and goes once round; the second Output shows that Tab wraps after
    // three stops.
    const QWidget* order[] = {Output(), board, NameBox(), Output()};
    for (const QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // In the name box a part key is a character of the name.
    TypeName("s");
    QTest::keyClicks(NameBox(), "4a");
    EXPECT_EQ(NameBox()->text(), "s4a");
    // The 4 that was typed did not choose the red piece; the same key on the board does so below.
    EXPECT_EQ(window->controller().paletteCode(), Floor);
    // Backwards from the name box comes the board, the reverse of the Tab order above.
    QTest::keyClick(NameBox(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), board);
    QTest::keyClicks(board, "4");
    EXPECT_EQ(window->controller().paletteCode(), RedPiece);
    EXPECT_EQ(Control<QLabel>("labPal")->text(), "\" 赤いコマ \"");
    EXPECT_EQ(NameBox()->text(), "s4a");
}

// The same stage painted twice, once with the mouse and once from the keyboard alone, with
// Escape pressed on the board, gives the same file byte for byte.
TEST_F(EditorWindowTest, AStagePaintedFromTheKeyboardExportsTheSameBytesAsWithTheMouse) {
    auto answerer = std::make_unique<BoxAnswerer>(Output());
    // The cells painted are (0, 0) and (9, 9) with the hole, (3, 2) with the star, (5, 7) with the
    // target and (5, 6) with the blue piece. The keyboard half has to reach the same five.
    Press("Tpic", 10, 90);  // Hole
    Press("Mpic", 0, 0);
    Press("Mpic", 399, 399);
    Press("Tpic", 50, 170);  // StarPiece
    Press("Mpic", 130, 90);
    Press("Tpic", 10, 50);  // Target
    Press("Mpic", 210, 290);
    Press("Tpic", 50, 10);  // BluePiece
    Press("Mpic", 210, 250);
    TypeName("mouse");
    QTest::keyClick(NameBox(), Qt::Key_Escape);
    ASSERT_EQ(answerer->boxes.size(), 1u);

    // The answerer holds a pointer to the old window's Output button, so it goes before Restart()
    // destroys that window, and a new one is made for the new button.
    answerer.reset();
    Restart();
    answerer = std::make_unique<BoxAnswerer>(Output());
    TypeName("keys");
    // Looks up the focused widget for each key, so that after Backtab has moved to the board the
    // remaining keys go there.
    const auto keys = [](std::initializer_list<Qt::Key> list) {
        for (const Qt::Key key : list) QTest::keyClick(QApplication::focusWidget(), key);
    };
    keys({Qt::Key_Backtab, Qt::Key_3, Qt::Key_Up});  // the hole; the cursor shows at (5, 5)
    // The first arrow key showed the cursor without moving it, so five steps up and left from (5,
    // 5) end exactly at (0, 0).
    for (int i = 0; i < 5; ++i) keys({Qt::Key_Up, Qt::Key_Left});
    keys({Qt::Key_Space});  // (0, 0)
    for (int i = 0; i < 9; ++i) keys({Qt::Key_Down, Qt::Key_Right});
    // Return paints as Space does. The hole is still the chosen part, so it needs no second key.
    keys({Qt::Key_Return});  // (9, 9)
    keys({Qt::Key_A});
    // Six left and seven up from (9, 9) is (3, 2).
    for (int i = 0; i < 6; ++i) keys({Qt::Key_Left});
    for (int i = 0; i < 7; ++i) keys({Qt::Key_Up});
    keys({Qt::Key_Space});  // (3, 2)
    // Two right and five down from (3, 2) is (5, 7).
    keys({Qt::Key_1, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
          Qt::Key_Down, Qt::Key_Down, Qt::Key_Space});  // (5, 7)
    keys({Qt::Key_6, Qt::Key_Up, Qt::Key_Space});       // (5, 6)
    ASSERT_EQ(QApplication::focusWidget(), Control<SurfaceView>("Mpic"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(answerer->boxes.size(), 1u);
    EXPECT_EQ(window->windowTitle(), "keysyen");

    const QByteArray mouse = Read("mouse");
    // The ten row lines of 31 bytes take up 310 of these. A fixed size and one line written out
    // keep the comparison from passing on two equally wrong files.
    EXPECT_EQ(mouse.size(), 312);
    EXPECT_EQ(Read("keys"), mouse);
    // The star is written as the digit a, here in column 3 of row 2.
    EXPECT_EQ(mouse.mid(62, 31), "\t\tBmapData( 2,0)=\"000a000000\"\r\n");
}

TEST_F(EditorWindowTest, AssistiveTechnologyReadsEveryControlInJapanese) {
    const auto face = [](QObject* object) { return QAccessible::queryAccessibleInterface(object); };
    for (const char* name : {"Mpic", "Tpic", "labPal", "picMove", "Filetxt", "cmdOut"}) {
        QAccessibleInterface* control = face(Control<QWidget>(name));
        ASSERT_NE(control, nullptr) << name;
        for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description}) {
            const QString said = control->text(text);
            // Kana and the common kanji lie above U+3000, the ideographic space, which does not
            // count itself. One such character is enough to tell a Japanese text from an empty or
            // English one.
            EXPECT_TRUE(
                std::any_of(said.begin(), said.end(), [](QChar c) { return c.unicode() > 0x3000; }))
                << name << " " << text << ": " << said.toStdString();
        }
    }
    auto* board = Control<SurfaceView>("Mpic");
    // Spoken positions count from 1, so cell (5, 5) is the sixth column and sixth row.
    EXPECT_EQ(face(board)->text(QAccessible::Value), "左から 6 列目、上から 6 行目：床");
    EXPECT_EQ(face(Control<QWidget>("Tpic"))->text(QAccessible::Value), "床");
    board->setFocus();
    QTest::keyClicks(board, "9");
    // The first Right shows the cursor at (5, 5) and the second moves it to (6, 5), read out as
    // column 7.
    QTest::keyClick(board, Qt::Key_Right);
    QTest::keyClick(board, Qt::Key_Right);
    QTest::keyClick(board, Qt::Key_Space);
    EXPECT_EQ(face(board)->text(QAccessible::Value), "左から 7 列目、上から 6 行目：黄色いコマ");
    EXPECT_EQ(face(Control<QWidget>("Tpic"))->text(QAccessible::Value), "黄色いコマ");
}

TEST_F(EditorWindowTest, ASecondWindowDoesNotOpenWhileTheFirstRuns) {
    // Given the fixture's lock folder, so that it meets the lock the first window holds.
    EditorWindow second(kAddress, lockDirectory.path());
    EXPECT_FALSE(second.Open());
}

TEST_F(EditorWindowTest, EveryJapaneseTextHasItsGlyphs) {
    QStringList texts = {Control<QWidget>("Tpic")->toolTip(),
                         NameBox()->toolTip(),
                         Output()->toolTip(),
                         QString::fromUtf8(ExportDoneText("", "x", kAddress)),
                         QString::fromUtf8(kExportFailedTitle.data(), kExportFailedTitle.size()),
                         QString::fromUtf8(kExportDoneTitle.data(), kExportDoneTitle.size())};
    // Listed by hand: a failure added to WriteFailure needs an entry here for its text to be
    // checked.
    for (const WriteFailure failure :
         {WriteFailure::NameRefused, WriteFailure::IsDirectory, WriteFailure::SpecialFile,
          WriteFailure::UnsafeLink, WriteFailure::WriteProtected, WriteFailure::CannotCreate,
          WriteFailure::DiskFull, WriteFailure::WriteFailed}) {
        texts << QString::fromUtf8(ExportFailedText("x", failure));
    }
    // Counts through the codes one by one, which relies on PartLabelText() taking each value from
    // Floor to StarPiece.
    for (CellCode code = Floor; code <= StarPiece; ++code) {
        texts << QString::fromUtf8(PartLabelText(code));
    }
    const QFontMetrics metrics(Control<QLabel>("labPal")->font());
    for (const QString& text : texts) {
        for (const char32_t c : text.toUcs4()) {
            // Line breaks in the box texts are control characters and have no glyph to look for.
            if (c < 0x20) continue;
            EXPECT_TRUE(metrics.inFontUcs4(c))
                << "U+" << std::hex << static_cast<unsigned>(c) << " in " << text.toStdString();
        }
    }
    // The longest part name fits its label.
    EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(PartLabelText(YellowPiece))), 89);
}

}  // namespace
}  // namespace tessary
