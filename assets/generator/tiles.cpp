// The tile atlas: floor, goal key and its imprint, three triangles, three rings, the star, the
// plain grey, three grey reliefs and the white tile. Every raised shape is lit from the upper
// right, like the rest of the game's pictures.
#include "tiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "lighting.h"
#include "shapes.h"

namespace tessary::art {
namespace {

Colour Grey(int level) { return MakeColour(level, level, level); }

const Colour kDitherDark = Grey(123);
const Colour kDitherLight = Grey(132);

// The colour a ramp gives for a flat face is replaced by the background dither in the grey
// reliefs, so that they read as pressed out of the tile itself rather than laid on it.
const Colour kReliefFlat = Grey(128);

Picture BlankTile() {
    Picture tile(kTile, kTile, kBlackColour);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) tile.set(x, y, DitherGrey(x, y));
    }
    return tile;
}

// Shades every pixel of `shape` with the colour its normal earns, `normalAt` giving the
// surface's normal at a pixel centre.
void PaintShape(Picture& tile, const Field& shape, const Ramp& ramp,
                const std::function<Normal(double, double)>& normalAt) {
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            if (shape(cx, cy) <= 0) continue;
            Colour colour = ramp.At(Brightness(normalAt(cx, cy)));
            if (colour == kReliefFlat) colour = DitherGrey(x, y);
            tile.set(x, y, colour);
        }
    }
}

// A pixel whose colour none of its neighbours in the shape shares is a stray: where two bevel
// faces meet at a corner the normal there is ambiguous and may pick a colour of its own. Such
// pixels take the colour most of their neighbours have.
void RemoveStrays(Picture& tile, const Field& shape) {
    const Picture painted = tile;
    auto inside = [&](int x, int y) {
        return painted.Contains(x, y) && shape(x + 0.5, y + 0.5) > 0;
    };
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (!inside(x, y)) continue;
            std::vector<std::pair<Colour, int>> around;
            bool shared = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || !inside(x + dx, y + dy)) continue;
                    const Colour colour = painted.at(x + dx, y + dy);
                    shared = shared || colour == painted.at(x, y);
                    auto found = std::find_if(around.begin(), around.end(), [&](const auto& entry) {
                        return entry.first == colour;
                    });
                    if (found == around.end()) {
                        around.emplace_back(colour, 1);
                    } else {
                        ++found->second;
                    }
                }
            }
            if (shared || around.empty()) continue;
            const auto most =
                std::max_element(around.begin(), around.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            tile.set(x, y, most->first);
        }
    }
}

void PaintBevelled(Picture& tile, const Field& shape, const Ramp& ramp, double width,
                   double steepness) {
    PaintShape(tile, shape, ramp,
               [&](double x, double y) { return BevelNormal(shape, x, y, width, steepness); });
    RemoveStrays(tile, shape);
}

// A faint raised panel one pixel wide, so the goal tiles sit apart from plain grey.
void PaintFaintPanel(Picture& tile) {
    constexpr int low = 2;
    constexpr int high = kTile - 3;
    for (int i = low; i <= high; ++i) {
        tile.set(i, low, Grey(146));   // top edge: catches the light
        tile.set(high, i, Grey(146));  // right edge
    }
    for (int i = low; i <= high; ++i) {
        tile.set(low, i, Grey(110));   // left edge: in shade
        tile.set(i, high, Grey(110));  // bottom edge
    }
    tile.set(low, low, Grey(128));  // the corners where light meets shade
    tile.set(high, high, Grey(128));
}

// --- floor -----------------------------------------------------------------------------------

