// The boards the editor keeps rather than lose: their keys, which boards are kept and when, the
// limit of 50, the list and bringing one back, through a recording window and a store in memory.
#include "kept_boards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_cells.h"
#include "editor_controller.h"
#include "recording_editor_window.h"
#include "scratch_folder.h"
#include "stage_code.h"
#include "tiles.h"

namespace tessary {
namespace {

using testing::FilledBoard;
using testing::MemoryKeptBoardStore;
using testing::RecordingEditorWindow;

TEST(KeptBoardKey, HoldsTheTimeAndAnyNameAndReadsBackWhatItWrote) {
    const KeptTime time{2027, 1, 3, 16, 7, 20};
    const std::string names[] = {"mine1",
                                 "",
                                 "a\x01"
                                 "b",
                                 "a\tb",
                                 "n\xff",
                                 "ステージ",
                                 "../a/b",
                                 "%41 x.txt",
                                 "Filename"};
    for (const std::string& name : names) {
        const std::string key = FormatKeptBoardKey({time, 7, name});
        EXPECT_EQ(key.substr(0, 20), "20270103-160720-007-");
        // A file name of letters, digits, '-', '_' and '%' alone: no separator, no dot, no
        // control, nothing a shell or a listing would show differently.
        EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789-_%"),
                  std::string::npos)
            << key;
        const std::optional<KeptBoardKey> parsed = ParseKeptBoardKey(key);
        ASSERT_TRUE(parsed) << key;
        EXPECT_EQ(parsed->time, time);
        EXPECT_EQ(parsed->sequence, 7);
        EXPECT_EQ(parsed->name, name);
    }
}

TEST(KeptBoardKey, CutsALongNameBetweenCharactersAndStaysAShortFileName) {
    std::string name;
    for (int i = 0; i < 100; ++i) name += "盤";
    const std::string key = FormatKeptBoardKey({{2027, 1, 3, 16, 7, 20}, 0, name});
    EXPECT_LE(key.size(), 200u);
    const std::optional<KeptBoardKey> parsed = ParseKeptBoardKey(key);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name.size() % 3, 0u) << "a character cut in two";
    EXPECT_EQ(name.substr(0, parsed->name.size()), parsed->name);
    EXPECT_GE(parsed->name.size(), 3u * 20);
}

TEST(KeptBoardKey, RefusesEveryNameItDoesNotWrite) {
    for (const char* key :
         {"mine1", "20270103-160720-001",
          // the whole-file writer's temporary file beside a kept board
          "20270103-160720-001-mine1.tessary-tmp.123.abcdef", "20270103-160720-001-a b",
          "20270103-160720-001-%e3", "20270103-160720-001-%41", "20270103-160720-001-%4",
          "20271303-160720-001-", "2027O103-160720-001-", "20270103_160720-001-x"}) {
        EXPECT_FALSE(ParseKeptBoardKey(key)) << key;
    }
}

// Boards that differ for every n below 90.
BoardCells Board(int n) { return FilledBoard(Floor, {{n % 10, n / 10, Target}, {0, 9, RedPiece}}); }

TEST(KeepBoard, KeepsTheNewestFiftyAndListsThemNewestFirst) {
    MemoryKeptBoardStore store;
    store.entries["notes.txt"] = "not a kept board";
    // Sixty boards, three to a second: the same second's boards are told apart by their number.
    for (int i = 0; i < 60; ++i) {
        store.now = {2027, 1, 3, 16, 7 + i / 3, 0};
        ASSERT_TRUE(KeepBoard(store, "b" + std::to_string(i), Board(i)));
    }
    EXPECT_EQ(store.entries.size(), kKeptBoardLimit + 1);
    EXPECT_EQ(store.entries.count("notes.txt"), 1u) << "what is no kept board stays";
    EXPECT_EQ(store.entries.count("20270103-162600-002-b59"), 1u);
    const std::vector<KeptBoard> list = ListKeptBoards(store);
    ASSERT_EQ(list.size(), kKeptBoardLimit);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int kept = 59 - static_cast<int>(i);
        EXPECT_EQ(list[i].name, "b" + std::to_string(kept));
        EXPECT_EQ(list[i].board, Board(kept));
        EXPECT_EQ(list[i].time, (KeptTime{2027, 1, 3, 16, 7 + kept / 3, 0}));
    }
}

