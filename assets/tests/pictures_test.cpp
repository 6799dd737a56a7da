// The embedded pictures themselves: sizes, the mask-and-image invariant, where the words lie,
// the plain tiles, the described colours, and that the embedded bytes are the committed files.
#include "pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "tiles.h"

namespace tessary {
namespace {

// The two greys are each other's inverse, 255 - 123 = 132, so inverting the dither merely swaps
// them.
constexpr Rgb32 kDitherDark = Rgb(123, 123, 123);
constexpr Rgb32 kDitherLight = Rgb(132, 132, 132);

// Tile n starts at atlas column n * kTileSize, so pixel 5 of tile 13 lies in column 525. Both x
// and y must stay within 0 to 39; a larger x would read the neighbouring tile.
Rgb32 TilePixel(int tile, int x, int y) {
    return BuiltInPictures().TileAtlas.pixel(tile * kTileSize + x, y);
}

// The match is exact, with no tolerance, because the tests below use it to tell background from
// shape.
bool IsDitherGrey(Rgb32 pixel) { return pixel == kDitherDark || pixel == kDitherLight; }

// The tolerance applies to each channel separately and includes its ends: 49 with tolerance 12
// accepts 37 to 61.
bool Near(Rgb32 pixel, int red, int green, int blue, int tolerance) {
    return std::abs(RedOf(pixel) - red) <= tolerance &&
           std::abs(GreenOf(pixel) - green) <= tolerance &&
           std::abs(BlueOf(pixel) - blue) <= tolerance;
}

std::string Describe(Rgb32 pixel) {
    return "RGB(" + std::to_string(RedOf(pixel)) + "," + std::to_string(GreenOf(pixel)) + "," +
           std::to_string(BlueOf(pixel)) + ")";
}

TEST(EmbeddedPictures, HaveTheirSizes) {
    const Pictures& pictures = BuiltInPictures();
    struct Case {
        const char* name;
        const Surface& surface;
        int width;
        int height;
    } cases[] = {{"TileAtlas", pictures.TileAtlas, 600, 40},
                 {"GDpic", pictures.GDpic, 300, 400},
                 {"BADpic", pictures.BADpic, 300, 400}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.surface.width(), c.width) << c.name;
        EXPECT_EQ(c.surface.height(), c.height) << c.name;
    }
}

// The surfaces are the decoded PNG pixels exactly, rows and all, as opaque RGB32.
TEST(EmbeddedPictures, SurfacesHoldTheDecodedPixels) {
    // This call also registers the resources, so it must come before the direct reads by path in
    // the loop.
    const Pictures& pictures = BuiltInPictures();
    // The atlas is also decoded on its own, for the editor.
    const std::pair<const char*, const Surface*> cases[] = {
        {kTileAtlasResource, &pictures.TileAtlas},
        {kTileAtlasResource, &BuiltInTileAtlas()},
        {kGoodResource, &pictures.GDpic},
        {kOutResource, &pictures.BADpic}};
    for (const auto& [resource, surface] : cases) {
        const QImage image(QString::fromLatin1(resource));
        ASSERT_FALSE(image.isNull()) << resource;
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // For an indexed image, pixel() looks the colour up in the palette. The alpha byte
                // is forced to opaque because the surfaces hold RGB32 pixels, whose top byte is
                // 0xff.
                if (surface->pixel(x, y) != (image.pixel(x, y) | 0xff000000u)) ++wrong;
            }
        }
        // Mismatches are counted and reported once per picture, since an effect picture alone has
        // 120000 pixels.
        EXPECT_EQ(wrong, 0) << resource;
    }
}

TEST(EmbeddedPictures, AreTheCommittedFilesByteForByte) {
    for (const char* name : {"tiles.png", "good.png", "out.png", "icon16.png", "icon32.png"}) {
        QFile embedded(QStringLiteral(":/tessary/") + QString::fromLatin1(name));
        // The directory macro must expand to a string literal, as it is joined to the slash at
        // compile time.
        QFile committed(QStringLiteral(TESSARY_PICTURES_DIR "/") + QString::fromLatin1(name));
        ASSERT_TRUE(embedded.open(QIODevice::ReadOnly)) << name;
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly)) << name;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both files.
        EXPECT_TRUE(embedded.readAll() == committed.readAll()) << name;
    }
}

