// The editor's controller driven in code: palette, painting, board pixels, preview, export.
#include "editor_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "move_patterns.h"
#include "recording_editor_window.h"
#include "tiles.h"

namespace tessary {
namespace {

using testing::RecordingEditorWindow;

constexpr Rgb32 kBackground = Rgb(240, 240, 240);
constexpr char kAddress[] = "stages@tessary.example";

// An atlas in which no two pixels share a colour, so a copy from the wrong tile, or shifted by a
// pixel, cannot match by accident.
Surface DistinctAtlas() {
    Surface atlas(kAtlasWidth, kAtlasHeight);
    for (int y = 0; y < kAtlasHeight; ++y) {
        for (int x = 0; x < kAtlasWidth; ++x) {
            // Red holds the low byte of x; green holds the rest of x plus 4 * y, which leaves room
            // for x up to 1023. Pixel (300, 2) gets red 44 and green 1 + 8 = 9. The fixed blue
            // keeps every atlas pixel different from black and from `kBackground`, so a hole or an
            // untouched preview cannot pass for a tile.
            atlas.setPixel(x, y,
                           Rgb(static_cast<std::uint8_t>(x & 0xff),
                               static_cast<std::uint8_t>((x >> 8) + 4 * y), 0x5a));
        }
    }
    return atlas;
}

// Compares one tile-sized block of `surface` at (x, y) with the atlas tile whose left edge is
// `sourceX`. Tiles lie side by side in a single row, so the source always starts at y 0.
bool BlockEquals(const Surface& surface, int x, int y, const Surface& source, int sourceX) {
    for (int j = 0; j < kTileSize; ++j) {
        for (int i = 0; i < kTileSize; ++i) {
            if (surface.pixel(x + i, y + j) != source.pixel(sourceX + i, j)) return false;
        }
    }
    return true;
}

// True when the whole square has one colour. The size is a parameter because board squares are 40
// pixels wide and preview squares 10.
bool BlockIs(const Surface& surface, int x, int y, int size, Rgb32 colour) {
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            if (surface.pixel(x + i, y + j) != colour) return false;
        }
    }
    return true;
}

// Gives each test an opened editor over the distinct atlas. The controller is constructed from
// `window` and `atlas`, so both must be declared before it.
class EditorControllerTest : public ::testing::Test {
protected:
    Surface atlas = DistinctAtlas();
    RecordingEditorWindow window;
    EditorController editor{window, atlas, kBackground, kAddress};

    // A fatal failure here makes GoogleTest skip the test body, so no test runs against an editor
    // that did not open.
    void SetUp() override { ASSERT_TRUE(editor.OpenEditor()); }

    // Palette pixel of each part, the way a stage maker would press it.
    void Choose(CellCode code) {
        // Looks the part up in the palette's own layout of two columns by five rows, then presses
        // the middle of its entry: Hole, third in the left column, is pressed at (20, 100). Tests
        // therefore need no palette coordinates of their own.
        for (int column = 0; column < 2; ++column) {
            for (int row = 0; row < 5; ++row) {
                if (PaletteCodeAt(column, row) == code) {
                    editor.ChoosePart(40 * column + 20, 40 * row + 20);
                    return;
                }
            }
        }
        FAIL() << "no palette position offers " << code;
    }
    // Presses near the upper left corner of the square and at a fraction of a pixel: column 4, row
    // 7 becomes (165.5, 285.5).
    void Paint(int column, int row) { editor.PaintCell(40 * column + 5.5, 40 * row + 5.5); }
};

