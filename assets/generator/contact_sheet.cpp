// The contact sheet of docs/: every tile at 1x and 4x, both effect pictures, both words laid
// over a sample board the way the game lays them, and the icon at every size.
#include "contact_sheet.h"

#include <algorithm>

#include "labeller.h"
#include "tiles.h"
#include "words.h"

namespace tessary::art {
namespace {

const Colour kSheet = MakeColour(236, 233, 226);
const Colour kInk = MakeColour(40, 40, 48);
const Colour kFaintInk = MakeColour(110, 110, 120);
constexpr int kMargin = 24;

// The masked composition the game's effects use: AND with the mask half, XOR with the image.
void Compose(Picture& board, int x, int y, const Picture& effect) {
    for (int row = 0; row < kEffectHalf; ++row) {
        for (int column = 0; column < kEffectWidth; ++column) {
            const Colour mask = effect.at(column, row);
            const Colour image = effect.at(column, row + kEffectHalf);
            const Colour under = board.at(x + column, y + row);
            board.set(x + column, y + row, (under & mask) ^ image);
        }
    }
}

// A stage-like board: floor everywhere, a few holes, goals and pieces.
Picture SampleBoard(const Picture& atlas) {
    static constexpr const char* kRows[] = {
        "3300000033", "3000100003", "0040000500", "0000700000", "0100000060",
        "0000a00000", "0080002000", "0001000900", "3000000003", "3300550033",
    };
    Picture board(400, 400, kBlackColour);
    // Squares around the red piece at (2, 2), marked the way the game marks reachable squares.
    static constexpr std::pair<int, int> kMarked[] = {{2, 1}, {1, 2}, {3, 2}, {2, 3}};
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            const char cell = kRows[row][column];
            const int code = cell == 'a' ? 10 : cell - '0';
            if (code == 3) continue;  // a hole is a black square
            const int tile = code <= 2 ? code : code - 1;
            board.Paste(atlas.Crop(tile * kTile, 0, kTile, kTile), column * kTile, row * kTile);
        }
    }
    for (auto [column, row] : kMarked) {
        for (int y = row * kTile; y < (row + 1) * kTile; ++y) {
            for (int x = column * kTile; x < (column + 1) * kTile; ++x) {
                board.set(x, y, board.at(x, y) ^ 0xffffffu);
            }
        }
    }
    return board;
}

constexpr int kSheetCell = 4 * kTile + 24;
constexpr int kSheetWidth = 2 * kMargin + 5 * kSheetCell;

// The atlas at 1x, then every tile at 4x with its number and name; returns the next free row.
int DrawTileSection(Picture& sheet, Labeller& label, const Picture& atlas, int y) {
    static constexpr const char* kNames[kTiles] = {
        "0  Floor",        "1  Target",    "2  TargetTrace",    "3  RedPiece",
        "4  GreenPiece",   "5  BluePiece", "6  CyanPiece",      "7  PurplePiece",
        "8  YellowPiece",  "9  StarPiece", "10  plain grey",    "11  star relief",
        "12  ring relief", "13  white",    "14  faint triangle"};
    label.Write(sheet, kMargin, y, "tiles.png, 600 x 40, at 1x", 14, kFaintInk);
    y += 24;
    sheet.Paste(atlas, kMargin, y);
    y += kTile + 24;

    label.Write(sheet, kMargin, y, "every tile at 4x (nearest neighbour)", 14, kFaintInk);
    y += 24;
    for (int i = 0; i < kTiles; ++i) {
        const int x = kMargin + (i % 5) * kSheetCell;
        const int top = y + (i / 5) * (kSheetCell + 10);
        sheet.PasteEnlarged(atlas.Crop(i * kTile, 0, kTile, kTile), x, top, 4);
        label.Write(sheet, x, top + 4 * kTile + 6, kNames[i], 13, kInk);
    }
    return y + 3 * (kSheetCell + 10) + 10;
}

// Both effect pictures, both words laid over a sample board, and the word images at 2x; returns
// the next free row.
int DrawEffectSection(Picture& sheet, Labeller& label, const Picture& atlas, const Picture& good,
                      const Picture& out, int y) {
    label.Write(sheet, kMargin, y,
                "good.png and out.png, 300 x 400 at 1x: the mask half above the image half", 14,
                kFaintInk);
    y += 24;
    sheet.Paste(good, kMargin, y);
    sheet.Paste(out, kMargin + kEffectWidth + 24, y);
    y += 2 * kEffectHalf + 24;

    label.Write(sheet, kMargin, y,
                "a sample board with four marked (inverted) squares, and each word laid over it at "
                "(50, 100)",
                14, kFaintInk);
    y += 24;
    Picture cleared = SampleBoard(atlas);
    Compose(cleared, 50, 100, good);
    Picture failed = SampleBoard(atlas);
    Compose(failed, 50, 100, out);
    sheet.Paste(cleared, kMargin, y);
    sheet.Paste(failed, kMargin + 400 + 24, y);
    y += 400 + 24;

    label.Write(sheet, kMargin, y, "the word images at 2x", 14, kFaintInk);
    y += 24;
    sheet.PasteEnlarged(good.Crop(0, kEffectHalf, kEffectWidth, kEffectHalf), kMargin, y, 2);
    y += 2 * kEffectHalf + 10;
    sheet.PasteEnlarged(out.Crop(0, kEffectHalf, kEffectWidth, kEffectHalf), kMargin, y, 2);
    return y + 2 * kEffectHalf + 24;
}

// Every icon at 1x, then the small ones at 4x; returns the next free row.
int DrawIconSection(Picture& sheet, Labeller& label, const std::vector<Picture>& icons, int y) {
    label.Write(sheet, kMargin, y, "icon16.png ... icon128.png at 1x, and 16 and 32 at 4x", 14,
                kFaintInk);
    y += 24;
    int x = kMargin;
    auto paste = [&](const Picture& icon, int factor) {
        for (int row = 0; row < icon.height(); ++row) {
            for (int column = 0; column < icon.width(); ++column) {
                const Colour colour = icon.at(column, row);
                if (colour != kTransparent) {
                    sheet.FillRect(x + column * factor, y + row * factor, factor, factor, colour);
                }
            }
        }
        x += icon.width() * factor + 16;
    };
    for (const Picture& icon : icons) paste(icon, 1);
    for (const Picture& icon : icons) {
        if (icon.width() <= 32) paste(icon, 4);
    }
    return y + 4 * 32 + kMargin;
}

}  // namespace

Picture DrawContactSheet(const Picture& atlas, const Picture& good, const Picture& out,
                         const std::vector<Picture>& icons, std::string& error) {
    const int height = 4000;  // cropped to what was drawn at the end
    Picture sheet(kSheetWidth, height, kSheet);
    Labeller label(error);

    int y = kMargin;
    label.Write(sheet, kMargin, y, "Tessary pictures", 22, kInk);
    y += 40;
    y = DrawTileSection(sheet, label, atlas, y);
    y = DrawEffectSection(sheet, label, atlas, good, out, y);
    y = DrawIconSection(sheet, label, icons, y);
    return sheet.Crop(0, 0, kSheetWidth, std::min(y, height));
}

}  // namespace tessary::art
