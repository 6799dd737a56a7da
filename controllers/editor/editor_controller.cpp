// Painting the editor's board, choosing parts, drawing the jump preview and exporting the stage.
#include "editor_controller.h"

#include <memory>
#include <utility>
#include <variant>

#include "board_geometry.h"
#include "board_move.h"
#include "code_text.h"
#include "grid.h"
#include "pieces.h"
#include "printable_text.h"
#include "problem_file_reader.h"
#include "program_lookup.h"
#include "stage_check.h"
#include "stage_code.h"
#include "tiles.h"

namespace tessary {

namespace {

constexpr int kCell = kTileSize;  // board and palette cells are one tile each
constexpr int kPreviewSquare = 10;
// The centre square covers pixels 30 to 39 both ways, which leaves room for three whole squares to
// its left and above it.
constexpr int kPreviewCentreOrigin = 30;  // top-left pixel of the centre square

// The top-left pixel of the preview square `offset` squares from the centre.
void FillPreviewSquare(Surface& preview, JumpOffset offset, Rgb32 colour) {
    // An offset of -1 gives 30 - 10 = 20, so that square covers pixels 20 to 29. The box corners
    // are inclusive, hence the -1 on the far edge; without it neighbouring squares would overlap
    // by a pixel.
    const int x = kPreviewCentreOrigin + kPreviewSquare * offset.dx;
    const int y = kPreviewCentreOrigin + kPreviewSquare * offset.dy;
    preview.FillBox(x, y, x + kPreviewSquare - 1, y + kPreviewSquare - 1, colour);
}

// The palette's name of a code; the pieces are named as everywhere else.
std::string_view PartName(CellCode code) {
    // Pieces are looked up first, so the switch only has to know the codes that are not pieces. A
    // code that is neither gets an empty name, which PartLabelText turns into an empty label.
    if (const PieceKindInfo* piece = PieceKindOf(code)) return piece->name;
    switch (code) {
        case Floor:
            return "床";
        case Target:
            return "目的地";
        case Hole:
            return "穴";
        default:
            return {};
    }
}

// WriteFailed and None share the general sentence after the switch, so the message never ends up
// without a reason. The switch has no default label, which lets a compiler warn when a new
// WriteFailure value is not handled here.
std::string_view FailureReason(WriteFailure failure) {
    switch (failure) {
        case WriteFailure::NameRefused:
            return "ファイル名に使えない文字が含まれています。";
        case WriteFailure::NameTooLong:
            return "ファイル名が長すぎます。短い名前にしてください。";
        case WriteFailure::IsDirectory:
            return "同じ名前のフォルダーがあります。";
        case WriteFailure::WriteProtected:
            return "同じ名前のファイルが書き込み禁止になっています。";
        case WriteFailure::CannotCreate:
            return "このフォルダーにはファイルを作成できません。";
        case WriteFailure::SpecialFile:
            return "同じ名前の特殊なファイル（装置やパイプ）があります。";
        case WriteFailure::UnsafeLink:
            return "同じ名前の、ほかの人のリンクか行き先のないリンクがあります。";
        case WriteFailure::DiskFull:
            return "ディスクに空きがありません。";
        case WriteFailure::WriteFailed:
        case WriteFailure::None:
            break;
    }
    return "ファイルを最後まで書き込めませんでした。ディスクの空きを確かめてください。";
}

// Only '/' separates folders: "a/b.txt" gives "b.txt", a path without a slash comes back whole,
// and one ending in a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Counted in decoded characters, not bytes: eight kana take 24 bytes in UTF-8 and still fit.
constexpr std::size_t kNameBoxLength = 8;

}  // namespace

// True only if the box can show the name unchanged. Text that DecodeUtf8 cannot decode, a ninth
// character, an invisible control or a slash each make it false, and OpenProblem then leaves the
// box empty.
bool NameBoxHolds(std::string_view name) {
    const std::optional<std::u32string> characters = DecodeUtf8(name);
    if (!characters || characters->size() > kNameBoxLength) return false;
    for (const char32_t c : *characters) {
        if (IsInvisibleControl(c) || c == U'/') return false;
    }
    return true;
}

// An unsuitable name is replaced as a whole, not repaired: "a/b" becomes the fallback, not "ab".
// Empty text, "." and ".." also take the fallback, since none of them can name a file.
std::string TestPlayFileName(std::string_view nameBoxText) {
    bool plain = !nameBoxText.empty() && nameBoxText != "." && nameBoxText != "..";
    for (const char character : nameBoxText) {
        if (character == '/' || character == '\\' || character == '\0') plain = false;
    }
    return plain ? std::string(nameBoxText) : std::string("テストプレイ");
}

// Two columns of five parts. The left column holds codes 0, 1, 3, 4 and 5, the right one 6 to 10.
// Code 2 has no place in the palette, so left rows from 2 down are shifted by one: row 2 gives 3.
// Callers that keep to 2 by 5 cells may dereference the result unchecked.
std::optional<CellCode> PaletteCodeAt(int column, int row) {
    if (column < 0 || column > 1 || row < 0 || row > 4) return std::nullopt;
    if (column != 0) return static_cast<CellCode>(row + 6);
    return static_cast<CellCode>(row < 2 ? row : row + 1);
}

// A digit key stands for the code of the same number. '2' is refused because the palette does not
// offer that code either, and the star piece takes a letter, in either case.
std::optional<CellCode> PartOfKey(char32_t key) {
    if (key == U'a' || key == U'A') return StarPiece;
    if (key < U'0' || key > U'9' || key == U'2') return std::nullopt;
    return static_cast<CellCode>(key - U'0');
}

// A code without a name gives an empty label instead of a pair of quotes around nothing.
std::string PartLabelText(CellCode code) {
    const std::string_view name = PartName(code);
    if (name.empty()) return {};
    return "\" " + std::string(name) + " \"";
}

std::string ExportDoneText(const std::string& appDir, const std::string& name,
                           const std::string& submissionAddress) {
    return appDir + "に\r\n" + name + "を作成しました。\r\nこれを " + submissionAddress +
           " までメールでお送りください。";
}

// The reason comes from FailureReason; the closing lines hold for every failure because
// ExportProblem leaves the grid alone when a write fails.
std::string ExportFailedText(const std::string& name, WriteFailure failure) {
    return "問題ファイル「" + name + "」を作成できませんでした。\r\n" +
           std::string(FailureReason(failure)) +
           "\r\n名前を変えるか原因を取り除いて、もう一度 Output を押してください。"
           "\r\n作成中の盤面はそのまま残っています。";
}

// The palette surface starts black because DrawPalette skips the hole and relies on that
// background. Nothing is drawn here; the first drawing happens in OpenEditor.
EditorController::EditorController(EditorView& view, const Surface& atlas, Rgb32 previewBackground,
                                   std::string submissionAddress)
    : view_(view),
      atlas_(atlas),
      previewBackground_(previewBackground),
      submissionAddress_(std::move(submissionAddress)),
      board_(kEditBoardSize, kEditBoardSize, kWhite),
      palette_(kPaletteWidth, kPaletteHeight, kBlack),
      preview_(kPreviewSize, kPreviewSize, previewBackground) {}

bool EditorController::OpenEditor() {
    // Asked before anything else, so a refused second instance returns without having touched the
    // grid or the view.
    if (!view_.AcquireSingleInstance()) return false;
    appDir_.clear();
    DrawPalette();
    // The grid has to be filled before DrawEditBoard reads it.
    ClearEditGrid();
    DrawEditBoard();
    // The floor's label and value are set directly, not through ChooseCode, so paletteCode_ is not
    // assigned here and has to start out as Floor to agree with them.
    view_.SetPartLabel(PartLabelText(Floor));
    view_.SetPaletteValue(PartName(Floor));
    return true;
}

void EditorController::DrawPalette() {
    // Column by column, top to bottom; the hole has no tile and leaves the black background.
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 5; ++row) {
            // The loop bounds match the range PaletteCodeAt accepts, so the dereference is always
            // valid.
            const std::optional<std::int16_t> tile = TileOffset(*PaletteCodeAt(column, row));
            if (!tile) continue;
            BlockTransfer(palette_, kCell * column, kCell * row, kCell, kCell, atlas_, *tile, 0,
                          RasterOp::Copy);
        }
    }
}

