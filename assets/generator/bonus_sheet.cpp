// The bonus stages' contact sheet: every problem file of a folder drawn with the game's tiles.
//   tessary_draw_bonus_sheet <folder> <sheet.png>
// The boards come in name order (the order a custom run plays them), a shelf for each chapter,
// each at half size under its file name and least count; the built-in stages follow.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "bonus_set.h"
#include "labeller.h"
#include "png_file.h"
#include "problem_file.h"
#include "solver.h"
#include "stage_catalogue.h"
#include "stage_check.h"
#include "tiles.h"

namespace {

using namespace tessary;
using namespace tessary::art;

// Draws in two steps: it first groups the sorted files into shelves and adds up the sheet's
// height, then walks the same shelves again to paste the boards, and the built-in stages after
// them. The height sum and the running top must advance by the same amounts, or the last rows fall
// outside the picture. PasteStage serves both kinds of board and solves each one afresh for its
// label. A label failure is gathered in one string and checked just before the PNG is written.
const Colour kSheet = MakeColour(236, 233, 226);
const Colour kInk = MakeColour(40, 40, 48);
constexpr int kMargin = 24;
constexpr int kBoard = 10 * kTile / 2;
constexpr int kColumns = 10;
constexpr int kShelfTitle = 30;
// The 20 is the gap between columns; the 44 below leaves room for the label under the board and
// space before the next row.
constexpr int kCellWidth = kBoard + 20;
constexpr int kCellHeight = kBoard + 44;

// The board as the game draws it (holes black), then halved by averaging each 2 x 2 block.
Picture DrawBoard(const Picture& atlas, const BoardCells& board) {
    Picture full(10 * kTile, 10 * kTile, kBlackColour);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            const CellCode code = board.at(column, row);
            // Holes and codes outside the drawable range are skipped, which leaves the black the
            // picture was filled with.
            if (code == Hole || code < Floor || code > StarPiece) continue;
            // The atlas has no tile for a hole, so the codes after TargetTrace sit one place lower
            // there: code 4 is drawn from tile 3.
            const int tile = code <= TargetTrace ? code : code - 1;
            full.Paste(atlas.Crop(tile * kTile, 0, kTile, kTile), column * kTile, row * kTile);
        }
    }
    Picture half(kBoard, kBoard, kBlackColour);
    for (int y = 0; y < kBoard; ++y) {
        for (int x = 0; x < kBoard; ++x) {
            int red = 0, green = 0, blue = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // Half-size pixel (3, 5) averages columns 6 and 7 of rows 10 and 11.
                    const Colour c = full.at(2 * x + dx, 2 * y + dy);
                    red += RedOf(c);
                    green += GreenOf(c);
                    blue += BlueOf(c);
                }
            }
            // Adding 2 before dividing by 4 rounds to the nearest value: a sum of 10 gives 3, not
            // 2. The largest sum, 4 x 255, still gives 255.
            half.set(x, y, MakeColour((red + 2) / 4, (green + 2) / 4, (blue + 2) / 4));
        }
    }
    return half;
}

// One board with its label under it.
void PasteStage(Picture& sheet, Labeller& label, const Picture& atlas, const BoardCells& board,
                int targets, const std::string& name, int x, int y) {
    const SolveResult solved = SolveBoard(board, targets);
    sheet.Paste(DrawBoard(atlas, board), x, y);
    label.Write(sheet, x, y + kBoard + 6, name + "   " + std::to_string(solved.moves) + " moves",
                15, kInk);
}

struct Shelf {
    std::string title;
    std::vector<std::filesystem::path> files;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <sheet.png>\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        // Subfolders are skipped, but other files are taken whatever their extension, so one that
        // does not parse as a problem file ends the run below.
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // A directory iterator promises no order, and both the board order and the shelf grouping rest
    // on this sort.
    std::sort(files.begin(), files.end());
    // A shelf for each chapter, in name order; files of no chapter on a shelf of their own.
    std::vector<Shelf> shelves;
    for (const std::filesystem::path& file : files) {
        const auto chapter = BonusChapterOf(file.filename().string());
        const std::string title =
            chapter ? "Chapter " + std::to_string(*chapter) : std::string("Bonus stages");
        // Only the latest shelf is compared, so a chapter's files must be neighbours in name
        // order; a title that comes back after another one opens a second shelf.
        if (shelves.empty() || shelves.back().title != title) shelves.push_back({title, {}});
        shelves.back().files.push_back(file);
    }
    // Rounds up to whole rows: 10 boards take one row, 11 take two and none take zero.
    const auto rowsOf = [](std::size_t count) {
        return (static_cast<int>(count) + kColumns - 1) / kColumns;
    };
    int height = 2 * kMargin + 40;
    for (const Shelf& shelf : shelves)
        height += kShelfTitle + rowsOf(shelf.files.size()) * kCellHeight;
    height += kShelfTitle + rowsOf(kStageCount) * kCellHeight;
    const Picture atlas = DrawTileAtlas();
    // The last column needs no gap after it, so its 20 pixels are taken off.
    Picture sheet(2 * kMargin + kColumns * kCellWidth - 20, height, kSheet);
    std::string error;
    // The labeller keeps a reference to the string, which must therefore outlive it. After a first
    // failure its later writes do nothing, so one check at the end is enough.
    Labeller label(error);
    label.Write(sheet, kMargin, kMargin,
                "Tessary bonus stages by chapter, each easy to hard, and the built-in stages", 22,
                kInk);
    int top = kMargin + 40;
    for (const Shelf& shelf : shelves) {
        label.Write(sheet, kMargin, top, shelf.title, 18, kInk);
        top += kShelfTitle;
        for (std::size_t i = 0; i < shelf.files.size(); ++i) {
            std::ifstream in(shelf.files[i], std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            const auto parsed = ParseProblemFile(bytes);
            // The error case must be ruled out first, because std::get throws when the variant
            // holds the other type.
            if (const auto* fault = std::get_if<ProblemFileError>(&parsed)) {
                std::fprintf(stderr, "%s: %s\n", shelf.files[i].c_str(), fault->message.c_str());
                return 1;
            }
            const BoardCells& board = std::get<BoardCells>(parsed);
            // Boards fill a shelf from left to right, then down: index 13 lands in column 3 of row
            // 1, counting from zero.
            PasteStage(sheet, label, atlas, board, CountTargets(board),
                       shelf.files[i].filename().string(),
                       kMargin + static_cast<int>(i % kColumns) * kCellWidth,
                       top + static_cast<int>(i / kColumns) * kCellHeight);
        }
        top += rowsOf(shelf.files.size()) * kCellHeight;
    }
    // The built-in stages beside them, for the eye to compare.
    label.Write(sheet, kMargin, top, "Built-in stages", 18, kInk);
    top += kShelfTitle;
    BuildStageTable();
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const BuiltInStageBoard builtIn = BuiltInStageBoardOf(stage);
        // Stages count from 1 but the grid from 0, so stage 11 starts the second row.
        const int i = stage - 1;
        PasteStage(sheet, label, atlas, builtIn.board, builtIn.targetsLeft,
                   "stage " + std::to_string(stage), kMargin + i % kColumns * kCellWidth,
                   top + i / kColumns * kCellHeight);
    }
    // Checked before writing, so a sheet with missing labels is never saved.
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // An empty string means the file was written; otherwise it holds the message to print.
    const std::string written = WriteRgbPng(argv[2], sheet);
    if (!written.empty()) {
        std::fprintf(stderr, "%s\n", written.c_str());
        return 1;
    }
    return 0;
}
