// Opening problem files onto the editor's board and test-playing it, through a recording window
// and real files on disk.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "board_cells.h"
#include "editor_controller.h"
#include "recording_editor_window.h"
#include "scratch_folder.h"
#include "stage_check.h"
#include "stage_code.h"
#include "tiles.h"

namespace tessary {
namespace {

using testing::FilledBoard;
using testing::RecordingEditorWindow;

constexpr Rgb32 kBackground = Rgb(240, 240, 240);

// Red can go up column 3 from row 5 to the goal in row 1, so the solver finds the board clearable.
// The hole at (9,0) serves the pixel checks, which look at (365,5), inside that cell.
BoardCells Stage() {
    return FilledBoard(Floor, {{3, 1, Target}, {3, 5, RedPiece}, {0, 9, StarPiece}, {9, 0, Hole}});
}

std::string GoodStage() { return FormatProblemFile(Stage()); }

// Opened problems are real files in the scratch folder, while what the editor writes lands in the
// window's maps: files for output, testPlayFiles for test play. An empty map therefore means that
// nothing was written, whatever was opened before. The game programs and the clipboard are the
// window's too, so a test sets what the window has, drives the editor, then reads what the window
// recorded.
class OpenAndTestPlay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(editor.OpenEditor()); }

    Surface atlas = Surface(kAtlasWidth, kAtlasHeight, Rgb(10, 20, 30));
    RecordingEditorWindow window;
    EditorController editor{window, atlas, kBackground, "stages@tessary.example"};
    testing::ScratchFolder scratch;
};

TEST_F(OpenAndTestPlay, OpeningPutsTheFileOnTheBoardAndExportingGivesItBackByteForByte) {
    const std::string bytes = FormatProblemFile(Stage());
    const std::string path = scratch.Write("mine", bytes);
    const int refreshes = window.boardRefreshes;
    ASSERT_TRUE(editor.OpenProblem(path));
    EXPECT_EQ(editor.editGrid(), Stage());
    EXPECT_GT(window.boardRefreshes, refreshes);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.fileName, "mine");
    EXPECT_EQ(window.caption, "mine");
    // The hole is drawn black, as painting it would.
    EXPECT_EQ(editor.boardSurface().pixel(9 * 40 + 5, 5), kBlack);

    window.fileName = "other";
    window.messages.clear();
    editor.ExportProblem();
    // at() throws when nothing was written under that name, which fails the test; [] would quietly
    // compare with an empty string.
    EXPECT_EQ(window.files.at("other"), bytes);
}

TEST_F(OpenAndTestPlay, AFileWithLineFeedsOnlyOpensAndExportsInTheExactForm) {
    std::string bytes = FormatProblemFile(Stage());
    std::erase(bytes, '\r');
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("lf", bytes)));
    // Opening put "lf" in the name box, so output goes there. The reader takes rows ending in LF
    // alone, but the writer puts the CR back.
    editor.ExportProblem();
    EXPECT_EQ(window.files.at("lf"), FormatProblemFile(Stage()));
}