// The floor board is also recorded as the saved one, so an untouched new board does not count as
// unsaved work. The undo and redo lists are not changed.
void EditorController::ClearEditGrid() {
    editGrid_.cells.fill(Floor);
    savedBoard_ = editGrid_;
}

// Redraws the whole board from editGrid_, so callers change the grid first and then call this. A
// code that is neither the hole nor has a tile would leave its square's old pixels standing.
void EditorController::DrawEditBoard() {
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            const CellCode code = editGrid_.at(column, row);
            const int x = kCell * column;
            const int y = kCell * row;
            if (code == Hole) {
                board_.FillBox(x, y, x + kCell - 1, y + kCell - 1, kBlack);
            } else if (const std::optional<std::int16_t> tile = TileOffset(code)) {
                BlockTransfer(board_, x, y, kCell, kCell, atlas_, *tile, 0, RasterOp::Copy);
            }
        }
    }
    view_.RefreshBoard();
    // Whatever changed a square may have changed the one under the cursor.
    SyncCursor();
}

// Pixels that fall in no cell are ignored, so PaintAt gets only cells on the board.
void EditorController::PaintCell(double x, double y) {
    const std::optional<GridCell> cell = CellAtPixel(x, y, 0, kBoardSize, kBoardSize);
    if (!cell) return;
    PaintAt(cell->column, cell->row);
}

