// The stage editor without its toolkit: the painted grid, the palette, the move preview, export.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "board_cursor.h"
#include "cell_codes.h"
#include "editor_view.h"
#include "grid.h"
#include "printable_text.h"
#include "problem_file.h"
#include "surface.h"

namespace tessary {

inline constexpr int kEditBoardSize = 400;  // 10 x 10 cells of 40 x 40
inline constexpr int kPaletteWidth = 80;    // 2 columns of 40
inline constexpr int kPaletteHeight = 200;  // 5 rows of 40
inline constexpr int kPreviewSize = 70;     // 7 x 7 squares of 10 x 10

inline constexpr Rgb32 kPreviewCentre = Rgb(200, 0, 0);

// The part that palette position (column, row) offers; none outside the 2 x 5 palette.
// Column 0 holds 0, 1, 3, 4, 5 from the top and column 1 holds 6..10, so TargetTrace never
// appears.
std::optional<CellCode> PaletteCodeAt(int column, int row);

// The part a key chooses: the cell character of the part in a problem file (0 floor, 1 goal, 3
// hole, 4 to 9 the pieces, a or A the star); none for any other key.
std::optional<CellCode> PartOfKey(char32_t key);

// The label text of a part: its name, a space each side, between double quotes. Empty for a
// code the palette does not offer.
std::string PartLabelText(CellCode code);

// The completion and failure boxes of an export under `name`, lines joined by CR LF.
inline constexpr std::string_view kExportDoneTitle = "問題ファイル作成完了";
inline constexpr std::string_view kExportFailedTitle = "問題ファイルを作成できません";
std::string ExportDoneText(const std::string& appDir, const std::string& name,
                           const std::string& submissionAddress);
std::string ExportFailedText(const std::string& name, WriteFailure failure);

inline constexpr std::string_view kOpenFailedTitle = "問題ファイルを開けません";
inline constexpr std::string_view kTestPlayTitle = "テストプレイ";
inline constexpr std::string_view kClearBoardTitle = "盤面の消去";
inline constexpr std::string_view kClearBoardQuestion = "盤面を消しますか？";
inline constexpr std::string_view kCheckTitle = "盤面のチェック";
inline constexpr std::string_view kKeptBoardsTitle = "最近の盤面";

// More steps than any stage maker takes on one board; the oldest go first beyond it.
inline constexpr std::size_t kUndoSteps = 100'000;
inline constexpr std::string_view kCopyCodeTitle = "コードをコピー";
inline constexpr std::string_view kPasteCodeTitle = "コードを貼り付け";

// Whether the name box can hold the file name `name` (its bytes) exactly, so that Output writes
// that very file: UTF-8 throughout, no invisible control, no separator, at most 8 characters.
bool NameBoxHolds(std::string_view name);

// The name the test play's file takes, which the game's caption shows: the name box's text when
// it is a plain file name, else a fixed one.
std::string TestPlayFileName(std::string_view nameBoxText);

class EditorController {
public:
    // `atlas` is the tile atlas (the hidden `Ppic`); it must outlive the controller.
    // `previewBackground` is the toolkit's default background of a picture surface.
    EditorController(EditorView& view, const Surface& atlas, Rgb32 previewBackground,
                     std::string submissionAddress);

    // Runs once before the window is first shown. False when another copy already runs: the
    // caller then ends the program without showing anything.
    bool OpenEditor();
    void ClearEditGrid();
    void DrawEditBoard();
    // Presses of any button, in pixels of the drawing area; presses outside it are ignored.
    void PaintCell(double x, double y);
    void ChoosePart(double x, double y);
    // The keyboard's counterparts: a cursor key (a press paints the cursor's square with the
    // chosen part; cancel does nothing), a part key (as a palette press on that part; false for a
    // key that chooses none), and the pointer moving over the board, which hides the cursor.
    void BoardKey(CursorKey key);
    bool ChoosePartKey(char32_t key);
    void PointerOverBoard();
    // Draws the jump preview of `code` over whatever `picMove` holds.
    void MovePreview(CellCode code);
    void UpdateOutputButton();
    void ExportProblem();