struct NameCase {
    const char* name;
    const char* file;
    const char* nameBox;  // what the name box holds afterwards; it held "Filename"
    // A name too long for the box still stands here in full: stage1234 leaves the box empty and
    // appears in the caption.
    const char* caption;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class NameBox : public OpenAndTestPlay, public ::testing::WithParamInterface<NameCase> {};

// Characters count, not bytes: the eight Japanese ones are 24 bytes of UTF-8 and are taken. A
// ninth character empties the box instead of being cut off, since a cut name would be that of a
// different file.
TEST_P(NameBox, TakesTheFileNameOnlyWhereItFitsEightCharacters) {
    const NameCase& c = GetParam();
    ASSERT_TRUE(editor.OpenProblem(scratch.Write(c.file, FormatProblemFile(Stage()))));
    EXPECT_EQ(window.fileName, c.nameBox);
    EXPECT_EQ(window.caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameBox,
    ::testing::Values(NameCase{"EightLetters", "stage123", "stage123", "stage123"},
                      NameCase{"NineLetters", "stage1234", "", "stage1234"},
                      NameCase{"EightJapanese", "ステージ一二三四", "ステージ一二三四",
                               "ステージ一二三四"},
                      NameCase{"NineJapanese", "ステージ一二三四五", "", "ステージ一二三四五"},
                      // An escape or a line break would act in the caption and the box.
                      NameCase{"ControlCharacters", "a\x1b[2Jb\nc", "a?[2Jb?c", "a?[2Jb?c"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST_F(OpenAndTestPlay, OutputAfterOpeningALongNameNeverWritesTheFileOpenedBefore) {
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("stage123", GoodStage())));
    ASSERT_TRUE(editor.OpenProblem(
        scratch.Write("gen-1797819768-2", FormatProblemFile(FilledBoard(Target)))));
    EXPECT_EQ(window.caption, "gen-1797819768-2");
    EXPECT_EQ(window.fileName, "");
    // If the box still held stage123, this would write the board of goals under that name. With
    // the box empty nothing is written, and no message appears either.
    editor.ExportProblem();
    EXPECT_TRUE(window.files.empty());
    EXPECT_TRUE(window.messages.empty());
}

struct RefusalCase {
    const char* name;
    std::string bytes;  // none: the file is not there
    const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusal : public OpenAndTestPlay, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, WarnsWithTheFileAndTheLineAndLeavesTheBoardAsItWas) {
    const RefusalCase& c = GetParam();
    // The board is painted first so that a refusal which wiped it would show. (45,45) lies in
    // column 1, row 1, as 45 / 40 gives 1.
    editor.ChoosePart(60, 20);  // BluePiece
    editor.PaintCell(45, 45);
    const BoardCells before = editor.editGrid();
    const Surface pixels = editor.boardSurface();
    // The word "missing" as content stands for no file at all: an empty file x is written just to
    // get a path in the scratch folder, and with "-gone" added the path names nothing there.
    const std::string path =
        c.bytes == "missing" ? scratch.Write("x", "") + "-gone" : scratch.Write("bad", c.bytes);

    EXPECT_FALSE(editor.OpenProblem(path));
    EXPECT_EQ(editor.editGrid(), before);
    EXPECT_EQ(editor.boardSurface(), pixels);
    EXPECT_EQ(window.fileName, "Filename");
    EXPECT_EQ(window.caption, "Gridwright");
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].title, "問題ファイルを開けません");
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    EXPECT_NE(window.messages[0].text.find("「" + path + "」"), std::string::npos);
    EXPECT_NE(window.messages[0].text.find(c.reason), std::string::npos) << window.messages[0].text;
}

const std::string kGood = FormatProblemFile(Stage());

INSTANTIATE_TEST_SUITE_P(
    Files, Refusal,
    ::testing::Values(RefusalCase{"Missing", "missing", "見つかりません"},
                      RefusalCase{"Text", "hello\n", "1 行目"},
                      RefusalCase{"UsedUpGoal",
                                  kGood.substr(0, 31 * 6 + 18) + "2" + kGood.substr(31 * 6 + 19),
                                  "7 行目"},
                      RefusalCase{"NineRows", kGood.substr(0, 31 * 9), "9 行しかありません"},
                      RefusalCase{"Picture",
                                  std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, 'x'),
                                  "大きすぎます"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(OpenAndTestPlay, TestPlayStartsTheGameOnTheBoardBesideTheEditorFirst) {
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("mine", kGood)));
    // Both copies can be started, so the one chosen shows the order: the editor's own folder comes
    // before the search path.
    window.executables = {"/opt/tessary/bin/tessary", "/usr/games/tessary"};
    editor.TestPlay();
    EXPECT_TRUE(window.messages.empty());
    ASSERT_EQ(window.testPlayFiles.size(), 1u);
    EXPECT_EQ(window.testPlayFiles.at("mine"), kGood);
    ASSERT_EQ(window.started.size(), 1u);
    EXPECT_EQ(window.started[0].first, "/opt/tessary/bin/tessary");
    // The count just proved goes with the file, so the game does not solve the board again.
    const std::string least = std::to_string(CheckStage(Stage()).leastMoves);
    EXPECT_EQ(window.started[0].second,
              (std::vector<std::string>{"--least-moves", least, "--", "/tmp/private/mine"}));

    // Then the absolute search-path entries; "relative" names the current folder and is skipped.
    window.executables = {"/usr/games/tessary", "relative/tessary"};
    window.started.clear();
    editor.TestPlay();
    ASSERT_EQ(window.started.size(), 1u);
    EXPECT_EQ(window.started[0].first, "/usr/games/tessary");
}

TEST_F(OpenAndTestPlay, TheSolverRunsAsideOnTheBoardAsItWasAndCancellingStartsNothing) {
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("mine", kGood)));
    window.executables = {"/opt/tessary/bin/tessary"};
    // Holds the solver's job back until FinishAside, so that the test can act while the check is
    // still under way.
    window.deferAside = true;
    editor.TestPlay();
    ASSERT_EQ(window.aside.size(), 1u);
    EXPECT_EQ(window.aside[0].what, "テストプレイする盤面");
    EXPECT_TRUE(editor.TestPlayChecking());
    // The window answers meanwhile: painting and naming go on, F5 again starts nothing more.
    editor.ChoosePart(20, 100);  // Hole
    // Lands on (3,5), on top of the red piece, so the live board now differs from the one being
    // checked, as the name box soon does too. The file written after the check must still be
    // "mine" with the earlier bytes: board and name both have to be taken when F5 is pressed.
    editor.PaintCell(3 * 40 + 5, 5 * 40 + 5);
    window.fileName = "later";
    editor.TestPlay();
    EXPECT_EQ(window.aside.size(), 1u);
    window.FinishAside(true);
    EXPECT_FALSE(editor.TestPlayChecking());
    EXPECT_TRUE(window.messages.empty());
    ASSERT_EQ(window.testPlayFiles.size(), 1u);
    EXPECT_EQ(window.testPlayFiles.at("mine"), kGood) << "the board as it was at F5";
    ASSERT_EQ(window.started.size(), 1u);

    // Cancelled: no file, no game, no box; and F5 works again.
    window.started.clear();
    window.testPlayFiles.clear();
    editor.TestPlay();
    ASSERT_EQ(window.aside.size(), 1u);
    // Here the job ends as cancelled. The checking state must end with it, or the next F5 would be
    // ignored as one pressed in mid-check is.
    window.FinishAside(false);
    EXPECT_TRUE(window.started.empty());
    EXPECT_TRUE(window.testPlayFiles.empty());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_FALSE(editor.TestPlayChecking());
    editor.TestPlay();
    EXPECT_EQ(window.aside.size(), 1u);
}