TEST(EmbeddedPictures, ArePalettePictures) {
    struct Case {
        const char* resource;
        int colours;
    } cases[] = {{kTileAtlasResource, 256},
                 {kGoodResource, 256},
                 {kOutResource, 256},
                 {kIcon16Resource, 16},
                 {kIcon32Resource, 16}};
    // The colour counts are upper limits on the palette, not exact sizes. The lower limit of two
    // rules out a picture with a single palette entry.
    for (const Case& c : cases) {
        const QImage image(QString::fromLatin1(c.resource));
        EXPECT_EQ(image.format(), QImage::Format_Indexed8) << c.resource;
        EXPECT_GE(image.colorCount(), 2) << c.resource;
        EXPECT_LE(image.colorCount(), c.colours) << c.resource;
    }
}

// A picture that is missing or not of the expected size never reaches the drawing code: the
// caller's stand-in does, so a broken build draws plainly instead of reading out of bounds.
TEST(LoadPicture, GivesTheFallbackForAMissingOrMisfitPicture) {
    const Surface fallback(4, 3, Rgb(1, 2, 3));
    struct Case {
        const char* resource;
        int width;
        int height;
        bool decoded;
    } cases[] = {{":/tessary/no-such-picture.png", 4, 3, false},
                 {kIcon16Resource, 600, 40, false},
                 {kIcon16Resource, 16, 17, false},
                 {kIcon16Resource, 16, 16, true}};
    for (const Case& c : cases) {
        const Surface loaded = LoadPicture(c.resource, c.width, c.height, fallback);
        if (c.decoded) {
            EXPECT_EQ(loaded.width(), c.width) << c.resource;
            EXPECT_EQ(loaded.height(), c.height) << c.resource;
        } else {
            EXPECT_TRUE(loaded == fallback) << c.resource << " as " << c.width << "x" << c.height;
        }
    }
}

TEST(WindowIcon, OffersSixteenAndThirtyTwo) {
    const QIcon icon = WindowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    // Making a pixmap needs a running QGuiApplication, so this test depends on the test program
    // having created one.
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
}

// --- the effect pictures -------------------------------------------------------------------

struct Word {
    const char* name;
    // Refers to one of the surfaces held by BuiltInPictures, which outlive every test, so a Word
    // can be returned by value.
    const Surface& picture;
    // These repeat kGoodBox and kOutBox from the generator as plain numbers, so moving a word
    // there means changing them here too. GOOD spans 273 - 27 + 1 = 247 columns and 147 - 55 + 1 =
    // 93 rows.
    int left, top, right, bottom;  // in the mask half, corners included
    // Compared with the number of black mask pixels, with a margin of about 15 percent either way.
    int describedBlackPixels;
};

// Runs each test once per word: parameter 0 is GOOD and any other value is OUT. The pictures are
// fetched inside word(), when a test runs, rather than when the tests are registered.
class EffectPicture : public ::testing::TestWithParam<int> {
protected:
    Word word() const {
        const Pictures& pictures = BuiltInPictures();
        return GetParam() == 0 ? Word{"GOOD", pictures.GDpic, 27, 55, 273, 147, 10243}
                               : Word{"OUT", pictures.BADpic, 35, 59, 257, 132, 5850};
    }
};

