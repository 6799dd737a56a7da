// Surfaces: the four raster operations, clipping of transfers, inversion, boxes and outlines.
#include "surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "pixel_assertions.h"

namespace tessary {
namespace {

using testing::SamePixels;

// Selects the three colour bytes and leaves out the top byte, so an XOR with it, or with a source
// masked by it, changes colour while the destination's top byte stays as it was.
constexpr Rgb32 kColourBits = 0x00ffffffu;

// A surface whose every pixel differs from every other one and from black and white, so a
// pixel taken from the wrong place or combined wrongly always shows.
Surface Patterned(int width, int height, std::uint8_t salt) {
    // At the sizes used here neither cast wraps: the widest pattern has x up to 7, giving red 122,
    // and the tallest has y up to 5, giving green 150. Red therefore identifies the column and
    // green the row, while the salt in blue tells a source pattern from a destination pattern.
    Surface surface(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            surface.setPixel(x, y,
                             Rgb(static_cast<std::uint8_t>(17 * x + 3),
                                 static_cast<std::uint8_t>(29 * y + 5), salt));
        }
    }
    return surface;
}

// Takes the pixels row by row: with width 2, index 2 lands at (0, 1). The vector must hold at
// least width * height entries, because the indexing is unchecked.
Surface FromPixels(int width, int height, const std::vector<Rgb32>& pixels) {
    Surface surface(width, height);
    for (int i = 0; i < width * height; ++i) surface.setPixel(i % width, i / width, pixels[i]);
    return surface;
}

TEST(RasterOps, CombineTheColourBitsAndKeepTheTopByte) {
    const Surface dest = FromPixels(2, 2, {0xff123456, 0xffff00f0, kBlack, kWhite});
    const Surface source = FromPixels(2, 2, {0xfff00fff, 0xff0ff00f, kWhite, 0xff808080});
    struct Case {
        RasterOp op;
        std::vector<Rgb32> expected;
    };
    // Worked for the first pixel, 0xff123456 with source 0xfff00fff: And gives 12&f0=10, 34&0f=04,
    // 56&ff=56; Xor gives 12^f0=e2, 34^0f=3b, 56^ff=a9. The top byte stays ff under Xor only if
    // the source's top byte is left out, since ff^ff would be 00. The Invert row follows from the
    // destination alone.
    const Case cases[] = {
        {RasterOp::Copy, {0xfff00fff, 0xff0ff00f, kWhite, 0xff808080}},
        {RasterOp::And, {0xff100456, 0xff0f0000, kBlack, 0xff808080}},
        {RasterOp::Xor, {0xffe23ba9, 0xfff0f0ff, kWhite, 0xff7f7f7f}},
        {RasterOp::Invert, {0xffedcba9, 0xff00ff0f, kWhite, kBlack}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        // The transfer changes its destination in place, so each operation starts from a new copy.
        Surface result = dest;
        BlockTransfer(result, 0, 0, 2, 2, source, 0, 0, c.op);
        EXPECT_TRUE(SamePixels(result, FromPixels(2, 2, c.expected)));
    }
}

// What a transfer must do to one destination pixel, written pixel by pixel as the oracle for the
// row loops: inside the rectangle and with its source pixel inside the source, or unchanged.
Surface Expected(const Surface& dest, int destX, int destY, int width, int height,
                 const Surface& source, int sourceX, int sourceY, RasterOp op) {
    Surface result = dest;
    for (int y = 0; y < dest.height(); ++y) {
        for (int x = 0; x < dest.width(); ++x) {
            // Widened before subtracting: with destX at INT_MIN, x - destX is at least 2147483648,
            // one more than an int can hold.
            const long long u = static_cast<long long>(x) - destX;
            const long long v = static_cast<long long>(y) - destY;
            // A zero or negative size needs no case of its own, since a u or v that is not
            // negative is already at or past it.
            if (u < 0 || v < 0 || u >= width || v >= height) continue;
            const Rgb32 d = dest.pixel(x, y);
            // Invert is settled before the source is looked at, so the source's bounds do not clip
            // it: "wholly outside the source" still flips a 4x3 block.
            if (op == RasterOp::Invert) {
                result.setPixel(x, y, d ^ kColourBits);
                continue;
            }
            const long long sx = sourceX + u, sy = sourceY + v;
            // For "source origin negative" the rectangle starts at (2, 2) and reads from (-1, -2),
            // so only source row 0, columns 0 to 2, is reached. It lands on row 4, columns 3 to 5,
            // and the rest of the rectangle stays unchanged.
            if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height()) continue;
            const Rgb32 s = source.pixel(static_cast<int>(sx), static_cast<int>(sy));
            switch (op) {
                case RasterOp::Copy:
                    result.setPixel(x, y, s);
                    break;
                case RasterOp::And:
                    result.setPixel(x, y, d & s);
                    break;
                case RasterOp::Xor:
                    // Masking the source keeps d's top byte; two opaque pixels would otherwise
                    // cancel it to zero.
                    result.setPixel(x, y, d ^ (s & kColourBits));
                    break;
                case RasterOp::Invert:
                    break;
            }
        }
    }
    return result;
}

TEST(BlockTransfer, ClipsToBothSurfacesAtEveryEdge) {
    // A 7x6 destination and a 4x3 source: sizes exactly as allocated, so a sanitizer build
    // catches any read or write beyond either.
    const Surface dest = Patterned(7, 6, 0x40);
    const Surface source = Patterned(4, 3, 0xc0);
    struct Case {
        const char* name;
        int destX, destY, width, height, sourceX, sourceY;
    };
    // "Clipped by both surfaces at once" leaves columns 0 to 3 of rows 4 and 5: the destination
    // cuts the left and bottom, the source's width of 4 cuts the right. In the far cases a sum
    // such as INT_MAX - 1 + INT_MAX would not fit an int. "Far source" copies nothing, yet its
    // Invert flips the whole destination.
    const Case cases[] = {
        {"inside both", 2, 1, 3, 2, 1, 1},
        {"one column", 6, 0, 1, 6, 3, 0},
        {"clipped to one column", -3, 1, 4, 3, 0, 0},
        {"whole source", 3, 3, 4, 3, 0, 0},
        {"past the left edge", -2, 1, 4, 3, 0, 0},
        {"past the right edge", 5, 1, 4, 3, 0, 0},
        {"past the top edge", 1, -2, 4, 3, 0, 0},
        {"past the bottom edge", 1, 4, 4, 3, 0, 0},
        {"source origin negative", 2, 2, 4, 3, -1, -2},
        {"beyond the source's right and bottom", 0, 0, 7, 6, 2, 1},
        {"clipped by both surfaces at once", -1, 4, 6, 5, -1, 1},
        {"larger than both", -3, -3, 20, 20, -1, -1},
        {"wholly right of the destination", 7, 0, 4, 3, 0, 0},
        {"wholly left of the destination", -4, 0, 4, 3, 0, 0},
        {"wholly below the destination", 0, 6, 4, 3, 0, 0},
        {"wholly outside the source", 0, 0, 4, 3, 4, 0},
        {"zero width", 1, 1, 0, 3, 0, 0},
        {"negative width", 1, 1, -3, 3, 0, 0},
        {"negative height", 1, 1, 3, -1, 0, 0},
        {"far positions do not overflow", INT_MAX - 1, 0, INT_MAX, 3, 0, 0},
        {"far negative positions do not overflow", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
        {"far source does not overflow", 0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        for (RasterOp op : {RasterOp::Copy, RasterOp::And, RasterOp::Xor, RasterOp::Invert}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", op " << static_cast<int>(op));
            Surface result = dest;
            BlockTransfer(result, c.destX, c.destY, c.width, c.height, source, c.sourceX, c.sourceY,
                          op);
            EXPECT_TRUE(SamePixels(result, Expected(dest, c.destX, c.destY, c.width, c.height,
                                                    source, c.sourceX, c.sourceY, op)));
        }
    }
}

// Invert is left out because it reads no source pixel, so overlap cannot affect it.
TEST(BlockTransfer, WithinOneSurfaceReadsEverySourcePixelBeforeWritingOverIt) {
    struct Case {
        const char* name;
        int destX, destY, sourceX, sourceY;
    };
    // Each direction defeats a different fixed copying order. For "right in the same rows", going
    // left to right writes column 3 from column 1, then needs the old column 3 for column 5. For
    // "straight down", going top to bottom overwrites row 2 before row 4 reads it. Every 5x4 block
    // lies wholly inside the 8x6 surface, so clipping plays no part.
    const Case cases[] = {
        {"down and right", 2, 1, 1, 0},         {"up and left", 0, 0, 2, 1},
        {"right in the same rows", 3, 1, 1, 1}, {"left in the same rows", 0, 1, 2, 1},
        {"straight down", 1, 2, 1, 0},          {"straight up", 1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        for (RasterOp op : {RasterOp::Copy, RasterOp::And, RasterOp::Xor}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", op " << static_cast<int>(op));
            Surface surface = Patterned(8, 6, 0x5a);
            // The untouched copy serves the oracle as both destination and source, which defines
            // the right result as if the source had been copied aside first.
            const Surface before = surface;
            BlockTransfer(surface, c.destX, c.destY, 5, 4, surface, c.sourceX, c.sourceY, op);
            EXPECT_TRUE(SamePixels(surface, Expected(before, c.destX, c.destY, 5, 4, before,
                                                     c.sourceX, c.sourceY, op)));
        }
    }
}

TEST(InvertRect, FlipsOnlyTheColourBitsInsideAndTwiceRestores) {
    const Surface before = Patterned(6, 5, 0x33);
    Surface surface = before;
    InvertRect(surface, 1, 2, 3, 10);  // runs off the bottom edge
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Columns 1 to 3 come from x = 1 and width 3. Rows need only a lower bound, because
            // the surface ends at row 4, before the rectangle's last row, 11.
            const bool inside = x >= 1 && x <= 3 && y >= 2;
            EXPECT_EQ(surface.pixel(x, y),
                      inside ? before.pixel(x, y) ^ kColourBits : before.pixel(x, y))
                << x << "," << y;
        }
    }
    // XOR with the same mask cancels itself, provided both calls clip to the same pixels.
    InvertRect(surface, 1, 2, 3, 10);
    EXPECT_TRUE(SamePixels(surface, before));