TEST_F(OpenAndTestPlay, AGameThatCannotBeFoundIsReported) {
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("mine", kGood)));
    // The only game listed is under a relative folder, which is passed over, so the search ends
    // with nothing to try.
    window.executables = {"relative/tessary"};
    editor.TestPlay();
    EXPECT_TRUE(window.started.empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].title, "テストプレイ");
    EXPECT_NE(window.messages[0].text.find("/opt/tessary/bin"), std::string::npos);
    EXPECT_EQ(
        window.messages[0].text,
        "ゲーム「tessary」を起動できませんでした。\r\n"
        "探した場所：エディタと同じフォルダ（/opt/tessary/bin）と、環境変数 PATH のフォルダ。\r\n"
        "tessary をエディタと同じフォルダに置いてから、もう一度 F5 を押してください。");
}

TEST_F(OpenAndTestPlay, AGameThatIsThereButDoesNotStartIsNotCalledMissing) {
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("mine", kGood)));
    window.executables = {"/opt/tessary/bin/tessary", "/usr/games/tessary"};
    // One that does not start gives way to the next.
    window.unstartable = {"/opt/tessary/bin/tessary"};
    editor.TestPlay();
    EXPECT_TRUE(window.messages.empty());
    ASSERT_EQ(window.started.size(), 1u);
    EXPECT_EQ(window.started[0].first, "/usr/games/tessary");

    // When none starts, the box names the first one found: advice to put the game in place would
    // send the stage maker looking for a file that is there.
    window.unstartable = window.executables;
    window.started.clear();
    editor.TestPlay();
    EXPECT_TRUE(window.started.empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].title, "テストプレイ");
    EXPECT_EQ(window.messages[0].text,
              "ゲーム「/opt/tessary/bin/tessary」は見つかりましたが、\r\n"
              "起動できませんでした。\r\nしばらくしてから、もう一度 F5 を押してください。");
}

struct VerdictCase {
    const char* name;
    BoardCells board;
    const char* verdict;
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

class Verdict : public OpenAndTestPlay, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdict, ABoardTheGameCouldNotPlayGetsTheSolversVerdictInstead) {
    const VerdictCase& c = GetParam();
    // Opening accepts the board, since the file's form is right; whether it can be cleared is
    // judged at test play and at copying.
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("board", FormatProblemFile(c.board))));
    // With a game in place to start, it is the verdict that has to hold the start back.
    window.executables = {"/opt/tessary/bin/tessary"};
    editor.TestPlay();
    EXPECT_TRUE(window.started.empty());
    EXPECT_TRUE(window.testPlayFiles.empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].title, "テストプレイ");
    EXPECT_NE(window.messages[0].text.find(c.verdict), std::string::npos)
        << window.messages[0].text;

    // Nor does it get a code: only a board the solver proved clearable travels.
    window.messages.clear();
    editor.CopyStageCode();
    EXPECT_EQ(window.clipboard, "");
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(window.messages[0].title, "コードをコピー");
    EXPECT_NE(window.messages[0].text.find(c.verdict), std::string::npos)
        << window.messages[0].text;
}