// Mask black exactly where the image is not black, white exactly where it is, nothing else:
// the composition relies on it pixel by pixel.
TEST_P(EffectPicture, MaskIsBlackExactlyWhereTheImageIsNot) {
    const Word w = word();
    int wrong = 0;
    int otherColour = 0;
    for (int y = 0; y < kEffectHalfHeight; ++y) {
        for (int x = 0; x < kEffectWidth; ++x) {
            const Rgb32 mask = w.picture.pixel(x, y);
            const Rgb32 image = w.picture.pixel(x, y + kEffectHalfHeight);
            // Counted separately because the comparison below would accept a grey mask pixel over
            // a black image pixel: neither side of it would be true.
            if (mask != kBlack && mask != kWhite) ++otherColour;
            // A pixel is wrong when both halves are black or when neither is. This is why the
            // generator refuses to paint a word pixel in pure black.
            if ((mask == kBlack) != (image != kBlack)) ++wrong;
        }
    }
    EXPECT_EQ(otherColour, 0) << w.name;
    EXPECT_EQ(wrong, 0) << w.name;
}

TEST_P(EffectPicture, WordFillsItsBoxAndNothingOutside) {
    const Word w = word();
    // The extent starts inside out, so a mask without a black pixel keeps right and bottom at -1
    // and fails the checks below.
    int left = kEffectWidth, top = kEffectHalfHeight, right = -1, bottom = -1, black = 0;
    for (int y = 0; y < kEffectHalfHeight; ++y) {
        for (int x = 0; x < kEffectWidth; ++x) {
            if (w.picture.pixel(x, y) != kBlack) continue;
            ++black;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(left, w.left) << w.name;
    EXPECT_EQ(top, w.top) << w.name;
    EXPECT_EQ(right, w.right) << w.name;
    EXPECT_EQ(bottom, w.bottom) << w.name;
    // The letters' weight: far from the described count means a thin, broken or blotted word.
    EXPECT_GT(black, w.describedBlackPixels * 85 / 100) << w.name;
    // The integer division truncates: GOOD needs more than 8706 and fewer than 11779 black pixels,
    // OUT more than 4972 and fewer than 6727.
    EXPECT_LT(black, w.describedBlackPixels * 115 / 100) << w.name;
}

// The names must follow the order in word(), or a failure would be reported under the other word.
INSTANTIATE_TEST_SUITE_P(BothWords, EffectPicture, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "GOOD" : "OUT"; });

TEST(EffectPictureColours, WordsAreInTheirDescribedTones) {
    const Pictures& pictures = BuiltInPictures();
    auto colours = [](const Surface& picture) {
        std::set<Rgb32> found;
        // Starts at the image half, so the mask's black and white do not enter the set.
        for (int y = kEffectHalfHeight; y < kEffectHeight; ++y) {
            for (int x = 0; x < kEffectWidth; ++x) found.insert(picture.pixel(x, y));
        }
        return found;
    };
    // The tones are matched exactly and one pixel of each is enough. They are the values DrawGood
    // and DrawOut paint with, so a change of palette there must be repeated here.
    const std::set<Rgb32> good = colours(pictures.GDpic);
    EXPECT_TRUE(good.count(Rgb(255, 222, 181))) << "the peach rim";
    EXPECT_TRUE(good.count(Rgb(206, 181, 148))) << "the lit tan band";
    EXPECT_TRUE(good.count(Rgb(198, 173, 140))) << "the shaded tan band";
    const std::set<Rgb32> out = colours(pictures.BADpic);
    EXPECT_TRUE(out.count(Rgb(66, 132, 239))) << "the bright blue";
    EXPECT_TRUE(out.count(Rgb(49, 90, 165))) << "the darker blue";
    EXPECT_TRUE(out.count(Rgb(41, 74, 140))) << "the darkest blue";
}

// --- the tiles -----------------------------------------------------------------------------

TEST(Tiles, WhiteTileIsWhiteEverywhere) {
    int other = 0;
    for (int y = 0; y < kTileSize; ++y) {
        // Each comparison adds 0 or 1, so the sum is the number of pixels that are not white.
        for (int x = 0; x < kTileSize; ++x) other += TilePixel(13, x, y) != kWhite;
    }
    EXPECT_EQ(other, 0);
}

TEST(Tiles, PlainTileIsTheTwoGreyDither) {
    int wrong = 0;
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x) {
            const Rgb32 pixel = TilePixel(10, x, y);
            if (!IsDitherGrey(pixel)) ++wrong;
            // With only two greys allowed, differing from the left and upper neighbours forces a
            // strict checkerboard. Either grey may come first, and the first column and row have
            // no neighbour to compare with.
            if (x > 0 && pixel == TilePixel(10, x - 1, y)) ++wrong;  // alternates along rows
            if (y > 0 && pixel == TilePixel(10, x, y - 1)) ++wrong;  // and down columns
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The Target key's described pixels: black key, the bow's hole open, the key nowhere else.
TEST(Tiles, TargetKeyHasItsDescribedShape) {
    // Both corners belong to the box, so the hole from 29,19 to 31,21 is 3 x 3 pixels.
    auto inside = [](int x, int y, int left, int top, int right, int bottom) {
        return x >= left && x <= right && y >= top && y <= bottom;
    };
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x) {
            const bool black = TilePixel(1, x, y) == kBlack;
            // The bow's box includes the hole and perhaps pixels outside its rounded outline, so
            // it only limits where black may appear. Which of its pixels must be black is settled
            // by the sample points at the end.
            const bool bow = inside(x, y, 25, 15, 34, 25);
            const bool hole = inside(x, y, 29, 19, 31, 21);
            // The shaft ends in column 24, directly against the bow's first column, and the bit
            // hangs from the shaft's lower edge, starting at row 22.
            const bool shaft = inside(x, y, 5, 19, 24, 21);
            const bool bit = inside(x, y, 9, 22, 11, 25);
            if (hole) {
                EXPECT_FALSE(black) << "hole at " << x << "," << y;
            }
            if (shaft || bit) {
                EXPECT_TRUE(black) << "shaft or bit at " << x << "," << y;
            }
            if (!bow && !shaft && !bit) {
                EXPECT_FALSE(black) << "stray at " << x << "," << y;
            }
        }
    }
    // The bow's sides, each through its middle.
    for (auto [x, y] : {std::pair{25, 20}, {34, 20}, {30, 15}, {30, 25}, {28, 20}, {32, 18}}) {
        // The first four points lie on the outer edges of the bow's box. The last two touch the
        // hole, 28,20 at its left side and 32,18 diagonally at its upper right corner, so a hole
        // that is too large fails as well.
        EXPECT_EQ(TilePixel(1, x, y), kBlack) << "bow at " << x << "," << y;
    }
}