    // Puts the problem file `path` onto the board, and its name into the name box where it fits.
    // A file that cannot be read or is not a problem file is refused with a warning that names it
    // (and the line at fault); the board, the name box and the caption then stay as they were.
    bool OpenProblem(const std::string& path);
    // Starts the game on the board as it stands, through a temporary problem file, with the
    // least count proved here so that the game need not solve it again. A board the game could
    // not play (no goal, no way to clear it) gets the solver's verdict instead. The solver runs
    // aside (see EditorView::RunSolverAside): the board may be painted on meanwhile, the test
    // play is of the board as it was, and F5 again while it runs starts nothing.
    void TestPlay();
    // Puts the board's stage code on the clipboard once the solver has shown the board can be
    // cleared, and says so with the code; otherwise shows the solver's verdict, as TestPlay does.
    // The solver runs aside as for TestPlay, on the board as it was; while either check runs,
    // neither starts again.
    void CopyStageCode();
    // Paints the board a stage code in `text` (a paste) holds. A bad code gets a warning that
    // says what is wrong, and the board stays as it was.
    void PasteStageCode(std::string_view text);
    bool TestPlayChecking() const { return checking_; }

    // Ctrl+Z and Ctrl+Y: every painted cell, an opened file, a pasted board and a cleared board
    // is one step; a press that changes no cell is none.
    void UndoPaint();
    void RedoPaint();
    bool CanUndoPaint() const { return !undo_.empty(); }
    bool CanRedoPaint() const { return !redo_.empty(); }
    // Ctrl+N: the whole board back to floor, once the stage maker has said yes to the question.
    void ClearBoard();
    // Puts a whole board in place of the painted one, as one step of undo (an opened file, a
    // pasted stage code).
    void ReplaceBoard(const BoardCells& board);
    // Ctrl+Shift+O: the kept boards to choose from; the one chosen is painted on the board as
    // one step of undo, and the name box and the caption stay as they are.
    void ShowKeptBoards();
    // The window closes: a board changed since it was last written or opened is kept.
    void KeepBeforeClose();

    // F6: the solver's verdict on the board as it stands, in a box, without starting the game:
    // the least count and the first move, or why it cannot be played.
    void CheckBoard();
    bool CheckRunning() const { return checkRunning_; }

    // PaletteCode, EditGrid and AppDir, read only; accessors are named as everywhere else.
    CellCode paletteCode() const { return paletteCode_; }
    const BoardCells& editGrid() const { return editGrid_; }
    const std::string& appDir() const { return appDir_; }

    const Surface& boardSurface() const { return board_; }      // Mpic, 400 x 400
    const Surface& paletteSurface() const { return palette_; }  // Tpic, 80 x 200
    const Surface& previewSurface() const { return preview_; }  // picMove, 70 x 70

private:
    void DrawPalette();
    void ChooseCode(CellCode code);
    // Tells the window of the cursor's frame and the board's value, when either has changed.
    void SyncCursor();
    void StartTestPlay(const BoardCells& board, const std::string& name, int leastMoves);
    // Every change of EditGrid goes through here, so that undo sees it.
    void PaintAt(int column, int row);
    // Keeps the board before `replacement` takes its place, when it was changed since it was
    // last written or opened and would otherwise be lost. A failure to keep changes nothing.
    void KeepBoardBefore(const BoardCells& replacement);
    void KeepUnsavedBoard();
    void Keep(const BoardCells& board, std::string_view name);

    EditorView& view_;
    const Surface& atlas_;
    Rgb32 previewBackground_;
    std::string submissionAddress_;

    CellCode paletteCode_ = Floor;
    BoardCells editGrid_{};
    // The boards before each step, the last one last; and the steps taken back.
    std::deque<BoardCells> undo_;
    std::deque<BoardCells> redo_;
    bool checkRunning_ = false;
    // The board as it was last written or opened (floor at the start), and the name of the file
    // opened last: what a kept board is named by when the name box is empty.
    BoardCells savedBoard_{};
    std::string openedName_;
    std::string appDir_;
    BoardCursor cursor_{0, kBoardSize - 1};
    std::optional<GridCell> cursorDrawn_;
    std::string boardValue_;
    bool checking_ = false;

    Surface board_;
    Surface palette_;
    Surface preview_;
};

}  // namespace tessary