// Plain floor has no goal to use up. On the other board red at (5,5) has holes on every side, so
// it can never set out for the goal at (0,0).
INSTANTIATE_TEST_SUITE_P(
    Boards, Verdict,
    ::testing::Values(VerdictCase{"NoGoal", FilledBoard(Floor), "目的地がひとつもない"},
                      VerdictCase{"GoalOutOfReach",
                                  FilledBoard(Hole, {{0, 0, Target}, {5, 5, RedPiece}}),
                                  "どう動かしても"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// The result has to be a single file name, so what could lead to another folder or name nothing
// gives way to a fixed name: empty text, the two dot names and names with either slash. A leading
// dash is kept.
TEST(TestPlayFileName, IsTheNameBoxTextWhenItIsAPlainName) {
    EXPECT_EQ(TestPlayFileName("stage1"), "stage1");
    EXPECT_EQ(TestPlayFileName("-x"), "-x");
    for (const char* odd : {"", ".", "..", "a/b", "a\\b"}) {
        EXPECT_EQ(TestPlayFileName(odd), "テストプレイ") << odd;
    }
    // The length is given because a plain literal would end at the zero byte and test only "a".
    EXPECT_EQ(TestPlayFileName(std::string_view("a\0b", 3)), "テストプレイ");
}

TEST_F(OpenAndTestPlay, AFailedTemporaryFileIsReportedAndNothingStarts) {
    window.executables = {"/opt/tessary/bin/tessary"};
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("mine", kGood)));
    // Everything before the write succeeds: the board is clearable and the game is there. The box
    // must therefore speak of the temporary file, not of the board or a game not found.
    window.testPlayWritable = false;
    editor.TestPlay();
    EXPECT_TRUE(window.started.empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].text.find("一時ファイル"), std::string::npos);
}

// A clearable board goes out as its code and comes back onto a board painted over since.
TEST_F(OpenAndTestPlay, ACopiedCodePastesBackTheSameBoard) {
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("mine", FormatProblemFile(Stage()))));
    editor.CopyStageCode();
    EXPECT_EQ(window.clipboard, EncodeStageCode(Stage()));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Information);
    EXPECT_NE(window.messages[0].text.find(window.clipboard), std::string::npos);
    EXPECT_NE(window.messages[0].text.find(std::to_string(CheckStage(Stage()).leastMoves) +
                                           " 手でクリアできます"),
              std::string::npos);

    // (125, 205) is column 3, row 5. No part was chosen in this test, so the editor paints with
    // the one it starts with.
    editor.PaintCell(3 * 40 + 5, 5 * 40 + 5);  // the floor over the red piece
    ASSERT_NE(editor.editGrid(), Stage());
    const int refreshes = window.boardRefreshes;
    window.messages.clear();
    // A space before the code and a line end after it easily come along when text is copied, and
    // must not make the code unreadable.
    editor.PasteStageCode(" " + window.clipboard + "\r\n");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(editor.editGrid(), Stage());
    EXPECT_GT(window.boardRefreshes, refreshes);
    EXPECT_EQ(editor.boardSurface().pixel(9 * 40 + 5, 5), kBlack);
    editor.ExportProblem();
    EXPECT_EQ(window.files.at("mine"), FormatProblemFile(Stage()));
}

// A link to the page that plays the code, and the two lines the page copies, paste as the code.
TEST_F(OpenAndTestPlay, ALinkAndThePagesTwoLinesPasteAsTheirCode) {
    const std::string code = EncodeStageCode(Stage());
    const std::string link = "https://games.example.org/tessary/index.html#" + code;
    // Three shapes of one code: a whole link, the part from '#' on, and two lines that hold the
    // code twice, bare and inside the link. The last must still give one board and no warning.
    for (const std::string& text : {link, "#" + code, code + "\r\n" + link + "\r\n"}) {
        SCOPED_TRACE(text);
        editor.ClearBoard();
        window.messages.clear();
        editor.PasteStageCode(text);
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(editor.editGrid(), Stage());
    }
}

TEST_F(OpenAndTestPlay, ABadPasteIsAWarningAndLeavesTheBoardAsItWas) {
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("mine", FormatProblemFile(Stage()))));
    // The code is of a board of holes, so if it were accepted in spite of its lost last character,
    // the board would visibly differ from Stage().
    std::string damaged = EncodeStageCode(FilledBoard(Hole));
    damaged.pop_back();
    // Three refusals are told apart: text that is no code, which takes in empty text and a link
    // without a code after '#'; a code that lost its end; and one starting with T3, reported as a
    // newer form rather than as damage.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {{"hello", "コードではありません"},
                 {damaged, "壊れています"},
                 {"T3AAAAAA", "新しい形式"},
                 {"https://games.example.org/tessary/index.html#%", "コードではありません"},
                 {"", "コードではありません"}};
    for (const auto& [text, says] : cases) {
        SCOPED_TRACE(text);
        window.messages.clear();
        editor.PasteStageCode(text);
        EXPECT_EQ(editor.editGrid(), Stage());
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(window.messages[0].title, "コードを貼り付け");
        EXPECT_NE(window.messages[0].text.find(says), std::string::npos) << window.messages[0].text;
        EXPECT_NE(window.messages[0].text.find("そのまま残っています"), std::string::npos);
    }
}

}  // namespace
}  // namespace tessary