TEST(Tiles, FloorHasItsFrameLinesAndSpeckledPanel) {
    int frame = 0;
    int interior = 0;
    std::set<Rgb32> speckle;
    for (int i = 0; i < kTileSize; ++i) {
        for (int ring = 0; ring < 3; ++ring) {
            // Ring 0 is the outermost line. The opposite side mirrors it, so rings 0, 1 and 2 end
            // at 39, 38 and 37.
            const int far = kTileSize - 1 - ring;
            // Inner rings are shorter: ring 2 runs from 2 to 37, and positions beyond that belong
            // to the rings around it.
            const bool onRing = i >= ring && i <= far;
            if (!onRing) continue;
            for (Rgb32 pixel : {TilePixel(0, i, ring), TilePixel(0, i, far), TilePixel(0, ring, i),
                                TilePixel(0, far, i)}) {
                // From the outside in, the frame is darker than the panel's lowest grey of 107,
                // then light at 177 to 201, then dark at 37 to 61.
                const bool ok = ring == 0   ? RedOf(pixel) < 107
                                : ring == 1 ? Near(pixel, 189, 189, 189, 12)
                                            : Near(pixel, 49, 49, 49, 12);
                // A corner is visited from two sides and may count twice, which does no harm
                // because only a count of zero passes.
                frame += !ok;
            }
        }
    }
    // The panel is what the three rings leave, columns and rows 3 to 36.
    for (int y = 3; y < kTileSize - 3; ++y) {
        for (int x = 3; x < kTileSize - 3; ++x) {
            const Rgb32 pixel = TilePixel(0, x, y);
            // Equal channels are required here, which lets the next test judge the panel by its
            // red channel alone.
            const bool grey = RedOf(pixel) == GreenOf(pixel) && GreenOf(pixel) == BlueOf(pixel);
            interior += !(grey && RedOf(pixel) >= 107 && RedOf(pixel) <= 148);
            speckle.insert(pixel);
        }
    }
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(interior, 0);
    EXPECT_GE(speckle.size(), 4u) << "a speckle, not a flat fill";
}