// The change is made on a copy, because ReplaceBoard needs the old grid intact to put it on the
// undo list.
void EditorController::PaintAt(int column, int row) {
    BoardCells painted = editGrid_;
    painted.at(column, row) = paletteCode_;
    // Painted over with the same part: nothing to undo, and the board is drawn as always.
    if (painted != editGrid_) {
        // ReplaceBoard draws the board itself, so returning here avoids drawing it twice.
        ReplaceBoard(painted);
        return;
    }
    DrawEditBoard();
}

// The one way a new board enters the grid with an undo step. The old grid is pushed before it is
// overwritten, and the oldest step is dropped beyond kUndoSteps. Redo is emptied because its
// boards followed from a state that has now been left. An equal board adds no step and is only
// redrawn.
void EditorController::ReplaceBoard(const BoardCells& board) {
    if (board != editGrid_) {
        undo_.push_back(editGrid_);
        if (undo_.size() > kUndoSteps) undo_.pop_front();
        redo_.clear();
        editGrid_ = board;
    }
    DrawEditBoard();
}

// The current board moves to redo and the newest undo step becomes current. With undo A, B and
// current C, one call leaves undo A, current B and redo C. savedBoard_ stays as it is, so going
// back past a save makes the board count as unsaved.
void EditorController::UndoPaint() {
    if (undo_.empty()) return;
    redo_.push_back(editGrid_);
    editGrid_ = undo_.back();
    undo_.pop_back();
    DrawEditBoard();
}

// The mirror of UndoPaint. No limit check is needed on undo_: undo and redo only pass steps to
// each other, so their total stays within what ReplaceBoard allowed.
void EditorController::RedoPaint() {
    if (redo_.empty()) return;
    undo_.push_back(editGrid_);
    editGrid_ = redo_.back();
    redo_.pop_back();
    DrawEditBoard();
}

void EditorController::ClearBoard() {
    BoardCells floor{};
    floor.cells.fill(Floor);
    // A board of floor already has nothing to lose, and needs no question.
    if (editGrid_ == floor || !view_.Ask(kClearBoardTitle, kClearBoardQuestion)) return;
    // Must come before ReplaceBoard, because it stores what editGrid_ holds at this moment.
    KeepBoardBefore(floor);
    ReplaceBoard(floor);
}