Picture DrawFloor() {
    Picture tile(kTile, kTile, kBlackColour);
    Speckle speckle(0x5eed0001u);
    // Nine greys from 107 to 148. Most grains sit in the upper half with a sprinkling of dark
    // ones: the game marks reachable squares by inverting them, and a panel centred on 128
    // would invert to itself. Lying a little above the middle, the panel inverts to a clearly
    // darker square with light grains, so a marked square stands out.
    static constexpr int kGreys[] = {107, 112, 117, 122, 127, 132, 137, 142, 148};
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const int ring = std::min(std::min(x, y), std::min(kTile - 1 - x, kTile - 1 - y));
            if (ring == 0) {
                tile.set(x, y, Grey(90));
            } else if (ring == 1) {
                tile.set(x, y, Grey(189));
            } else if (ring == 2) {
                tile.set(x, y, Grey(49));
            } else {
                const int roll = speckle.Below(6) + speckle.Below(6) - 5;  // -5..5, peaked
                int index = 7 + roll * 2 / 5;
                if (speckle.Below(100) < 7) index = 1 + speckle.Below(3);
                // The panel lies below the frame: the frame's upper and right walls shade
                // the grains along them.
                if (ring == 3 && (y == 3 || x == kTile - 4)) index -= 2;
                tile.set(x, y, Grey(kGreys[std::clamp(index, 0, 8)]));
            }
        }
    }
    return tile;
}

// --- the goal key and its imprint --------------------------------------------------------------

Picture DrawKey() {
    Picture tile = BlankTile();
    PaintFaintPanel(tile);
    Coverage key(kTile, kTile);
    for (int y = 15; y <= 25; ++y) {
        for (int x = 25; x <= 34; ++x) key.set(x, y, true);
    }
    // Softened corners of the bow: two pixels cut from each, keeping the 10 x 11 box.
    for (auto [x, y] : {std::pair{25, 15},
                        {26, 15},
                        {25, 16},
                        {34, 15},
                        {33, 15},
                        {34, 16},
                        {25, 25},
                        {26, 25},
                        {25, 24},
                        {34, 25},
                        {33, 25},
                        {34, 24}}) {
        key.set(x, y, false);
    }
    for (int y = 19; y <= 21; ++y) {
        for (int x = 29; x <= 31; ++x) key.set(x, y, false);  // the hole
        for (int x = 5; x <= 24; ++x) key.set(x, y, true);    // the shaft
    }
    for (int y = 22; y <= 25; ++y) {
        for (int x = 9; x <= 11; ++x) key.set(x, y, true);  // the bit
    }
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (key.at(x, y)) tile.set(x, y, kBlackColour);
        }
    }
    return tile;
}

Field KeyImprintField() {
    const Field bow = Subtract(CircleField({31.5, 20.0}, 7.6), CircleField({31.5, 20.0}, 2.7));
    const Field shaft = BoxField(4, 17, 25, 22, 0.6);
    const Field bit = BoxField(7, 21, 12, 28, 0.6);
    return Union(Union(bow, shaft), bit);
}

const Ramp& ReliefRamp() {
    static const Ramp ramp({{0.0, Grey(66)},
                            {0.2, Grey(90)},
                            {kFlatBrightness, kReliefFlat},
                            {0.9, Grey(176)},
                            {1.0, Grey(197)}},
                           2);
    return ramp;
}

// Unlike the other reliefs the imprint has a face of its own, a shade lighter than the tile,
// so the used goal still reads as a key from across the board.
Picture DrawKeyImprint() {
    static const Ramp imprint({{0.0, Grey(66)},
                               {0.25, Grey(90)},
                               {kFlatBrightness, Grey(148)},
                               {0.9, Grey(189)},
                               {1.0, Grey(206)}},
                              1);
    Picture tile = BlankTile();
    PaintFaintPanel(tile);
    PaintBevelled(tile, KeyImprintField(), imprint, 2.0, 1.2);
    return tile;
}

// --- triangles ---------------------------------------------------------------------------------

Field TriangleField() {
    const Field outer = ConvexField({{20.5, 3.9}, {39.4, 38.0}, {1.6, 38.0}});
    const Field opening = ConvexField({{20.5, 21.0}, {26.0, 31.0}, {15.0, 31.0}});
    return Subtract(outer, opening);
}

