// The editor's undo and redo, the cleared board and the solver's check, through a recording
// window and real files on disk.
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
using testing::RecordingEditorWindow;

constexpr Rgb32 kBackground = Rgb(240, 240, 240);

// Column and row count from 0 at the top left, but PaintCell takes pixels, 40 to a cell: column 3,
// row 1 becomes (140, 60), the middle of that cell.
struct Stroke {
    CellCode part;
    int column, row;
};

class EditHistory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(editor.OpenEditor()); }
    // The assertion in ChooseKey returns from ChooseKey alone: after a refused key this still
    // paints, with the part chosen before, though the test is marked failed.
    void Paint(const Stroke& stroke) {
        ChooseKey(stroke.part);
        editor.PaintCell(40 * stroke.column + 20, 40 * stroke.row + 20);
    }
    void ChooseKey(CellCode part) {
        ASSERT_TRUE(editor.ChoosePartKey(part == StarPiece ? U'a' : U'0' + part));
    }
    std::string Export(const std::string& name) {
        window.fileName = name;
        editor.ExportProblem();
        return window.files[name];
    }

    Surface atlas = Surface(kAtlasWidth, kAtlasHeight, Rgb(10, 20, 30));
    RecordingEditorWindow window;
    EditorController editor{window, atlas, kBackground, "stages@tessary.example"};
    testing::ScratchFolder scratch;
};

// Nine strokes, each changing its cell, so they make nine steps. Three cells are painted twice:
// (3,1) goes from Target to Hole, (0,0) from Hole back to Floor, (3,5) from red to yellow. Taking
// back the fifth stroke must therefore bring the Target back, not floor.
const std::vector<Stroke> kStrokes{{Target, 3, 1},    {RedPiece, 3, 5}, {Hole, 0, 0},
                                   {StarPiece, 9, 9}, {Hole, 3, 1},     {Target, 3, 2},
                                   {BluePiece, 5, 5}, {Floor, 0, 0},    {YellowPiece, 3, 5}};

TEST_F(EditHistory, PaintedUndoneAndRedoneExportsAsPaintedStraight) {
    for (const Stroke& stroke : kStrokes) Paint(stroke);
    const std::string straight = Export("straight");
    const BoardCells painted = editor.editGrid();

    // Every step back shows the board as it was before that stroke.
    std::vector<BoardCells> before;
    {
        // A second editor on a window of its own repeats the strokes and never undoes one, so the
        // expected boards do not rest on the undo being tested.
        RecordingEditorWindow otherWindow;
        EditorController other{otherWindow, atlas, kBackground, "x"};
        ASSERT_TRUE(other.OpenEditor());
        for (const Stroke& stroke : kStrokes) {
            before.push_back(other.editGrid());
            other.ChoosePartKey(stroke.part == StarPiece ? U'a' : U'0' + stroke.part);
            other.PaintCell(40 * stroke.column + 20, 40 * stroke.row + 20);
        }
    }
    // Counts from 9 down to 1: taking back stroke i leaves the board that stood before it, which
    // is before[i - 1].
    for (std::size_t i = kStrokes.size(); i > 0; --i) {
        ASSERT_TRUE(editor.CanUndoPaint());
        editor.UndoPaint();
        ASSERT_EQ(editor.editGrid(), before[i - 1]) << "after taking back stroke " << i;
    }
    EXPECT_FALSE(editor.CanUndoPaint());
    EXPECT_EQ(editor.editGrid(), FilledBoard(Floor));
    for (std::size_t i = 0; i < kStrokes.size(); ++i) editor.RedoPaint();
    EXPECT_FALSE(editor.CanRedoPaint());
    EXPECT_EQ(editor.editGrid(), painted);
    EXPECT_EQ(Export("again"), straight);
    // The board is drawn as it stands, not as the last stroke left it.
    EditorController fresh{window, atlas, kBackground, "x"};
    // Both editors draw with the same atlas and background, so equal boards should give equal
    // pixels.
    fresh.ReplaceBoard(painted);
    EXPECT_TRUE(editor.boardSurface() == fresh.boardSurface());
}

TEST_F(EditHistory, APressThatChangesNothingIsNoStepAndANewStrokeDropsTheStepsTakenBack) {
    Paint({Target, 3, 1});
    Paint({Target, 3, 1});  // the same part again
    editor.UndoPaint();
    EXPECT_EQ(editor.editGrid(), FilledBoard(Floor));
    EXPECT_FALSE(editor.CanUndoPaint());
    editor.RedoPaint();
    editor.UndoPaint();
    Paint({Hole, 4, 4});
    EXPECT_FALSE(editor.CanRedoPaint());
    editor.UndoPaint();
    EXPECT_EQ(editor.editGrid(), FilledBoard(Floor));
    // The keyboard's strokes are steps as well.
    ChooseKey(RedPiece);
    editor.BoardKey(CursorKey::Press);  // shows the cursor only
    editor.BoardKey(CursorKey::Press);
    EXPECT_EQ(editor.editGrid(), FilledBoard(Floor, {{5, 5, RedPiece}}));
    // The first Press made no step, so a single undo is enough to reach floor again.
    editor.UndoPaint();
    EXPECT_EQ(editor.editGrid(), FilledBoard(Floor));
}

