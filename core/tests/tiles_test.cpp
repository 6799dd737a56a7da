// Tile offsets of the cell codes, and the masked composition of an effect picture onto a board.
#include "tiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "pixel_assertions.h"

namespace tessary {
namespace {

using testing::SamePixels;

TEST(TileOffset, GivesEachCodesTileOrNone) {
    struct Case {
        CellCode code;
        std::optional<std::int16_t> offset;
    };
    const Case cases[] = {
        {Floor, 0},
        {Target, 40},
        {TargetTrace, 80},
        {Hole, std::nullopt},
        {RedPiece, 120},
        {GreenPiece, 160},
        {BluePiece, 200},
        {CyanPiece, 240},
        {PurplePiece, 280},
        {YellowPiece, 320},
        {StarPiece, 360},
        {11, std::nullopt},
        {-1, std::nullopt},
        {INT16_MIN, std::nullopt},
        {INT16_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileOffset(c.code), c.offset) << "code " << c.code;
    }
}

// A synthetic word in the mask half's coordinates: a bar, a diagonal stroke, and single pixels
// along all four edges of the half, where an off-by-one in the clipping shows first.
bool InWord(int x, int y) {
    const bool bar = x >= 27 && x <= 120 && y >= 55 && y <= 80;
    const bool diagonal = y >= 60 && y <= 150 && x - y >= 48 && x - y <= 52;
    const bool edges = (x == 0 && y % 7 == 0) || (x == kEffectWidth - 1 && y % 5 == 0) ||
                       (y == 0 && x % 3 == 0) || (y == kEffectHalfHeight - 1 && x % 4 == 0);
    return bar || diagonal || edges;
}

// Never black (blue is at least 1), and with many zero bits, so a lost AND or XOR shows.
Rgb32 WordColour(int x, int y) {
    return Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(7 * y),
               static_cast<std::uint8_t>(1 + (x + y) % 255));
}

// An effect picture that keeps the mask-and-image invariant: black mask over coloured image.
Surface EffectPicture() {
    Surface picture(kEffectWidth, kEffectHeight, kWhite);
    picture.FillBox(0, kEffectHalfHeight, kEffectWidth - 1, kEffectHeight - 1, kBlack);
    for (int y = 0; y < kEffectHalfHeight; ++y) {
        for (int x = 0; x < kEffectWidth; ++x) {
            if (!InWord(x, y)) continue;
            picture.setPixel(x, y, kBlack);
            picture.setPixel(x, y + kEffectHalfHeight, WordColour(x, y));
        }
    }
    return picture;
}

// A 400x400 board showing something different at every pixel, none of it black or white.
Surface Board() {
    Surface board(400, 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            board.setPixel(
                x, y,
                Rgb(static_cast<std::uint8_t>(x * 3 + 1), static_cast<std::uint8_t>(y * 5 + 2),
                    static_cast<std::uint8_t>(x ^ y) | 0x10));
        }
    }
    return board;
}

struct Placement {
    const char* name;
    int boardX, boardY, maskX, maskY, width, height;
};

// What the composition must leave: the word's colours where the rectangle, clipped to the mask
// half and the board, meets the word, and the board as it was everywhere else.
Surface Composed(const Surface& board, const Placement& p) {
    Surface result = board;
    for (int y = 0; y < board.height(); ++y) {
        for (int x = 0; x < board.width(); ++x) {
            const long long u = static_cast<long long>(x) - p.boardX;
            const long long v = static_cast<long long>(y) - p.boardY;
            if (u < 0 || v < 0 || u >= p.width || v >= p.height) continue;
            const long long maskX = p.maskX + u, maskY = p.maskY + v;
            if (maskX < 0 || maskY < 0 || maskX >= kEffectWidth || maskY >= kEffectHalfHeight) {
                continue;
            }
            const int mx = static_cast<int>(maskX), my = static_cast<int>(maskY);
            if (InWord(mx, my)) result.setPixel(x, y, WordColour(mx, my));
        }
    }
    return result;
}

class ComposeMaskedTest : public ::testing::Test {
protected:
    const Surface picture_ = EffectPicture();
    const Surface board_ = Board();
};

TEST_F(ComposeMaskedTest, WholeHalfShowsTheWordExactlyAndLeavesEveryOtherPixel) {
    Surface board = board_;
    ComposeMasked(board, 50, 100, picture_, 0, 0, kEffectWidth, kEffectHalfHeight);
    EXPECT_TRUE(SamePixels(board, Composed(board_, {"whole half", 50, 100, 0, 0, 300, 200})));
    EXPECT_EQ(board.pixel(50 + 27, 100 + 55), WordColour(27, 55));
    EXPECT_EQ(board.pixel(50 + 26, 100 + 55), board_.pixel(50 + 26, 100 + 55));
}