// Replacing a board with an identical one loses nothing, so nothing is kept then.
void EditorController::KeepBoardBefore(const BoardCells& replacement) {
    if (editGrid_ != replacement) KeepUnsavedBoard();
}

// Unsaved means different from savedBoard_, which is set by a new grid, a successful export or an
// opened file. An empty name box falls back to the last opened file's name, which matters when
// that name did not fit the box.
void EditorController::KeepUnsavedBoard() {
    if (editGrid_ == savedBoard_) return;
    const std::string name = view_.FileNameText();
    Keep(editGrid_, name.empty() ? openedName_ : name);
}

// A view without a store returns null here, and the board is then simply not kept.
void EditorController::Keep(const BoardCells& board, std::string_view name) {
    // Keeping is the editor's own care: whether or not it works, the run goes on as before.
    if (KeptBoardStore* store = view_.KeptBoards()) KeepBoard(*store, name, board);
}

// Closing has no replacement board to compare with, so only the unsaved test applies.
void EditorController::KeepBeforeClose() { KeepUnsavedBoard(); }

void EditorController::ShowKeptBoards() {
    KeptBoardStore* store = view_.KeptBoards();
    // A missing store is treated like an empty one, so both lead to the same message.
    const std::vector<KeptBoard> kept = store ? ListKeptBoards(*store) : std::vector<KeptBoard>();
    if (kept.empty()) {
        view_.ShowMessage(MessageIcon::Information, kKeptBoardsTitle,
                          "残っている盤面はまだありません。\r\n"
                          "描きかけの盤面は、閉じる前と、開く・貼り付け・消去で置き換わる前に、"
                          "Output で上書きしたファイルは元の内容が、ここに残ります。");
        return;
    }
    const std::optional<std::size_t> chosen = view_.ChooseKeptBoard(kept);
    // Covers both a dismissed choice and an index outside the list before it is used below.
    if (!chosen || *chosen >= kept.size()) return;
    // The current board is kept before the chosen one takes its place. savedBoard_ is left alone,
    // so a restored board that differs from it counts as unsaved and is kept in turn when
    // replaced.
    KeepBoardBefore(kept[*chosen].board);
    ReplaceBoard(kept[*chosen].board);
}

void EditorController::CheckBoard() {
    // One check at a time: a second request is dropped, not queued.
    if (checkRunning_) return;
    checkRunning_ = true;
    // A copy, so later painting does not change the board being solved. The result object is
    // shared in the same way: the first callable fills it and the second reads it.
    auto board = std::make_shared<const BoardCells>(editGrid_);
    auto check = std::make_shared<StageCheck>();
    view_.RunSolverAside(
        "盤面を確かめています…",
        [board, check](const std::atomic<bool>& cancel) {
            SolveOptions options;
            options.cancel = &cancel;
            *check = CheckStage(*board, options);
        },
        [this, check](bool completed) {
            // Cleared before the early returns, so a cancelled run or an unplayable board does not
            // block the next check.
            checkRunning_ = false;
            if (!completed) return;
            if (!check->playable) {
                view_.ShowMessage(MessageIcon::Warning, kCheckTitle, check->verdict);
                return;
            }
            // The lookup can come back null, and the message then uses a general word for the
            // piece.
            const PieceKindInfo* piece = PieceKindOf(check->firstMove.piece);
            view_.ShowMessage(MessageIcon::Information, kCheckTitle,
                              "この盤面は最少 " + std::to_string(check->leastMoves) +
                                  " 手でクリアできます。\r\n最初の手: " +
                                  std::string(piece ? piece->name : std::string_view("コマ")) +
                                  " " + FormatMove(MoveOf(check->firstMove)) +
                                  "\r\n（左上のマスを (0,0) とした列と行です）");
        });
}

void EditorController::ChoosePart(double x, double y) {
    // The 2 by 5 cells are the range of PaletteCodeAt, so the dereference below is valid for each
    // cell found here.
    const std::optional<GridCell> position = CellAtPixel(x, y, 0, 2, 5);
    if (!position) return;
    ChooseCode(*PaletteCodeAt(position->column, position->row));
}