Ramp TriangleRamp(Colour deep, Colour shadow, Colour mid, Colour light, Colour shine) {
    return Ramp({{0.0, deep}, {0.3, shadow}, {kFlatBrightness, mid}, {0.86, light}, {1.0, shine}},
                2);
}

Picture DrawTriangle(const Ramp& ramp) {
    Picture tile = BlankTile();
    PaintBevelled(tile, TriangleField(), ramp, 3.0, 1.0);
    return tile;
}

// --- rings -------------------------------------------------------------------------------------

constexpr Point kRingCentre{20.5, 20.5};
constexpr double kRingOuter = 19.4;
constexpr double kRingInner = 6.4;

Field RingField() {
    return Subtract(CircleField(kRingCentre, kRingOuter), CircleField(kRingCentre, kRingInner));
}

// A torus seen from above: the tube's round cross-section gives the normal.
Normal RingNormal(double x, double y) {
    const double tube = (kRingOuter - kRingInner) / 2;
    const double middle = (kRingOuter + kRingInner) / 2;
    const double dx = x - kRingCentre.x;
    const double dy = y - kRingCentre.y;
    const double radius = std::hypot(dx, dy);
    const double across = std::clamp((radius - middle) / tube, -0.97, 0.97);
    const double up = std::sqrt(1 - across * across);
    return Normalised({across * dx / radius, across * dy / radius, up});
}

Picture DrawRing(const Ramp& ramp) {
    Picture tile = BlankTile();
    PaintShape(tile, RingField(), ramp, RingNormal);
    return tile;
}

Ramp RingRamp(Colour deep, Colour shadow, Colour mid, Colour light, Colour shine) {
    return Ramp({{0.0, deep}, {0.3, shadow}, {kFlatBrightness, mid}, {0.88, light}, {1.0, shine}},
                3);
}

// --- the star ----------------------------------------------------------------------------------

constexpr Point kStarCentre{20.5, 20.8};
constexpr double kStarOuter = 19.8;
constexpr double kStarInner = 9.0;
constexpr double kStarRidge = 5.5;  // how high the centre stands above the points

Point StarCorner(int index) {
    const double angle = -std::numbers::pi / 2 + index * std::numbers::pi / 5;
    const double radius = index % 2 == 0 ? kStarOuter : kStarInner;
    return {kStarCentre.x + radius * std::cos(angle), kStarCentre.y + radius * std::sin(angle)};
}

Field StarField() {
    std::vector<Point> corners;
    for (int i = 0; i < 10; ++i) corners.push_back(StarCorner(i));
    return PolygonField(std::move(corners));
}

// Ten flat facets, each rising from one edge to the centre: the classic cut star.
Normal StarNormal(double x, double y) {
    const double angle = std::atan2(y - kStarCentre.y, x - kStarCentre.x) + std::numbers::pi / 2;
    const double turn = std::fmod(angle + 4 * std::numbers::pi, 2 * std::numbers::pi);
    const int facet = static_cast<int>(turn / (std::numbers::pi / 5)) % 10;
    const Point a = StarCorner(facet);
    const Point b = StarCorner(facet + 1);
    // Plane through the centre at ridge height and the two corners at height 0.
    const double ax = a.x - kStarCentre.x, ay = a.y - kStarCentre.y, az = -kStarRidge;
    const double bx = b.x - kStarCentre.x, by = b.y - kStarCentre.y, bz = -kStarRidge;
    Normal n{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
    if (n.z < 0) n = {-n.x, -n.y, -n.z};
    return Normalised(n);
}

// Pure white on every edge pixel whose edge faces the light, which makes the cut read crisply.
void PaintEdgeShine(Picture& tile, const Field& shape, Colour shine) {
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            if (shape(cx, cy) <= 0 || shape(cx, cy) > 1.2) continue;
            const Point inward = Gradient(shape, cx, cy);
            const double outwardX = -inward.x;
            const double outwardY = -inward.y;
            // Only edges that face right and towards the light; upward edges on the left stay
            // in the facet's colour, or the star would look lit from above.
            if (outwardX > 0.25 && (outwardX - outwardY) / std::numbers::sqrt2 > 0.3) {
                tile.set(x, y, shine);
            }
        }
    }
}

