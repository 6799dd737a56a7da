// The bonus stages' contact sheet: every problem file of a folder drawn with the game's tiles.
//   tessary_draw_bonus_sheet <folder> <sheet.png>
// The boards come in name order (the order a custom run plays them), each at half size under
// its file name and least count.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "labeller.h"
#include "png_file.h"
#include "problem_file.h"
#include "solver.h"
#include "stage_check.h"
#include "tiles.h"

namespace {

using namespace tessary;
using namespace tessary::art;

const Colour kSheet = MakeColour(236, 233, 226);
const Colour kInk = MakeColour(40, 40, 48);
constexpr int kMargin = 24;
// Ten tiles halved: with 40-pixel tiles a board is 400 pixels wide and comes out as 200. The cell
// sizes below add a 20-pixel gap beside each board and 44 pixels under it for the label and the
// gap.
constexpr int kBoard = 10 * kTile / 2;
constexpr int kColumns = 6;
constexpr int kCellWidth = kBoard + 20;
constexpr int kCellHeight = kBoard + 44;

// The board as the game draws it (holes black), then halved by averaging each 2 x 2 block.
Picture DrawBoard(const Picture& atlas, const BoardCells& board) {
    Picture full(10 * kTile, 10 * kTile, kBlackColour);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            const CellCode code = board.at(column, row);
            // Skipped cells keep the black the picture was filled with. The range test also keeps
            // an unexpected code from cropping outside the atlas.
            if (code == Hole || code < Floor || code > StarPiece) continue;
            // The atlas has no tile for a hole, so the codes after it sit one place lower: code 2
            // takes tile 2, but code 4 takes tile 3.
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
                    const Colour c = full.at(2 * x + dx, 2 * y + dy);
                    red += RedOf(c);
                    green += GreenOf(c);
                    blue += BlueOf(c);
                }
            }
            // Adding 2 before dividing by 4 rounds to nearest: two pixels of 255 and two of 0 sum
            // to 510 and give 128, where plain division would give 127.
            half.set(x, y, MakeColour((red + 2) / 4, (green + 2) / 4, (blue + 2) / 4));
        }
    }
    return half;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <sheet.png>\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory iteration has no guaranteed order. Paths compare as text, so a name starting with
    // 10 comes before one starting with 2.
    std::sort(files.begin(), files.end());
    const Picture atlas = DrawTileAtlas();
    // Rounds up, so 7 files need 2 rows and an empty folder gives 0, leaving just the heading.
    const int rows = (static_cast<int>(files.size()) + kColumns - 1) / kColumns;
    // The last column's 20-pixel gap is taken off so that both side margins match; the extra 40 is
    // the heading's height.
    Picture sheet(2 * kMargin + kColumns * kCellWidth - 20, 2 * kMargin + 40 + rows * kCellHeight,
                  kSheet);
    std::string error;
    // The labeller keeps a reference to this string and stops writing once it is set, so a single
    // check after the loop is enough.
    Labeller label(error);
    label.Write(sheet, kMargin, kMargin, "Tessary bonus stages, easy to hard", 22, kInk);
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const auto parsed = ParseProblemFile(bytes);
        // The first file that does not parse ends the run, before any sheet is written.
        if (const auto* fault = std::get_if<ProblemFileError>(&parsed)) {
            std::fprintf(stderr, "%s: %s\n", files[i].c_str(), fault->message.c_str());
            return 1;
        }
        const BoardCells& board = std::get<BoardCells>(parsed);
        const int goals = CountTargets(board);
        const SolveResult solved = SolveBoard(board, goals);
        // Fills the grid row by row: file 8 goes to column 2, row 1, at x = 24 + 2 * 220 = 464 and
        // y = 64 + 244 = 308.
        const int x = kMargin + static_cast<int>(i % kColumns) * kCellWidth;
        const int y = kMargin + 40 + static_cast<int>(i / kColumns) * kCellHeight;
        sheet.Paste(DrawBoard(atlas, board), x, y);
        label.Write(sheet, x, y + kBoard + 6,
                    files[i].filename().string() + "   " + std::to_string(solved.moves) + " moves",
                    15, kInk);
    }
    // Checked before writing, so a sheet with missing labels never reaches the disk.
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string written = WriteRgbPng(argv[2], sheet);
    if (!written.empty()) {
        std::fprintf(stderr, "%s\n", written.c_str());
        return 1;
    }
    return 0;
}