TEST_F(EditorControllerTest, StartsWithFloorEverywhereTheFloorLabelAndAnEmptyPreview) {
    EXPECT_EQ(editor.PaletteCode(), Floor);
    EXPECT_EQ(editor.AppDir(), "");
    EXPECT_EQ(window.partLabel, "\" 床 \"");
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            EXPECT_EQ(editor.EditGrid().at(column, row), Floor);
            EXPECT_TRUE(BlockEquals(editor.BoardSurface(), 40 * column, 40 * row, atlas, 0))
                << "cell " << column << "," << row;
        }
    }
    // With floor chosen the preview is plain background, without even a centre mark.
    EXPECT_EQ(editor.PreviewSurface(), Surface(kPreviewSize, kPreviewSize, kBackground));

    // The palette holds the tile of each offered part; the hole is the bare black background.
    const std::array<std::pair<int, int>, 10> tileX{{{0, 0},
                                                     {0, 40},
                                                     {0, -1},
                                                     {0, 120},
                                                     {0, 160},
                                                     {40, 200},
                                                     {40, 240},
                                                     {40, 280},
                                                     {40, 320},
                                                     {40, 360}}};
    // Entries run down the left column and then the right, so i % 5 is the row. Entry 7 sits at
    // (40, 80) and shows the tile at atlas x 280; a negative tile position marks the hole.
    for (int i = 0; i < 10; ++i) {
        const int x = tileX[i].first;
        const int y = 40 * (i % 5);
        if (tileX[i].second < 0) {
            EXPECT_TRUE(BlockIs(editor.PaletteSurface(), x, y, 40, kBlack));
        } else {
            EXPECT_TRUE(BlockEquals(editor.PaletteSurface(), x, y, atlas, tileX[i].second))
                << "palette entry " << i;
        }
    }

    // Painting before any choice paints Floor over Floor: nothing changes.
    const Surface before = editor.BoardSurface();
    Paint(4, 4);
    EXPECT_EQ(editor.BoardSurface(), before);
}

// Does not use the fixture, whose set-up insists that opening succeeds.
TEST(EditorOpenTest, ASecondCopyDrawsNothingAndReportsItMustEnd) {
    const Surface atlas = DistinctAtlas();
    RecordingEditorWindow window;
    window.instanceFree = false;
    EditorController editor(window, atlas, kBackground, kAddress);
    EXPECT_FALSE(editor.OpenEditor());
    // The board surface is still white, as it was constructed, and the window got neither a label
    // nor a refresh: the instance check comes ahead of all drawing.
    EXPECT_EQ(editor.BoardSurface(), Surface(kEditBoardSize, kEditBoardSize, kWhite));
    EXPECT_EQ(window.partLabel, "");
    EXPECT_EQ(window.boardRefreshes, 0);
}

TEST_F(EditorControllerTest, PalettePixelsChooseTheirParts) {
    struct Case {
        double x, y;
        CellCode code;
    };
    // The cases sit on both sides of the borders. An entry includes its first pixel and reaches up
    // to the next one's: y 79.5 still belongs to Target, while y 80 is already Hole.
    const Case cases[] = {
        {0, 0, Floor},
        {39, 39, Floor},
        {39.99, 0, Floor},
        {0, 40, Target},
        {39, 80, Hole},
        {0, 79.5, Target},
        {10, 120, RedPiece},
        {39, 199, GreenPiece},
        {40, 0, BluePiece},
        {79, 79, CyanPiece},
        {40, 80, PurplePiece},
        {60, 159, YellowPiece},
        {79.9, 199.9, StarPiece},
    };
    for (const Case& c : cases) {
        editor.ChoosePart(c.x, c.y);
        EXPECT_EQ(editor.PaletteCode(), c.code) << "at " << c.x << "," << c.y;
    }
}