// Column i % 10 and row (i / 10) % 10 sweep all 100 cells, and i / 100 switches the part after
// each sweep: strokes 0 to 99 lay Target, 100 to 199 lay Hole over it, and so on for 50 sweeps. No
// stroke repeats what its cell holds, so 5,000 strokes are 5,000 steps.
TEST_F(EditHistory, NoStageMakerMeetsTheLimit) {
    // Five thousand strokes, each one taken back again.
    for (int i = 0; i < 5'000; ++i) Paint({(i / 100) % 2 ? Hole : Target, i % 10, (i / 10) % 10});
    int steps = 0;
    while (editor.CanUndoPaint()) {
        editor.UndoPaint();
        ++steps;
    }
    EXPECT_EQ(steps, 5'000);
    EXPECT_EQ(editor.editGrid(), FilledBoard(Floor));
}

TEST_F(EditHistory, AnOpenedFileAClearedBoardAndAPastedCodeAreOneStepEach) {
    Paint({Target, 3, 1});
    const BoardCells painted = editor.editGrid();
    const BoardCells file = FilledBoard(Hole, {{0, 0, Target}, {1, 1, GreenPiece}});
    ASSERT_TRUE(editor.OpenProblem(scratch.Write("mine", FormatProblemFile(file))));
    EXPECT_EQ(editor.editGrid(), file);

    // The question comes first; no leaves the board as it is.
    editor.ClearBoard();
    ASSERT_EQ(window.questions, std::vector<std::string>{"盤面の消去: 盤面を消しますか？"});
    EXPECT_EQ(editor.editGrid(), file);
    window.answer = true;
    editor.ClearBoard();
    EXPECT_EQ(editor.editGrid(), FilledBoard(Floor));
    // A board of floor has nothing to lose: no question.
    editor.ClearBoard();
    EXPECT_EQ(window.questions.size(), 2u);

    // A pasted code is one step too; a code that cannot be read is none.
    const BoardCells pasted = FilledBoard(Floor, {{4, 4, Target}, {4, 7, PurplePiece}});
    editor.PasteStageCode(EncodeStageCode(pasted));
    EXPECT_EQ(editor.editGrid(), pasted);
    editor.PasteStageCode("T2-not-a-code");
    EXPECT_EQ(editor.editGrid(), pasted);
    editor.UndoPaint();
    EXPECT_EQ(editor.editGrid(), FilledBoard(Floor));

    // This goes straight from the cleared board to the file: the last clear, on a board that was
    // floor already, left no step in between.
    editor.UndoPaint();
    EXPECT_EQ(editor.editGrid(), file);
    editor.UndoPaint();
    EXPECT_EQ(editor.editGrid(), painted);
    editor.RedoPaint();
    editor.RedoPaint();
    editor.RedoPaint();
    EXPECT_EQ(editor.editGrid(), pasted);
    EXPECT_EQ(window.files.size(), 0u) << "undo writes nothing";
}

TEST_F(EditHistory, CheckGivesTheLeastCountAndTheFirstMoveWithoutStartingTheGame) {
    // The game is there to be found, so an empty list of started programs means that the check did
    // not try, not that it could not.
    window.executables = {"/opt/tessary/bin/tessary"};
    Paint({Target, 3, 1});
    Paint({RedPiece, 3, 5});
    editor.CheckBoard();
    EXPECT_EQ(window.runs, std::vector<std::string>{"盤面を確かめています…"});
    EXPECT_TRUE(window.started.empty());
    EXPECT_TRUE(window.testPlayFiles.empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].title, "盤面のチェック");
    // Red stands at (3,5) and the goal at (3,1): 5 - 1 = 4 cells up the same column, one move
    // each, the first to (3,4).
    EXPECT_EQ(window.messages[0].text,
              "この盤面は最少 4 手でクリアできます。\r\n最初の手: 赤いコマ (3,5) -> (3,4)\r\n"
              "（左上のマスを (0,0) とした列と行です）");

    // Holes on all four neighbours of the red piece at (3,5) leave it no move, so the goal at
    // (3,1) cannot be used up.
    Paint({Hole, 3, 4});
    Paint({Hole, 2, 5});
    Paint({Hole, 4, 5});
    Paint({Hole, 3, 6});
    editor.CheckBoard();
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[1].text,
              "どう動かしても目的地をすべて使い切れないので、クリアできません。");
    EXPECT_EQ(window.messages[1].icon, MessageIcon::Warning);

    // Cancelled: no box at all.
    window.cancelRuns = true;
    // The two boxes counted below are from the earlier checks; a cancelled run adds none but still
    // has to end the running state.
    editor.CheckBoard();
    EXPECT_EQ(window.messages.size(), 2u);
    EXPECT_FALSE(editor.CheckRunning());
}

}  // namespace
}  // namespace tessary