TEST(KeepBoard, KeepsNoBoardTwiceNorABoardOfFloorAndListsNoDamagedEntry) {
    MemoryKeptBoardStore store;
    ASSERT_TRUE(KeepBoard(store, "mine", Board(1)));
    ASSERT_TRUE(KeepBoard(store, "mine", Board(2)));
    // Kept already, under whatever name: not lost, so not kept again.
    ASSERT_TRUE(KeepBoard(store, "mine", Board(1)));
    ASSERT_TRUE(KeepBoard(store, "other", Board(2)));
    // A board of floor alone is what Ctrl+N gives: there is nothing on it to lose.
    ASSERT_TRUE(KeepBoard(store, "floor", FilledBoard(Floor)));
    EXPECT_EQ(store.entries.size(), 2u);
    store.entries["20270103-160720-009-cut"] = FormatProblemFile(Board(3)).substr(0, 100);
    EXPECT_EQ(ListKeptBoards(store).size(), 2u);

    store.writable = false;
    EXPECT_FALSE(KeepBoard(store, "mine", Board(4)));
    EXPECT_EQ(store.entries.size(), 3u);
}

constexpr Rgb32 kBackground = Rgb(240, 240, 240);

class KeptByTheEditor : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(editor.OpenEditor()); }
    void Paint(CellCode part, int column, int row) {
        ASSERT_TRUE(editor.ChoosePartKey(part == StarPiece ? U'a' : U'0' + part));
        editor.PaintCell(40 * column + 20, 40 * row + 20);
    }
    std::vector<KeptBoard> Kept() { return ListKeptBoards(window.kept); }

    Surface atlas = Surface(kAtlasWidth, kAtlasHeight, Rgb(10, 20, 30));
    RecordingEditorWindow window;
    EditorController editor{window, atlas, kBackground, "stages@tessary.example"};
    testing::ScratchFolder scratch;
};

TEST_F(KeptByTheEditor, AChangedBoardIsKeptAtCloseAndAnUnchangedOneIsNot) {
    editor.KeepBeforeClose();  // the floor it started with
    Paint(Target, 2, 2);
    editor.UndoPaint();
    editor.KeepBeforeClose();  // painted and taken back: nothing lost
    EXPECT_TRUE(window.kept.entries.empty());

    Paint(Target, 2, 2);
    const BoardCells painted = editor.editGrid();
    editor.KeepBeforeClose();
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].board, painted);
    EXPECT_EQ(Kept()[0].name, "Filename");

    // Written: on disk, so nothing to keep at close.
    window.kept.entries.clear();
    window.fileName = "mine";
    editor.ExportProblem();
    editor.KeepBeforeClose();
    EXPECT_TRUE(window.kept.entries.empty());
    // Nothing of the export changed for the keeping.
    EXPECT_EQ(window.caption, "mineyen");
    EXPECT_EQ(window.files.at("mine"), FormatProblemFile(painted));
}

TEST_F(KeptByTheEditor, AChangedBoardIsKeptBeforeAClearAnOpenOrAPasteReplacesIt) {
    const std::string opened = scratch.Write("opened", FormatProblemFile(Board(5)));
    const std::string code = EncodeStageCode(Board(6));

    // Ctrl+N answered no keeps nothing; yes keeps the painted board.
    Paint(Hole, 1, 1);
    const BoardCells first = editor.editGrid();
    editor.ClearBoard();
    EXPECT_TRUE(window.kept.entries.empty());
    window.answer = true;
    editor.ClearBoard();
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].board, first);

    // The cleared board is floor as at the start: an open over it keeps nothing.
    ASSERT_TRUE(editor.OpenProblem(opened));
    EXPECT_EQ(Kept().size(), 1u);
    // An opened board unchanged: replacing it loses nothing, the file is on disk.
    editor.PasteStageCode(code);
    EXPECT_EQ(Kept().size(), 1u);

    // Painted over the pasted board, then opened over: kept under the name the box held.
    window.kept.now.second = 21;
    Paint(StarPiece, 4, 4);
    const BoardCells second = editor.editGrid();
    window.fileName = "work";
    ASSERT_TRUE(editor.OpenProblem(opened));
    ASSERT_EQ(Kept().size(), 2u);
    EXPECT_EQ(Kept()[0].board, second);
    EXPECT_EQ(Kept()[0].name, "work");

    // Painted over the opened one, then a code pasted over it.
    window.kept.now.second = 22;
    Paint(GreenPiece, 7, 7);
    const BoardCells third = editor.editGrid();
    editor.PasteStageCode(code);
    ASSERT_EQ(Kept().size(), 3u);
    EXPECT_EQ(Kept()[0].board, third);
    EXPECT_EQ(Kept()[0].name, "opened");
}

TEST_F(KeptByTheEditor, ABoardWithoutANameInTheBoxIsKeptUnderTheFileItCameFrom) {
    const std::string name =
        "a\x01"
        "b";
    ASSERT_TRUE(editor.OpenProblem(scratch.Write(name, FormatProblemFile(Board(5)))));
    ASSERT_EQ(window.fileName, "");
    Paint(Hole, 1, 1);
    editor.KeepBeforeClose();
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].name, name);
}