// Mouse and keyboard choices both end here, which keeps the painted code, label, value and preview
// in step. The preview is cleared first because MovePreview only adds squares, and the refreshes
// come last so that they show the finished state.
void EditorController::ChooseCode(CellCode code) {
    paletteCode_ = code;
    preview_.Clear(previewBackground_);
    MovePreview(code);
    view_.SetPartLabel(PartLabelText(code));
    view_.SetPaletteValue(PartName(code));
    view_.RefreshPalette();
    view_.RefreshPreview();
}

void EditorController::BoardKey(CursorKey key) {
    // Press paints only if the cursor accepted the key; other keys go no further than the cursor
    // itself.
    if (cursor_.Apply(key) && key == CursorKey::Press) {
        const GridCell cell = cursor_.cell();
        PaintAt(cell.column, cell.row);
    }
    // Needed for moves, which redraw no board. After a paint DrawEditBoard has already synced, and
    // this second call finds nothing changed.
    SyncCursor();
}

// The result tells the caller whether the key named a part; with false nothing was changed.
bool EditorController::ChoosePartKey(char32_t key) {
    const std::optional<CellCode> code = PartOfKey(key);
    if (!code) return false;
    ChooseCode(*code);
    return true;
}

// The pointer takes over from the keyboard cursor. The early return keeps repeated pointer moves
// from doing any work once the cursor is hidden.
void EditorController::PointerOverBoard() {
    if (!cursor_.shown()) return;
    cursor_.Hide();
    SyncCursor();
}

// Tells the view only about differences from what it was last told, so it may be called after any
// change. The position and the text are compared separately, since painting under a still cursor
// changes only the text.
void EditorController::SyncCursor() {
    const std::optional<GridCell> drawn =
        cursor_.shown() ? std::optional(cursor_.cell()) : std::nullopt;
    if (drawn != cursorDrawn_) {
        cursorDrawn_ = drawn;
        view_.ShowBoardCursor(drawn);
    }
    const GridCell cell = cursor_.cell();
    // Built from the cursor's cell even while it is hidden, so the value still follows mouse
    // painting on that cell.
    std::string value =
        cursor_.PlaceText() + "：" + std::string(PartName(editGrid_.at(cell.column, cell.row)));
    if (value != boardValue_) {
        boardValue_ = std::move(value);
        view_.SetBoardValue(boardValue_);
    }
}

void EditorController::MovePreview(CellCode code) {
    // Floor, goal and hole do not move: the preview stays empty.
    const PieceKindInfo* piece = PieceKindOf(code);
    if (!piece) return;
    // The centre is the piece's own square; each jump is an offset from it, so the preview does
    // not depend on the board.
    FillPreviewSquare(preview_, {0, 0}, kPreviewCentre);
    for (const JumpOffset jump : piece->jumps) FillPreviewSquare(preview_, jump, kBlack);
}

// Output is available exactly when the name box has text, the same condition ExportProblem tests
// for itself.
void EditorController::UpdateOutputButton() {
    view_.SetOutputEnabled(!view_.FileNameText().empty());
}

void EditorController::ExportProblem() {
    const std::string name = view_.FileNameText();
    // Without a name there is no file to write; the button is off then, and so is this.
    if (name.empty()) return;
    // Off while the file is written and the messages are shown. Both outcomes reach the line that
    // turns it on again, and the early return above comes before this one.
    view_.SetOutputEnabled(false);
    const std::string path = appDir_ + name;
    const std::string bytes = FormatProblemFile(editGrid_);
    // A file of that name is replaced without a question: its board is kept first.
    const std::optional<std::string> earlier = view_.ReadFile(path);
    const WriteFailure failure = view_.WriteFile(path, bytes);
    if (failure == WriteFailure::None) {
        // Set only after a successful write; after a failure the board still counts as unsaved and
        // will be kept before it is replaced.
        savedBoard_ = editGrid_;
        if (earlier && *earlier != bytes) {
            // Only an earlier file that parses as a board can be kept; other contents are passed
            // over.
            auto parsed = ParseProblemFile(*earlier);
            // The same board in other bytes (LF line ends) is on disk still, in the new bytes.
            const auto* board = std::get_if<BoardCells>(&parsed);
            if (board && *board != editGrid_) Keep(*board, name);
        }
        view_.SetCaption(appDir_ + name + "yen");
        view_.ShowMessage(MessageIcon::None, kExportDoneTitle,
                          ExportDoneText(appDir_, name, submissionAddress_));
    } else {
        // Nothing changed: not the grid, not the caption, not a file already on disk.
        view_.ShowMessage(MessageIcon::Warning, kExportFailedTitle,
                          ExportFailedText(name, failure));
    }
    view_.SetOutputEnabled(true);
}