    Surface whole = before;
    // Starts outside the top left corner and ends past the bottom right, so clipping has to act on
    // all four sides.
    InvertRect(whole, -5, -5, 100, 100);
    InvertRect(whole, -5, -5, 100, 100);
    EXPECT_TRUE(SamePixels(whole, before));
}

// The pixels a box from (x1, y1) to (x2, y2) covers, corners included, in either order.
bool InBox(int x, int y, int x1, int y1, int x2, int y2) {
    return x >= std::min(x1, x2) && x <= std::max(x1, x2) && y >= std::min(y1, y2) &&
           y <= std::max(y1, y2);
}
// The InBox test keeps the sides from running on past the corners as endless lines. A box from (1,
// 1) to (4, 3) leaves just (2, 2) and (3, 2) off its outline; a box one or two pixels thick has no
// interior, so its outline equals its fill.
bool OnOutline(int x, int y, int x1, int y1, int x2, int y2) {
    return InBox(x, y, x1, y1, x2, y2) && (x == x1 || x == x2 || y == y1 || y == y2);
}

TEST(Boxes, FillAndOutlineIncludeBothCornersInEitherOrderClipped) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
    };
    // A side beyond the surface is not drawn along the surface's edge instead: "past the top left"
    // shows only its right and bottom sides, at x = 2 and y = 2. "Around the surface" and the far
    // corners fill everything but outline nothing. The far box is also wider than an int can
    // count.
    const Case cases[] = {
        {"corners in order", 1, 1, 4, 3},
        {"corners reversed", 4, 3, 1, 1},
        {"corners crossed", 4, 1, 1, 3},
        {"one pixel", 2, 2, 2, 2},
        {"one row", 1, 2, 5, 2},
        {"one column", 3, 4, 3, 0},
        {"two by two, reversed", 3, 3, 2, 2},
        {"the whole surface", 0, 0, 6, 4},
        {"past the top left", -2, -2, 2, 2},
        {"past the bottom right", 4, 3, 9, 8},
        {"around the surface", -1, -1, 7, 5},
        {"wholly outside", 8, 0, 10, 4},
        {"far corners do not overflow", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    // Its blue is 0 while the pattern's is 0x77, so an inked pixel can never pass for an untouched
    // one.
    const Rgb32 ink = Rgb(200, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Surface before = Patterned(7, 5, 0x77);
        Surface filled = before;
        filled.FillBox(c.x1, c.y1, c.x2, c.y2, ink);
        Surface outlined = before;
        outlined.OutlineBox(c.x1, c.y1, c.x2, c.y2, ink);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                const Rgb32 was = before.pixel(x, y);
                EXPECT_EQ(filled.pixel(x, y), InBox(x, y, c.x1, c.y1, c.x2, c.y2) ? ink : was)
                    << "fill at " << x << "," << y;
                EXPECT_EQ(outlined.pixel(x, y), OnOutline(x, y, c.x1, c.y1, c.x2, c.y2) ? ink : was)
                    << "outline at " << x << "," << y;
            }
        }
    }
}

