// Painting the editor's board, choosing parts, drawing the jump preview and exporting the stage.
#include "editor_controller.h"

#include <array>
#include <cmath>
#include <utility>

#include "tiles.h"

namespace tessary {

namespace {

// The drawing code and CellAt both use this size, so the cell a user presses is the cell that was
// drawn there.
constexpr int kCell = kTileSize;  // board and palette cells are one tile each
constexpr int kPreviewSquare = 10;
// With squares of 10 pixels, offsets from -3 to 3 start at pixels 0 to 60, and the last square
// ends at pixel 69. A longer jump to the left or above would start at a negative pixel.
constexpr int kPreviewCentreOrigin = 30;  // top-left pixel of the centre square

struct Offset {
    int dx, dy;
};

// The black squares of each piece's preview, in drawing order; StarPiece is a whole black field
// and has no list. The YellowPiece squares are its real jumps, the diagonals at distance 2, so
// the preview never promises a stage maker a jump the piece does not have.
// clang-format off
constexpr std::array<Offset, 4> kRedSquares{{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}};
constexpr std::array<Offset, 4> kGreenSquares{{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
// Only four of the eight knight-like jumps: each entry is the one before it turned by a quarter,
// (x, y) to (-y, x), so the pattern has a handedness and must not be mirrored.
constexpr std::array<Offset, 4> kBlueSquares{{{-1, -2}, {2, -1}, {1, 2}, {-2, 1}}};
// The rim of a 5 by 5 field without its four corners; those corners are the yellow squares.
constexpr std::array<Offset, 12> kCyanSquares{{{-2, 0}, {-2, 1}, {-2, -1}, {2, -1}, {2, 0}, {2, 1},
                                               {-1, -2}, {0, -2}, {1, -2}, {-1, 2}, {0, 2}, {1, 2}}};
constexpr std::array<Offset, 4> kPurpleSquares{{{-3, 0}, {3, 0}, {0, 3}, {0, -3}}};
constexpr std::array<Offset, 4> kYellowSquares{{{-2, -2}, {2, 2}, {2, -2}, {-2, 2}}};
// clang-format on

void FillPreviewSquare(Surface& preview, Offset offset, Rgb32 colour) {
    const int x = kPreviewCentreOrigin + kPreviewSquare * offset.dx;
    const int y = kPreviewCentreOrigin + kPreviewSquare * offset.dy;
    // The second corner is the last pixel inside the square, hence the -1: offset {-1, -2} fills x
    // 20 to 29 and y 10 to 19.
    preview.FillBox(x, y, x + kPreviewSquare - 1, y + kPreviewSquare - 1, colour);
}

// N is deduced from the list, so the lists of four and of twelve squares share this code.
template <std::size_t N>
void DrawPieceSquares(Surface& preview, const std::array<Offset, N>& squares) {
    FillPreviewSquare(preview, {0, 0}, kPreviewCentre);
    for (const Offset offset : squares) FillPreviewSquare(preview, offset, kBlack);
}

// Pixel positions become cells by flooring, so a press anywhere inside a cell, fractions
// included, lands on that cell; anything left of or above the area floors below zero.
std::optional<std::pair<int, int>> CellAt(double x, double y, int columns, int rows) {
    // NaN would pass the range test below, since each comparison with it is false, and would then
    // reach the cast to int.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    const double column = std::floor(x / kCell);
    const double row = std::floor(y / kCell);
    // The range is tested while the values are still doubles, because converting a double too
    // large for int is undefined. Casting first would also truncate -0.5 to 0 and accept a press
    // just outside the area.
    if (column < 0 || column >= columns || row < 0 || row >= rows) return std::nullopt;
    return std::pair{static_cast<int>(column), static_cast<int>(row)};
}

// The blanks around each name are part of the label. A code without a name gives an empty view,
// which PartLabelText tests for.
std::string_view PartName(CellCode code) {
    switch (code) {
        case Floor:
            return " 床 ";
        case Target:
            return " 目的地 ";
        case Hole:
            return " 穴 ";
        case RedPiece:
            return " 赤いコマ ";
        case GreenPiece:
            return " 緑のコマ ";
        case BluePiece:
            return " 青いコマ ";
        case CyanPiece:
            return " 水色のコマ ";
        case PurplePiece:
            return " 紫のコマ ";
        case YellowPiece:
            return " 黄色いコマ ";
        case StarPiece:
            return " 星のコマ ";
        default:
            return {};
    }
}

std::string_view FailureReason(WriteFailure failure) {
    switch (failure) {
        case WriteFailure::NameRefused:
            return "ファイル名に使えない文字が含まれています。";
        case WriteFailure::IsDirectory:
            return "同じ名前のフォルダーがあります。";
        case WriteFailure::WriteProtected:
            return "同じ名前のファイルが書き込み禁止になっています。";
        case WriteFailure::CannotCreate:
            return "このフォルダーにはファイルを作成できません。";
        case WriteFailure::WriteFailed:
        case WriteFailure::None:
            break;
    }
    return "ファイルを最後まで書き込めませんでした。ディスクの空きを確かめてください。";
}

}  // namespace

// Maps a palette cell to its part code, and is used both to draw the palette and to read a press
// on it, so the two cannot disagree. Column 0 holds codes 0, 1, 3, 4 and 5, column 1 holds 6 to
// 10; outside the 2 by 5 cells there is no code.
std::optional<CellCode> PaletteCodeAt(int column, int row) {
    if (column < 0 || column > 1 || row < 0 || row > 4) return std::nullopt;
    if (column != 0) return static_cast<CellCode>(row + 6);
    // Code 2 has no palette cell, so rows from 2 on skip it: row 1 gives 1, row 2 gives 3.
    return static_cast<CellCode>(row < 2 ? row : row + 1);
}

// Returns an empty string, without quotes, for a code that has no name.
std::string PartLabelText(CellCode code) {
    const std::string_view name = PartName(code);
    if (name.empty()) return {};
    return '"' + std::string(name) + '"';
}

std::string ExportDoneText(const std::string& appDir, const std::string& name,
                           const std::string& submissionAddress) {
    return appDir + "に\r\n" + name + "を作成しました。\r\nこれを " + submissionAddress +
           " までメールでお送りください。";
}

// The closing lines tell the user to press Output again and that the board is intact, so
// ExportProblem has to enable the button and leave the grid alone after a failure.
std::string ExportFailedText(const std::string& name, WriteFailure failure) {
    return "問題ファイル「" + name + "」を作成できませんでした。\r\n" +
           std::string(FailureReason(failure)) +
           "\r\n名前を変えるか原因を取り除いて、もう一度 Output を押してください。"
           "\r\n作成中の盤面はそのまま残っています。";
}

// The palette surface must start black, because DrawPalette skips the hole's cell and lets this
// colour show.
EditorController::EditorController(EditorWindowPort& window, const Surface& atlas,
                                   Rgb32 previewBackground, std::string submissionAddress)
    : window_(window),
      atlas_(atlas),
      previewBackground_(previewBackground),
      submissionAddress_(std::move(submissionAddress)),
      board_(kEditBoardSize, kEditBoardSize, kWhite),
      palette_(kPaletteWidth, kPaletteHeight, kBlack),
      preview_(kPreviewSize, kPreviewSize, previewBackground) {}

// The check for another instance comes first, so a refused start changes neither the surfaces nor
// the grid. The grid is cleared before the board is drawn from it.
bool EditorController::OpenEditor() {
    if (window_.AnotherInstanceRunning()) return false;
    // ExportProblem puts this directly before the file name with no separator; while it is empty,
    // the path is the bare name.
    appDir_.clear();
    DrawPalette();
    ClearEditGrid();
    DrawEditBoard();
    window_.SetPartLabel(PartLabelText(Floor));
    return true;
}

void EditorController::DrawPalette() {
    // Column by column, top to bottom; the hole has no tile and leaves the black background.
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 5; ++row) {
            // The loop bounds match the range PaletteCodeAt accepts, so its result can be
            // dereferenced unchecked; change them together.
            const std::optional<std::int16_t> tile = TileOffset(*PaletteCodeAt(column, row));
            if (!tile) continue;
            BlockTransfer(palette_, kCell * column, kCell * row, kCell, kCell, atlas_, *tile, 0,
                          RasterOp::Copy);
        }
    }
}

// Changes only the grid; the board shows it after the next DrawEditBoard.
void EditorController::ClearEditGrid() { editGrid_.cells.fill(Floor); }

void EditorController::DrawEditBoard() {
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            const CellCode code = editGrid_.at(column, row);
            const int x = kCell * column;
            const int y = kCell * row;
            // The board surface keeps its pixels between calls, so a hole has to be painted black
            // or the part formerly in that cell would stay visible.
            if (code == Hole) {
                board_.FillBox(x, y, x + kCell - 1, y + kCell - 1, kBlack);
            } else if (const std::optional<std::int16_t> tile = TileOffset(code)) {
                BlockTransfer(board_, x, y, kCell, kCell, atlas_, *tile, 0, RasterOp::Copy);
            }
        }
    }
    window_.RefreshBoard();
}