// Reading and parsing can each fail; both put their reason in `why` and go on to the one message
// at the end. The grid, name box and caption change only once a whole board has been parsed.
bool EditorController::OpenProblem(const std::string& path) {
    std::string why;
    auto read = ReadProblemFileBytes(path);
    if (const auto* failure = std::get_if<ReadFailure>(&read)) {
        why = failure->reason;
    } else {
        auto parsed = ParseProblemFile(std::get<std::string>(read));
        if (auto* board = std::get_if<BoardCells>(&parsed)) {
            // The order matters: the old board is kept while editGrid_ and savedBoard_ still
            // describe it, then replaced, and only then does the new board become the saved one.
            KeepBoardBefore(*board);
            ReplaceBoard(*board);
            savedBoard_ = *board;
            const std::string name = FileNameOf(path);
            // The full name is remembered even if the box is left empty, so a board kept later
            // still has a name.
            openedName_ = name;
            // Output writes what the name box holds: a name cut to fit, a control shown as '?',
            // a byte shown as the replacement character or the name of the file opened before
            // would be written over some other file. A name the box cannot hold exactly leaves
            // it empty, and Output waits for one; the caption names the file in full, a line
            // break or an escape in it made harmless.
            view_.SetFileNameText(NameBoxHolds(name) ? name : std::string());
            view_.SetCaption(PrintableText(name));
            return true;
        }
        why = std::get<ProblemFileError>(parsed).message;
    }
    view_.ShowMessage(MessageIcon::Warning, kOpenFailedTitle,
                      "問題ファイル「" + PrintableText(path) + "」を開けませんでした。\r\n" + why +
                          "\r\n作成中の盤面はそのまま残っています。");
    return false;
}

void EditorController::TestPlay() {
    // The flag is shared with CopyStageCode, so a test play and a code copy cannot run their
    // solvers at the same time.
    if (checking_) return;
    checking_ = true;
    // The board and name as they are now: painting goes on while the solver works.
    const BoardCells board = editGrid_;
    const std::string name = TestPlayFileName(view_.FileNameText());
    auto check = std::make_shared<StageCheck>();
    view_.RunSolverAside(
        "テストプレイする盤面",
        [board, check](const std::atomic<bool>& cancel) {
            SolveOptions options;
            options.cancel = &cancel;
            *check = CheckStage(board, options);
        },
        [this, board, name, check](bool completed) {
            // Cleared first, so F5 works again whether the run was cancelled, refused or goes on
            // to start the game.
            checking_ = false;
            // Cancelled: the user chose to start nothing.
            if (!completed) return;
            if (!check->playable) {
                view_.ShowMessage(MessageIcon::Warning, kTestPlayTitle,
                                  "この盤面はテストプレイできません。\r\n" + check->verdict +
                                      "\r\n盤面を直してから、もう一度 F5 を押してください。");
                return;
            }
            // Passes the captured board, the one the solver judged, and not editGrid_, which may
            // have been painted since. The move count therefore belongs to the board that is
            // played.
            StartTestPlay(board, name, check->leastMoves);
        });
}