TEST(Surface, MadeAndClearedInOneOpaqueColour) {
    // The constructor is given a colour with a zero top byte, and the pixel must still equal the
    // one Rgb builds.
    EXPECT_EQ(Surface(1, 1, 0x00123456).pixel(0, 0), Rgb(0x12, 0x34, 0x56));
    Surface surface(3, 2, Rgb(1, 2, 3));
    EXPECT_EQ(surface.width(), 3);
    EXPECT_EQ(surface.height(), 2);
    EXPECT_TRUE(SamePixels(surface, FromPixels(3, 2, std::vector<Rgb32>(6, Rgb(1, 2, 3)))));

    // A colour without the top byte still lands as an opaque pixel, as the display expects.
    surface.Clear(0x00102030);
    EXPECT_TRUE(
        SamePixels(surface, FromPixels(3, 2, std::vector<Rgb32>(6, Rgb(0x10, 0x20, 0x30)))));
    // Equal corners cover exactly one pixel, and an all-zero colour must come out as kBlack, so
    // FillBox is held to the same opaque rule as Clear.
    surface.FillBox(0, 0, 0, 0, 0x00000000);
    EXPECT_EQ(surface.pixel(0, 0), kBlack);

    // A negative width yields an empty surface that reports width 0, not -4.
    const Surface none(-4, 5);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.width(), 0);
    Surface target(2, 2);
    // With an empty source, clipping leaves nothing to copy, so the target must still match a
    // newly made 2x2 surface.
    BlockTransfer(target, 0, 0, 2, 2, none, 0, 0, RasterOp::Copy);
    EXPECT_TRUE(SamePixels(target, Surface(2, 2)));
}

}  // namespace
}  // namespace tessary