TEST_F(ComposeMaskedTest, ClipsToTheMaskHalfAndToTheBoard) {
    const Placement cases[] = {
        {"inside", 60, 110, 10, 10, 120, 90},
        {"the wipe's column beyond the picture", 350, 100, 300, 0, 1, 200},
        {"the picture's last column", 349, 100, 299, 0, 1, 200},
        {"running into the image half", 50, 280, 0, 180, 300, 40},
        {"the half's last row", 50, 299, 0, 199, 300, 1},
        {"wholly in the image half", 50, 100, 0, 200, 300, 200},
        {"running off the picture's right", 320, 100, 290, 0, 30, 200},
        {"mask origin negative", 40, 90, -10, -10, 40, 40},
        {"running off the board's right and bottom", 380, 390, 0, 0, 300, 200},
        {"board origin negative", -20, -30, 0, 0, 300, 200},
        {"wholly off the board", 400, 0, 0, 0, 300, 200},
        {"negative size", 50, 100, 0, 0, -300, 200},
        {"far values do not overflow", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {"far size does not overflow", 0, 0, 0, 0, INT_MAX, INT_MAX},
    };
    for (const Placement& p : cases) {
        SCOPED_TRACE(p.name);
        Surface board = board_;
        ComposeMasked(board, p.boardX, p.boardY, picture_, p.maskX, p.maskY, p.width, p.height);
        EXPECT_TRUE(SamePixels(board, Composed(board_, p)));
    }
}

TEST_F(ComposeMaskedTest, ComposingTwiceEqualsOnce) {
    const Placement cases[] = {
        {"whole half", 50, 100, 0, 0, 300, 200},
        {"one column", 77, 100, 27, 0, 1, 200},
        {"one block", 130, 180, 80, 80, 10, 10},
        {"clipped at the board", 380, 380, 0, 0, 300, 200},
    };
    for (const Placement& p : cases) {
        SCOPED_TRACE(p.name);
        Surface once = board_;
        ComposeMasked(once, p.boardX, p.boardY, picture_, p.maskX, p.maskY, p.width, p.height);
        Surface twice = once;
        ComposeMasked(twice, p.boardX, p.boardY, picture_, p.maskX, p.maskY, p.width, p.height);
        EXPECT_TRUE(SamePixels(twice, once));
    }
}

TEST_F(ComposeMaskedTest, RectangleOutsideTheWordLeavesTheBoardUnchanged) {
    for (int y = 20; y < 50; ++y) {
        for (int x = 200; x < 260; ++x)
            ASSERT_FALSE(InWord(x, y)) << "fixture at " << x << "," << y;
    }
    Surface board = board_;
    ComposeMasked(board, 250, 120, picture_, 200, 20, 60, 30);
    EXPECT_TRUE(SamePixels(board, board_));
}

TEST_F(ComposeMaskedTest, ColumnsOrBlocksInAnyOrderBuildTheWholeWord) {
    Surface whole = board_;
    ComposeMasked(whole, 50, 100, picture_, 0, 0, kEffectWidth, kEffectHalfHeight);

    // Seven passes over every sixth column; the last pass repeats columns and adds x = 300.
    Surface wiped = board_;
    for (int pass = 0; pass <= 6; ++pass) {
        for (int d = 0; d < kEffectWidth; d += 6) {
            ComposeMasked(wiped, 50 + d + pass, 100, picture_, d + pass, 0, 1, kEffectHalfHeight);
        }
    }
    EXPECT_TRUE(SamePixels(wiped, whole));

    // Four passes of 10x10 blocks on a lattice of 20.
    Surface mosaic = board_;
    for (int offset : {0, 10, 20, 30}) {
        const int dx = offset % 20, dy = offset / 20 * 10;
        for (int d = 0; d < kEffectWidth; d += 20) {
            for (int e = 0; e < kEffectHalfHeight; e += 20) {
                ComposeMasked(mosaic, 50 + d + dx, 100 + e + dy, picture_, d + dx, e + dy, 10, 10);
            }
        }
    }
    EXPECT_TRUE(SamePixels(mosaic, whole));
}

TEST_F(ComposeMaskedTest, PictureWithoutAnImageHalfComposesNothing) {
    // A picture that failed to load, or one cut short, has nothing for the XOR to read.
    const Surface pictures[] = {Surface(), Surface(kEffectWidth, kEffectHalfHeight, kBlack)};
    for (const Surface& picture : pictures) {
        Surface board = board_;
        ComposeMasked(board, 50, 100, picture, 0, 0, kEffectWidth, kEffectHalfHeight);
        EXPECT_TRUE(SamePixels(board, board_));
    }
}

}  // namespace
}  // namespace tessary