void EditorController::StartTestPlay(const BoardCells& board, const std::string& fileName,
                                     int leastMoves) {
    // The file must exist before a program is started, because its path is passed as an argument.
    const std::optional<std::string> path =
        view_.WriteTestPlayFile(fileName, FormatProblemFile(board));
    if (!path) {
        view_.ShowMessage(
            MessageIcon::Warning, kTestPlayTitle,
            "テストプレイ用の一時ファイルを作成できませんでした。\r\n"
            "一時フォルダーに書き込めるか、ディスクに空きがあるかを確かめてください。");
        return;
    }
    constexpr bool windows = kWindowsPrograms;
    const std::string name = ProgramFileName("tessary", windows);
    const std::string programDirectory = view_.ProgramDirectory();
    std::string foundButNotStarted;
    // Candidates are tried in order and the first that starts ends the method. One that is not
    // executable is skipped; one that is but fails to start is noted, and the search goes on.
    for (const std::string& candidate :
         ProgramCandidates(name, programDirectory, view_.ProgramSearchPath(), windows)) {
        if (!view_.IsExecutableFile(candidate)) continue;
        // After "--" the file's name is never taken for an option, whatever it begins with.
        if (view_.StartDetached(candidate,
                                {"--least-moves", std::to_string(leastMoves), "--", *path}))
            return;
        // Only the first such program is remembered, so the message names the candidate that came
        // earliest in the search.
        if (foundButNotStarted.empty()) foundButNotStarted = candidate;
    }
    // Reached only when nothing started. A program that was found but would not run gets a
    // different message from one that was not found at all.
    if (!foundButNotStarted.empty()) {
        view_.ShowMessage(MessageIcon::Warning, kTestPlayTitle,
                          ProgramFoundButNotStartedMessage("ゲーム", foundButNotStarted,
                                                           "もう一度 F5 を押してください"));
        return;
    }
    view_.ShowMessage(MessageIcon::Warning, kTestPlayTitle,
                      ProgramNotStartedMessage("ゲーム", name, "エディタ", programDirectory,
                                               "もう一度 F5 を押してください"));
}

// Runs the same check as TestPlay, so a code is copied only for a board the solver found playable.
void EditorController::CopyStageCode() {
    if (checking_) return;
    checking_ = true;
    const BoardCells board = editGrid_;
    auto check = std::make_shared<StageCheck>();
    view_.RunSolverAside(
        "コードにする盤面",
        [board, check](const std::atomic<bool>& cancel) {
            SolveOptions options;
            options.cancel = &cancel;
            *check = CheckStage(board, options);
        },
        [this, board, check](bool completed) {
            checking_ = false;
            if (!completed) return;
            if (!check->playable) {
                view_.ShowMessage(
                    MessageIcon::Warning, kCopyCodeTitle,
                    "この盤面はコードにできません。\r\n" + check->verdict +
                        "\r\n盤面を直してから、もう一度 Ctrl+Shift+C を押してください。");
                return;
            }
            // Encoded from the captured board, so the code and the move count in the message
            // describe the same position even if painting went on meanwhile.
            const std::string code = EncodeStageCode(board);
            view_.SetClipboardText(code);
            view_.ShowMessage(MessageIcon::Information, kCopyCodeTitle,
                              "この盤面のコードをコピーしました。" +
                                  std::to_string(check->leastMoves) + " 手でクリアできます。\r\n" +
                                  code + "\r\nチャットやメールに貼り付けて送れます。");
        });
}

// Text that does not decode changes nothing on the board. A decoded board is taken without running
// the solver.
void EditorController::PasteStageCode(std::string_view text) {
    const auto decoded = DecodeStageCodeText(text);
    if (const auto* error = std::get_if<StageCodeError>(&decoded)) {
        view_.ShowMessage(MessageIcon::Warning, kPasteCodeTitle,
                          "クリップボードの内容はステージのコードとして読めません。\r\n" +
                              error->message + "\r\n作成中の盤面はそのまま残っています。");
        return;
    }
    // One step of undo, as an opened file is.
    KeepBoardBefore(std::get<BoardCells>(decoded));
    // savedBoard_ is not updated, since no file holds the pasted board: unless it equals the saved
    // one, it counts as unsaved and is kept before it is replaced or the editor closes.
    ReplaceBoard(std::get<BoardCells>(decoded));
}

}  // namespace tessary