TEST_F(KeptByTheEditor, OutputOverAProblemFileKeepsItsEarlierBoard) {
    window.files["mine"] = FormatProblemFile(Board(5));
    window.files["notes"] = "shopping list\n";
    window.fileName = "mine";
    editor.ExportProblem();
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].board, Board(5));
    EXPECT_EQ(Kept()[0].name, "mine");
    EXPECT_EQ(window.files.at("mine"), FormatProblemFile(editor.editGrid()));

    // The same bytes again, the same board with LF line ends, a new file, a file that is no
    // problem file, a failed write: none has an earlier board to lose.
    editor.ExportProblem();
    std::erase(window.files["mine"], '\r');
    editor.ExportProblem();
    window.fileName = "new";
    editor.ExportProblem();
    window.fileName = "notes";
    editor.ExportProblem();
    Paint(Hole, 0, 0);
    window.fileName = "mine";
    window.nextFailure = WriteFailure::DiskFull;
    editor.ExportProblem();
    EXPECT_EQ(Kept().size(), 1u);
}

// A store that refuses every write (a full disk, a folder that is a link) changes nothing of
// what the stage maker sees: the same boxes, caption, files and board as with no store at all.
TEST_F(KeptByTheEditor, AStoreThatRefusesChangesNothingOfTheRun) {
    RecordingEditorWindow plain;
    plain.keeps = false;
    EditorController reference{plain, atlas, kBackground, "stages@tessary.example"};
    ASSERT_TRUE(reference.OpenEditor());
    window.kept.writable = false;
    const std::string opened = scratch.Write("opened", FormatProblemFile(Board(5)));
    for (auto [run, editorOf] : {std::pair{&window, &editor}, std::pair{&plain, &reference}}) {
        run->answer = true;
        run->files["mine"] = FormatProblemFile(Board(3));
        ASSERT_TRUE(editorOf->ChoosePartKey(U'3'));
        editorOf->PaintCell(20, 20);
        editorOf->ClearBoard();
        editorOf->PaintCell(60, 20);
        ASSERT_TRUE(editorOf->OpenProblem(opened));
        editorOf->PaintCell(100, 20);
        editorOf->PasteStageCode(EncodeStageCode(Board(6)));
        editorOf->PaintCell(140, 20);
        run->fileName = "mine";
        editorOf->ExportProblem();
        editorOf->KeepBeforeClose();
    }
    EXPECT_TRUE(window.kept.entries.empty());
    EXPECT_EQ(window.files, plain.files);
    EXPECT_EQ(window.caption, plain.caption);
    EXPECT_EQ(window.fileName, plain.fileName);
    EXPECT_EQ(editor.editGrid(), reference.editGrid());
    ASSERT_EQ(window.messages.size(), plain.messages.size());
    for (std::size_t i = 0; i < plain.messages.size(); ++i)
        EXPECT_EQ(window.messages[i].text, plain.messages[i].text);
}

TEST_F(KeptByTheEditor, AChosenBoardIsPaintedAsOneStepOfUndoAndTheBoxesStay) {
    editor.ShowKeptBoards();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].title, kKeptBoardsTitle);
    EXPECT_TRUE(window.keptListsShown.empty()) << "no list without a board in it";

    ASSERT_TRUE(KeepBoard(window.kept, "old", Board(1)));
    window.kept.now.second = 21;
    ASSERT_TRUE(KeepBoard(window.kept, "newer", Board(2)));
    Paint(Hole, 9, 9);
    const BoardCells painted = editor.editGrid();

    // Closed without a choice: nothing changes.
    editor.ShowKeptBoards();
    ASSERT_EQ(window.keptListsShown.size(), 1u);
    ASSERT_EQ(window.keptListsShown[0].size(), 2u);
    EXPECT_EQ(window.keptListsShown[0][0].name, "newer");
    EXPECT_EQ(editor.editGrid(), painted);

    window.keptChoice = 1;
    const int refreshes = window.boardRefreshes;
    editor.ShowKeptBoards();
    EXPECT_EQ(editor.editGrid(), Board(1));
    EXPECT_GT(window.boardRefreshes, refreshes);
    EXPECT_EQ(window.fileName, "Filename");
    EXPECT_EQ(window.caption, "Gridwright");
    // The painted board it replaced is kept too, and comes back with one Ctrl+Z.
    EXPECT_EQ(Kept()[0].board, painted);
    editor.UndoPaint();
    EXPECT_EQ(editor.editGrid(), painted);
    editor.RedoPaint();
    EXPECT_EQ(editor.editGrid(), Board(1));
}

}  // namespace
}  // namespace tessary