Picture DrawStar(const Ramp& ramp, bool shine) {
    Picture tile = BlankTile();
    const Field star = StarField();
    PaintShape(tile, star, ramp, StarNormal);
    if (shine) PaintEdgeShine(tile, star, kWhiteColour);
    return tile;
}

Picture DrawWhite() { return Picture(kTile, kTile, kWhiteColour); }

}  // namespace

Colour DitherGrey(int x, int y) { return (x + y) % 2 == 0 ? kDitherDark : kDitherLight; }

Picture DrawTileAtlas() {
    const Ramp red =
        TriangleRamp(MakeColour(107, 74, 74), MakeColour(156, 123, 123), MakeColour(173, 132, 132),
                     MakeColour(222, 173, 173), MakeColour(239, 206, 206));
    const Ramp green =
        TriangleRamp(MakeColour(82, 107, 82), MakeColour(115, 140, 115), MakeColour(132, 165, 132),
                     MakeColour(140, 185, 140), MakeColour(189, 222, 189));
    const Ramp blue =
        TriangleRamp(MakeColour(82, 82, 115), MakeColour(115, 115, 148), MakeColour(132, 132, 173),
                     MakeColour(140, 140, 181), MakeColour(189, 189, 230));
    const Ramp cyan =
        RingRamp(MakeColour(66, 99, 99), MakeColour(107, 132, 132), MakeColour(132, 165, 165),
                 MakeColour(173, 222, 222), MakeColour(205, 253, 253));
    const Ramp purple =
        RingRamp(MakeColour(99, 66, 99), MakeColour(132, 107, 132), MakeColour(165, 132, 165),
                 MakeColour(183, 150, 183), MakeColour(222, 197, 222));
    const Ramp yellow =
        RingRamp(MakeColour(99, 99, 74), MakeColour(140, 140, 119), MakeColour(165, 165, 132),
                 MakeColour(197, 197, 156), MakeColour(230, 230, 189));
    // Anchored so the ten facets fall on four tones: the two described pale yellows for most,
    // a brighter one for the two facing the light, a deeper one for the two turned away.
    const Ramp starRamp({{0.2, MakeColour(173, 173, 123)},
                         {0.45, MakeColour(198, 198, 148)},
                         {0.82, MakeColour(214, 214, 160)},
                         {0.92, MakeColour(231, 231, 181)}},
                        1);
    const Ramp faint({{0.0, Grey(107)}, {kFlatBrightness, kReliefFlat}, {1.0, Grey(150)}}, 1);

    const Picture tiles[kTiles] = {
        DrawFloor(),
        DrawKey(),
        DrawKeyImprint(),
        DrawTriangle(red),
        DrawTriangle(green),
        DrawTriangle(blue),
        DrawRing(cyan),
        DrawRing(purple),
        DrawRing(yellow),
        DrawStar(starRamp, true),
        BlankTile(),
        DrawStar(ReliefRamp(), false),
        DrawRing(ReliefRamp()),
        DrawWhite(),
        [&] {
            Picture tile = BlankTile();
            PaintBevelled(tile, TriangleField(), faint, 3.0, 1.0);
            return tile;
        }(),
    };
    Picture atlas(kTile * kTiles, kTile, kBlackColour);
    for (int i = 0; i < kTiles; ++i) atlas.Paste(tiles[i], i * kTile, 0);
    return atlas;
}

}  // namespace tessary::art