TEST_F(EditorControllerTest, EveryPalettePixelGivesAnOfferedPartAndNeverTargetTrace) {
    // Collects what the pixels choose, so the test also proves that each of the ten offered parts
    // can be reached. Code 2 is the gap in the expected set.
    std::set<CellCode> seen;
    for (int y = 0; y < kPaletteHeight; ++y) {
        for (int x = 0; x < kPaletteWidth; ++x) {
            editor.ChoosePart(x, y);
            ASSERT_NE(editor.PaletteCode(), TargetTrace) << "at " << x << "," << y;
            seen.insert(editor.PaletteCode());
        }
    }
    EXPECT_EQ(seen, (std::set<CellCode>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(EditorControllerTest, PressesOutsideTheDrawingAreasChangeNothing) {
    // The star differs from the initial choice and from the floor on the board, so a press that
    // wrongly chose or painted something would show.
    Choose(StarPiece);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // -0.5 and -0.01 would become 0 if they were cut to integers before the range check, and 400
    // is the first position past the board. NaN fails every ordered comparison, so only a test for
    // being inside rejects it. 1e300 fits no int, so the range must be checked before converting.
    const std::pair<double, double> outside[] = {{-0.5, 10}, {10, -0.01}, {400, 10},
                                                 {10, 400},  {nan, 10},   {-1e300, 1e300}};
    for (const auto& [x, y] : outside) {
        editor.PaintCell(x, y);
        // The factors map the board's limits onto the palette's: x 400 becomes 80 and y 400
        // becomes 200, each just past the last pixel.
        editor.ChoosePart(x * 0.2, y * 0.5);  // 80, 200 and beyond for the palette
    }
    EXPECT_EQ(editor.PaletteCode(), StarPiece);
    EXPECT_EQ(editor.EditGrid(), BoardCells{});
}

TEST_F(EditorControllerTest, PressesPaintTheCellUnderThePointerEvenAtItsEdges) {
    struct Case {
        double x, y;
        int column, row;
    };
    // The square is the coordinate divided by 40, rounded down: (200.5, 119.9) gives column 5 and
    // row 2, since 119.9 / 40 is just under 3.
    const Case cases[] = {
        {399, 399, 9, 9}, {40, 39, 1, 0}, {39.999, 0, 0, 0}, {0, 360, 0, 9}, {200.5, 119.9, 5, 2},
    };
    Choose(Target);
    for (const Case& c : cases) {
        // Starts from the present board and changes one square, so the comparison also catches a
        // press that altered any other square.
        BoardCells expected = editor.EditGrid();
        expected.at(c.column, c.row) = Target;
        editor.PaintCell(c.x, c.y);
        EXPECT_EQ(editor.EditGrid(), expected) << "at " << c.x << "," << c.y;
        EXPECT_TRUE(BlockEquals(editor.BoardSurface(), 40 * c.column, 40 * c.row, atlas, 40));
    }
}

TEST_F(EditorControllerTest, PaintingOverwritesWhateverTheCellHeld) {
    Choose(StarPiece);
    Paint(3, 3);
    Choose(GreenPiece);
    Paint(3, 3);
    EXPECT_EQ(editor.EditGrid().at(3, 3), GreenPiece);
    // The green tile must cover the star's completely; no pixel of the earlier part may remain.
    EXPECT_TRUE(BlockEquals(editor.BoardSurface(), 120, 120, atlas, 160));
}

TEST_F(EditorControllerTest, AHoleBlackensExactlyItsCellAndFloorRestoresTheTile) {
    const Surface floorBoard = editor.BoardSurface();
    Choose(Hole);
    Paint(0, 0);
    const Surface& board = editor.BoardSurface();
    // Runs one pixel beyond the square to the right and below, where a fill of 41 pixels would
    // show. No atlas pixel is black, so black here can only come from the hole.
    for (int y = 0; y < 41; ++y) {
        for (int x = 0; x < 41; ++x) {
            const bool inCell = x < 40 && y < 40;
            EXPECT_EQ(board.pixel(x, y) == kBlack, inCell) << "pixel " << x << "," << y;
        }
    }
    EXPECT_TRUE(BlockEquals(board, 40, 0, atlas, 0));
    EXPECT_TRUE(BlockEquals(board, 0, 40, atlas, 0));

    // Painting floor has to draw the tile again, not just change the cell's code; the picture must
    // equal the copy taken before the hole.
    Choose(Floor);
    Paint(0, 0);
    EXPECT_EQ(editor.BoardSurface(), floorBoard);
}

TEST_F(EditorControllerTest, EveryPartIsDrawnWithItsTile) {
    struct Case {
        CellCode code;
        int tileX;  // -1: a black square
    };
    const Case cases[] = {{Floor, 0},       {Target, 40},       {Hole, -1},
                          {RedPiece, 120},  {GreenPiece, 160},  {BluePiece, 200},
                          {CyanPiece, 240}, {PurplePiece, 280}, {YellowPiece, 320},
                          {StarPiece, 360}};
    int column = 0;
    for (const Case& c : cases) {
        Choose(c.code);
        Paint(column, 7);
        ++column;
    }
    // The tiles are checked in a second pass, once the whole row is painted, so a part that
    // spilled over an earlier neighbour is caught too.
    column = 0;
    for (const Case& c : cases) {
        if (c.tileX < 0) {
            EXPECT_TRUE(BlockIs(editor.BoardSurface(), 40 * column, 280, 40, kBlack));
        } else {
            EXPECT_TRUE(BlockEquals(editor.BoardSurface(), 40 * column, 280, atlas, c.tileX))
                << "code " << c.code;
        }
        ++column;
    }
}

TEST_F(EditorControllerTest, LabelNamesTheChosenPartBetweenDoubleQuotes) {
    const std::pair<CellCode, const char*> cases[] = {
        {Floor, "\" 床 \""},
        {Target, "\" 目的地 \""},
        {Hole, "\" 穴 \""},
        {RedPiece, "\" 赤いコマ \""},
        {GreenPiece, "\" 緑のコマ \""},
        {BluePiece, "\" 青いコマ \""},
        {CyanPiece, "\" 水色のコマ \""},
        {PurplePiece, "\" 紫のコマ \""},
        {YellowPiece, "\" 黄色いコマ \""},
        {StarPiece, "\" 星のコマ \""},
    };
    for (const auto& [code, label] : cases) {
        Choose(code);
        EXPECT_EQ(window.partLabel, label);
    }
    // This code is never offered in the palette, and its label text is empty, without the quotes.
    EXPECT_EQ(PartLabelText(TargetTrace), "");
}

// Each preview drawn as its 7 x 7 field: '.' untouched background, '#' black, 'C' dark red.
TEST_F(EditorControllerTest, EveryPartDrawsItsPreview) {
    using Field = std::array<const char*, 7>;
    // Floor, target and hole do not jump, so their preview has no black squares and no centre.
    const Field still = {".......", ".......", ".......", ".......",
                         ".......", ".......", "......."};
    const std::pair<CellCode, Field> cases[] = {
        {Floor, still},
        {Target, still},
        {Hole, still},
        {RedPiece, {".......", ".......", "...#...", "..#C#..", "...#...", ".......", "......."}},
        {GreenPiece, {".......", ".......", "..#.#..", "...C...", "..#.#..", ".......", "......."}},
        {BluePiece, {".......", "..#....", ".....#.", "...C...", ".#.....", "....#..", "......."}},
        {CyanPiece, {".......", "..###..", ".#...#.", ".#.C.#.", ".#...#.", "..###..", "......."}},
        {PurplePiece,
         {"...#...", ".......", ".......", "#..C..#", ".......", ".......", "...#..."}},
        {YellowPiece,
         {".......", ".#...#.", ".......", "...C...", ".......", ".#...#.", "......."}},
        {StarPiece, {"#######", "#######", "#######", "###C###", "#######", "#######", "#######"}},
    };
    for (const auto& [code, field] : cases) {
        // After the star, so a preview that failed to clear first would show its black field.
        Choose(StarPiece);
        Choose(code);
        // The blue piece's field is the only one that changes when mirrored or when rows and
        // columns are swapped, so it is the one that catches such a mix-up in the drawing.
        for (int dy = 0; dy < 7; ++dy) {
            for (int dx = 0; dx < 7; ++dx) {
                // Rows come first in the table. The mark in row 1, column 2 of the blue field
                // stands for the preview square at pixel (20, 10), which is the jump one left and
                // two up.
                const char mark = field[dy][dx];
                const Rgb32 colour = mark == '#'   ? kBlack
                                     : mark == 'C' ? kPreviewCentre
                                                   : kBackground;
                EXPECT_TRUE(BlockIs(editor.PreviewSurface(), 10 * dx, 10 * dy, 10, colour))
                    << "code " << code << " square " << dx - 3 << "," << dy - 3;
            }
        }
    }
}

// The preview is its own table, so check it against the jumps the game plays.
TEST_F(EditorControllerTest, PreviewShowsExactlyTheJumpsOfEachPiece) {
    constexpr MovePatternTable patterns = MakeMovePatterns();
    // Steps through the piece codes 4 to 10, which have no gap between red and star.
    for (CellCode code = RedPiece; code <= StarPiece; ++code) {
        Choose(code);
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                // The centre is the piece itself: it is drawn in dark red and is no jump.
                if (dx == 0 && dy == 0) continue;
                // Samples the middle of each 10-pixel square: offset -3 reads pixel 5, offset 0
                // would read 35, and offset 3 reads 65.
                const bool black =
                    editor.PreviewSurface().pixel(35 + 10 * dx, 35 + 10 * dy) == kBlack;
                EXPECT_EQ(black, patterns.Jumps(PieceKind(code), dx, dy))
                    << "code " << code << " offset " << dx << "," << dy;
            }
        }
    }
}

// Builds one row as the export writes it. With a one-digit row and ten cells it is 31 bytes long:
// 18 up to and including the opening quote, 10 cells, the closing quote and CR LF. The fixed
// offsets in the tests below depend on this length.
std::string ProblemLine(int row, const std::string& cells) {
    return "\t\tBmapData( " + std::to_string(row) + ",0)=\"" + cells + "\"\r\n";
}

TEST_F(EditorControllerTest, ExportsTheUntouchedBoardUnderTheDefaultName) {
    editor.ExportProblem();

    ASSERT_EQ(window.files.count("Filename"), 1u);
    std::string expected;
    for (int row = 0; row < 10; ++row) expected += ProblemLine(row, "0000000000");
    expected += "\r\n";
    EXPECT_EQ(window.files["Filename"], expected);
    // Ten rows of 31 bytes and the final empty line of two bytes.
    EXPECT_EQ(window.files["Filename"].size(), 312u);

    EXPECT_EQ(window.caption, "Filenameyen");
    ASSERT_EQ(window.messages.size(), 1u);
    const testing::ShownMessage& box = window.messages[0];
    EXPECT_EQ(box.title, "問題ファイル作成完了");
    EXPECT_EQ(box.text,
              "に\r\nFilenameを作成しました。\r\nこれを stages@tessary.example "
              "までメールでお送りください。");
    EXPECT_EQ(box.icon, MessageIcon::None);
    // The box records the window's state while it is open: the output button is off and the
    // caption already names the file. The button comes back only after the box is closed.
    EXPECT_FALSE(box.outputEnabledMeanwhile);
    EXPECT_EQ(box.captionMeanwhile, "Filenameyen");
    EXPECT_TRUE(window.outputEnabled);
}

TEST_F(EditorControllerTest, ExportWritesEachRowInTheStageAlphabet) {
    window.fileName = "stage1";
    Choose(Hole);
    // Holes in columns 0, 1, 5, 8 and 9 and the blue piece in column 4 give the row "3300630033";
    // the untouched columns stay 0. The row reads differently backwards, so a reversed export
    // would fail.
    for (int column : {0, 1, 5, 8, 9}) Paint(column, 3);
    Choose(BluePiece);
    Paint(4, 3);
    // Row 0 holds every offered part in palette order.
    const CellCode parts[] = {Floor,     Target,    Hole,        RedPiece,    GreenPiece,
                              BluePiece, CyanPiece, PurplePiece, YellowPiece, StarPiece};
    for (int column = 0; column < 10; ++column) {
        Choose(parts[column]);
        Paint(column, 0);
    }
    Choose(StarPiece);
    Paint(0, 9);
    const BoardCells painted = editor.EditGrid();

    editor.ExportProblem();

    const std::string& file = window.files["stage1"];
    ASSERT_EQ(file.size(), 312u);
    // Row 3 starts at byte 3 * 31 = 93.
    EXPECT_EQ(file.substr(93, 31), "\t\tBmapData( 3,0)=\"3300630033\"\r\n");
    EXPECT_EQ(file.substr(0, 31), ProblemLine(0, "013456789a"));
    // Byte 297 is 9 * 31 + 18, the first cell of the last row.
    EXPECT_EQ(file[297], 'a');
    EXPECT_EQ(file.substr(279, 31), ProblemLine(9, "a000000000"));
    EXPECT_EQ(file.substr(310), "\r\n");
    EXPECT_EQ(window.caption, "stage1yen");
    EXPECT_EQ(window.messages.at(0).text.substr(0, 5), "に\r\n");
    // Exporting only reads the board.
    EXPECT_EQ(editor.EditGrid(), painted);
}

TEST_F(EditorControllerTest, TwoExportsOfOneBoardGiveTheSameFile) {
    Choose(CyanPiece);
    Paint(2, 6);
    editor.ExportProblem();
    const std::string first = window.files.at("Filename");
    editor.ExportProblem();
    EXPECT_EQ(window.files.at("Filename"), first);
    EXPECT_EQ(window.messages.size(), 2u);
    // The caption is built afresh from the name, so a second export does not add another "yen".
    EXPECT_EQ(window.caption, "Filenameyen");
}

// The button follows the text in the name box at the moment of the call, so each change of the
// name must be followed by an update.
TEST_F(EditorControllerTest, NameBoxEnablesOutputOnlyWhileItHoldsText) {
    window.fileName = "";
    editor.UpdateOutputButton();
    EXPECT_FALSE(window.outputEnabled);
    window.fileName = "x";
    editor.UpdateOutputButton();
    EXPECT_TRUE(window.outputEnabled);
}

TEST_F(EditorControllerTest, AFailedExportSaysWhyAndChangesNothing) {
    const std::pair<WriteFailure, const char*> cases[] = {
        {WriteFailure::NameRefused, "ファイル名に使えない文字"},
        {WriteFailure::NameTooLong, "ファイル名が長すぎます"},
        {WriteFailure::IsDirectory, "同じ名前のフォルダー"},
        {WriteFailure::WriteProtected, "書き込み禁止"},
        {WriteFailure::CannotCreate, "このフォルダーにはファイルを作成できません"},
        {WriteFailure::WriteFailed, "ディスクの空き"},
    };
    // A caption from an earlier good export must survive a failed one.
    window.fileName = "good";
    // Leaves "goodyen" in the caption, which each failure below must keep.
    editor.ExportProblem();
    Choose(PurplePiece);
    Paint(1, 1);
    const BoardCells painted = editor.EditGrid();

    for (const auto& [failure, reason] : cases) {
        // Cleared for each case so that exactly one box, and the right one, can be expected per
        // failure.
        window.messages.clear();
        window.fileName = "bad";
        window.nextFailure = failure;
        editor.ExportProblem();

        ASSERT_EQ(window.messages.size(), 1u);
        const testing::ShownMessage& box = window.messages[0];
        EXPECT_EQ(box.title, "問題ファイルを作成できません");
        EXPECT_EQ(box.icon, MessageIcon::Warning);
        // The box has to name the file as well as the reason, and must not contain the words of
        // the success message.
        EXPECT_NE(box.text.find("「bad」"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(reason), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find("作成しました"), std::string::npos);
        EXPECT_FALSE(box.outputEnabledMeanwhile);
        // The button is off only while the box is open; after a failure it must work again so that
        // another name can be tried.
        EXPECT_TRUE(window.outputEnabled);
        EXPECT_EQ(window.caption, "goodyen");
        EXPECT_EQ(editor.EditGrid(), painted);
        // Uses `count`, since indexing the map would create the missing entry.
        EXPECT_EQ(window.files.count("bad"), 0u);
    }
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

// Each key stands for the part whose character a problem file holds; the keys between choose
// nothing and leave the chosen part, its label and its preview as they were.
TEST_F(EditorControllerTest, PartKeysChooseAsThePaletteDoes) {
    // The last character is the full-width zero, which is a different code point from the ASCII
    // digit and chooses nothing. The star answers to both cases of its letter.
    const std::pair<char32_t, std::optional<CellCode>> keys[] = {
        {U'0', Floor},        {U'1', Target},       {U'2', std::nullopt}, {U'3', Hole},
        {U'4', RedPiece},     {U'5', GreenPiece},   {U'6', BluePiece},    {U'7', CyanPiece},
        {U'8', PurplePiece},  {U'9', YellowPiece},  {U'a', StarPiece},    {U'A', StarPiece},
        {U'b', std::nullopt}, {U' ', std::nullopt}, {U'０', std::nullopt}};
    for (const auto& [key, code] : keys) {
        EXPECT_EQ(PartOfKey(key), code) << static_cast<unsigned>(key);
        // Sets a known part before each key, so that a key without a part can be seen to leave the
        // choice, the label and the preview alone.
        Choose(GreenPiece);
        const std::string label = window.partLabel;
        const Surface preview = editor.PreviewSurface();
        EXPECT_EQ(editor.ChoosePartKey(key), code.has_value());
        if (!code) {
            EXPECT_EQ(editor.PaletteCode(), GreenPiece);
            EXPECT_EQ(window.partLabel, label);
            EXPECT_EQ(editor.PreviewSurface(), preview);
            continue;
        }
        // What the palette press on the same part leaves behind, pixel for pixel.
        const Surface byKey = editor.PreviewSurface();
        const std::string labelByKey = window.partLabel;
        Choose(*code);
        EXPECT_EQ(editor.PaletteCode(), *code);
        EXPECT_EQ(byKey, editor.PreviewSurface()) << static_cast<unsigned>(key);
        EXPECT_EQ(labelByKey, window.partLabel);
        // The palette reads as the part's name, the label's text without its quotes.
        EXPECT_EQ("\" " + window.paletteValue + " \"", window.partLabel);
    }
}

TEST_F(EditorControllerTest, TheCursorPaintsWhereItStandsAndHidesForThePointer) {
    using enum CursorKey;
    // Opening the editor does not show the cursor, yet the board's value already describes the
    // square where it will appear. Spoken positions count from 1, so cell (5,5) reads as column 6,
    // row 6.
    EXPECT_EQ(window.cursorChanges, 0);
    EXPECT_EQ(window.boardValue, "左から 6 列目、上から 6 行目：床");
    editor.ChoosePartKey(U'3');
    // The first key only shows the cursor: nothing is painted on a square not yet seen framed.
    editor.BoardKey(Press);
    EXPECT_EQ(window.cursor, (GridCell{5, 5}));
    EXPECT_EQ(editor.EditGrid().at(5, 5), Floor);
    // Taken after the cursor appeared, so the count isolates the paint, which must refresh the
    // board exactly once.
    const int refreshes = window.boardRefreshes;
    editor.BoardKey(Press);
    EXPECT_EQ(editor.EditGrid().at(5, 5), Hole);
    EXPECT_EQ(window.boardRefreshes, refreshes + 1);
    EXPECT_TRUE(BlockIs(editor.BoardSurface(), 200, 200, 40, kBlack));
    EXPECT_EQ(window.boardValue, "左から 6 列目、上から 6 行目：穴");
    // Cancel paints nothing; the steps stop at the edges.
    for (int i = 0; i < 12; ++i) editor.BoardKey(Left);
    // Twelve steps left from column 5 stop at column 0 and do not wrap round. Hole is still the
    // chosen part, so floor remaining at (0,5) shows that Cancel did not paint.
    editor.BoardKey(Cancel);
    EXPECT_EQ(window.cursor, (GridCell{0, 5}));
    EXPECT_EQ(editor.EditGrid().at(0, 5), Floor);
    EXPECT_EQ(window.boardValue, "左から 1 列目、上から 6 行目：床");
    // A mouse paint under the cursor changes what the board reads as.
    Paint(0, 5);
    EXPECT_EQ(window.boardValue, "左から 1 列目、上から 6 行目：穴");

    // So does a problem file opened over the board.
    BoardCells opened{};
    // The star is put on the cursor's own square, because that is the square whose part the
    // board's value names.
    opened.at(0, 5) = StarPiece;
    // The process number keeps two test runs on one machine apart.
    const std::string path = ::testing::TempDir() + "cursor_stage." + std::to_string(getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string bytes = FormatProblemFile(opened);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    ASSERT_TRUE(editor.OpenProblem(path));
    EXPECT_EQ(window.boardValue, "左から 1 列目、上から 6 行目：星のコマ");
    std::remove(path.c_str());

    editor.PointerOverBoard();
    EXPECT_EQ(window.cursor, std::nullopt);
    // A pointer moving over the board may report itself many times; once the cursor is hidden,
    // further reports must not reach the window.
    const int changes = window.cursorChanges;
    editor.PointerOverBoard();
    EXPECT_EQ(window.cursorChanges, changes);
    editor.BoardKey(Down);
    // The position outlives the hiding. The first key after it only shows the cursor again, so
    // Down leaves it at (0,5) and does not move it to (0,6).
    EXPECT_EQ(window.cursor, (GridCell{0, 5}));
}

}  // namespace
}  // namespace tessary