// The game marks a reachable floor square by inverting it. A panel whose greys average 128
// inverts to itself and the mark would all but vanish; the floor must invert to a square
// that looks clearly different.
TEST(Tiles, InvertedFloorLooksDifferentFromFloor) {
    long sum = 0;
    int count = 0;
    for (int y = 3; y < kTileSize - 3; ++y) {
        for (int x = 3; x < kTileSize - 3; ++x) {
            sum += RedOf(TilePixel(0, x, y));
            ++count;
        }
    }
    const double mean = static_cast<double>(sum) / count;
    const double invertedMean = 255 - mean;
    // The difference is |2 * mean - 255|, so the mean must be at most 121.5 or at least 133.5. The
    // plain dither, with its mean of 127.5, would give 0.
    EXPECT_GE(std::abs(mean - invertedMean), 12.0) << "panel mean " << mean;
}

// Shapes stand on the dithered background, carry their described colours, and are lit from the
// upper right: along a row through the shape, its right-hand edge is brighter than its left.
TEST(Tiles, PiecesHaveTheirColoursOnTheGreyAndAreLitFromTheRight) {
    // Tile 9 appears three times because each case checks a single colour.
    struct Case {
        int tile;
        Rgb32 colour;  // a described tone the tile must show
        int row;       // a row crossing the shape
    } cases[] = {
        {3, Rgb(173, 132, 132), 30}, {4, Rgb(132, 165, 132), 30}, {5, Rgb(132, 132, 173), 30},
        {6, Rgb(132, 165, 165), 20}, {7, Rgb(165, 132, 165), 20}, {8, Rgb(165, 165, 132), 20},
        {9, Rgb(214, 214, 160), 26}, {9, Rgb(198, 198, 148), 26}, {9, kWhite, 26},
    };
    // The weights add up to 10 and the sum is not divided, so white gives 2550. The values serve
    // only for comparison with each other.
    auto luminance = [](Rgb32 p) { return 3 * RedOf(p) + 6 * GreenOf(p) + BlueOf(p); };
    for (const Case& c : cases) {
        bool found = false;
        for (int y = 0; y < kTileSize; ++y) {
            for (int x = 0; x < kTileSize; ++x)
                found = found || TilePixel(c.tile, x, y) == c.colour;
        }
        EXPECT_TRUE(found) << "tile " << c.tile << " lacks " << Describe(c.colour);
        // Only the two upper corners are required to show bare background.
        for (auto [x, y] : {std::pair{0, 0}, {39, 0}}) {
            EXPECT_TRUE(IsDitherGrey(TilePixel(c.tile, x, y))) << "tile " << c.tile;
        }
        // Walks in from each side to the first pixel that is not a background grey. On a row
        // without a shape, left stops at 40 and right at -1, and the bounds keep both walks inside
        // the tile.
        int left = 0;
        while (left < kTileSize && IsDitherGrey(TilePixel(c.tile, left, c.row))) ++left;
        int right = kTileSize - 1;
        while (right >= 0 && IsDitherGrey(TilePixel(c.tile, right, c.row))) --right;
        // Requires at least two columns between the edges found, since a single pixel would be
        // compared with itself below. A failure here ends the test, leaving the remaining cases
        // unchecked.
        ASSERT_LT(left, right) << "tile " << c.tile << " has no shape on row " << c.row;
        EXPECT_GT(luminance(TilePixel(c.tile, right, c.row)),
                  luminance(TilePixel(c.tile, left, c.row)))
            << "tile " << c.tile;
    }
}

}  // namespace
}  // namespace tessary