// Puts the part last picked in ChoosePart into the pressed cell and redraws the whole board. A
// press outside the 10 by 10 cells changes nothing.
void EditorController::PaintCell(double x, double y) {
    const auto cell = CellAt(x, y, 10, 10);
    if (!cell) return;
    editGrid_.at(cell->first, cell->second) = paletteCode_;
    DrawEditBoard();
}

void EditorController::ChoosePart(double x, double y) {
    const auto position = CellAt(x, y, 2, 5);
    if (!position) return;
    const CellCode code = *PaletteCodeAt(position->first, position->second);
    paletteCode_ = code;
    // MovePreview only adds squares, so without this clearing the former piece's jumps would
    // remain, and floor, goal or hole would not give an empty preview.
    preview_.Clear(previewBackground_);
    MovePreview(code);
    window_.SetPartLabel(PartLabelText(code));
    window_.RefreshPalette();
    window_.RefreshPreview();
}

// Draws into the preview surface only; ChoosePart clears it beforehand and refreshes the window
// afterwards.
void EditorController::MovePreview(CellCode code) {
    switch (code) {
        case RedPiece:
            DrawPieceSquares(preview_, kRedSquares);
            break;
        case GreenPiece:
            DrawPieceSquares(preview_, kGreenSquares);
            break;
        case BluePiece:
            DrawPieceSquares(preview_, kBlueSquares);
            break;
        case CyanPiece:
            DrawPieceSquares(preview_, kCyanSquares);
            break;
        case PurplePiece:
            DrawPieceSquares(preview_, kPurpleSquares);
            break;
        case YellowPiece:
            DrawPieceSquares(preview_, kYellowSquares);
            break;
        case StarPiece:
            // The field goes first, as it would otherwise cover the centre square.
            preview_.FillBox(0, 0, kPreviewSize - 1, kPreviewSize - 1, kBlack);
            FillPreviewSquare(preview_, {0, 0}, kPreviewCentre);
            break;
        default:
            break;  // floor, goal and hole do not move: the preview stays empty
    }
}

// ExportProblem does not test for an empty name itself; it relies on the button being disabled
// here.
void EditorController::UpdateOutputButton() {
    window_.SetOutputEnabled(!window_.FileNameText().empty());
}

void EditorController::ExportProblem() {
    // Disabled until the message has been shown, so that a second press cannot start another
    // export meanwhile.
    window_.SetOutputEnabled(false);
    // Read once, so the path, the caption and the message all use the same name even if the text
    // box changes.
    const std::string name = window_.FileNameText();
    const WriteFailure failure = window_.WriteFile(appDir_ + name, FormatProblemFile(editGrid_));
    if (failure == WriteFailure::None) {
        window_.SetCaption(appDir_ + name + "yen");
        window_.ShowMessage(std::string(kExportDoneTitle),
                            ExportDoneText(appDir_, name, submissionAddress_), MessageIcon::None);
    } else {
        // Nothing changed: not the grid, not the caption, not a file already on disk.
        window_.ShowMessage(std::string(kExportFailedTitle), ExportFailedText(name, failure),
                            MessageIcon::Warning);
    }
    window_.SetOutputEnabled(true);
}

}  // namespace tessary
