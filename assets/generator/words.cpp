// The two effect pictures. The word is first decided as a yes/no coverage; the image paints
// only covered pixels, never in pure black, and the mask is derived from the same coverage, so
// the mask is black exactly where the image is not.
#include "words.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "glyphs.h"
#include "shapes.h"

namespace tessary::art {
namespace {

struct Fit {
    double angleDegrees;  // positive: the word rises from left to right
    double scaleX;
    double scaleY;
    double centreX;  // where the ink's centre lands in the half
    double centreY;
};

struct InkBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

InkBox InkOf(const TextRaster& raster, float threshold) {
    InkBox box{1e9, 1e9, -1e9, -1e9};
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            if (raster.at(x, y) <= threshold) continue;
            box.left = std::min(box.left, x + 0.0);
            box.top = std::min(box.top, y + 0.0);
            box.right = std::max(box.right, x + 1.0);
            box.bottom = std::max(box.bottom, y + 1.0);
        }
    }
    return box;
}

// Samples the fine raster at every pixel centre of the half through the fit's rotation and
// scale; a pixel is covered when the coverage there exceeds the threshold.
Coverage Sample(const TextRaster& raster, float threshold, const InkBox& ink, const Fit& fit) {
    Coverage word(kEffectWidth, kEffectHalf);
    const double angle = fit.angleDegrees * std::numbers::pi / 180;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double inkX = (ink.left + ink.right) / 2;
    const double inkY = (ink.top + ink.bottom) / 2;
    for (int y = 0; y < kEffectHalf; ++y) {
        for (int x = 0; x < kEffectWidth; ++x) {
            const double px = x + 0.5 - fit.centreX;
            const double py = y + 0.5 - fit.centreY;
            // Undo the rise (a turn against the clock on screen, where y grows downward).
            const double ux = px * c - py * s;
            const double uy = px * s + py * c;
            const float value = raster.Sample(inkX + ux / fit.scaleX, inkY + uy / fit.scaleY);
            word.set(x, y, value > threshold);
        }
    }
    return word;
}

struct Extent {
    int left = kEffectWidth, top = kEffectHalf, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

Extent ExtentOf(const Coverage& word) {
    Extent extent;
    for (int y = 0; y < word.height(); ++y) {
        for (int x = 0; x < word.width(); ++x) {
            if (!word.at(x, y)) continue;
            extent.left = std::min(extent.left, x);
            extent.top = std::min(extent.top, y);
            extent.right = std::max(extent.right, x);
            extent.bottom = std::max(extent.bottom, y);
        }
    }
    return extent;
}

// Scales the word so that its pixels span the box exactly, then moves it onto the box. The
// rotated extent is nearly linear in the two scales, so a few rounds of solving that linear
// model converge; a short nudge settles the last pixel.
Coverage FitIntoBox(const TextRaster& raster, float threshold, double angleDegrees,
                    const WordBox& box, std::string& error) {
    const InkBox ink = InkOf(raster, threshold);
    const double wantWidth = box.right - box.left + 1;
    const double wantHeight = box.bottom - box.top + 1;
    const double angle = angleDegrees * std::numbers::pi / 180;
    const double c = std::cos(angle);
    const double s = std::abs(std::sin(angle));
    const double det = c * c - s * s;
    Fit fit{angleDegrees, wantWidth / (ink.right - ink.left), wantHeight / (ink.bottom - ink.top),
            (box.left + box.right + 1) / 2.0, (box.top + box.bottom + 1) / 2.0};
    Coverage word;
    for (int round = 0; round < 60; ++round) {
        word = Sample(raster, threshold, ink, fit);
        const Extent extent = ExtentOf(word);
        if (extent.width() == wantWidth && extent.height() == wantHeight) {
            // Whole-pixel moves shift the sampling grid exactly, so the shape is unchanged.
            fit.centreX += box.left - extent.left;
            fit.centreY += box.top - extent.top;
            word = Sample(raster, threshold, ink, fit);
            const Extent placed = ExtentOf(word);
            if (placed.left == box.left && placed.top == box.top) return word;
            continue;
        }
        if (round < 12) {
            const double spanX = (c * extent.width() - s * extent.height()) / det / fit.scaleX;
            const double spanY = (c * extent.height() - s * extent.width()) / det / fit.scaleY;
            fit.scaleX = (c * wantWidth - s * wantHeight) / det / spanX;
            fit.scaleY = (c * wantHeight - s * wantWidth) / det / spanY;
        } else {
            fit.scaleX *= 1 + 0.0015 * (wantWidth - extent.width()) /
                                  std::abs(wantWidth - extent.width() + 1e-9);
            fit.scaleY *= 1 + 0.0015 * (wantHeight - extent.height()) /
                                  std::abs(wantHeight - extent.height() + 1e-9);
        }
    }
    error = "the word does not settle into its box";
    return word;
}

// Two halves from one coverage: the mask is black on the word and white elsewhere; the image
// is the painter's colour on the word and black elsewhere.
Picture Compose(const Coverage& word, const std::function<Colour(int, int)>& paint,
                std::string& error) {
    Picture picture(kEffectWidth, 2 * kEffectHalf, kBlackColour);
    for (int y = 0; y < kEffectHalf; ++y) {
        for (int x = 0; x < kEffectWidth; ++x) {
            if (!word.at(x, y)) {
                picture.set(x, y, kWhiteColour);
                continue;
            }
            const Colour colour = paint(x, y);
            if (colour == kBlackColour) {
                error = "the word's image would be pure black at a pixel of the word";
                return {};
            }
            picture.set(x, y + kEffectHalf, colour);
        }
    }
    return picture;
}

// The direction to the nearest edge, averaged over the pixel's covered neighbours, so that a
// stair-stepped edge gives one steady direction instead of alternating ones.
Point SmoothedToward(const Coverage& word, const std::vector<EdgeDistance>& edges, int x, int y) {
    double sx = 0, sy = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!word.at(x + dx, y + dy)) continue;
            const EdgeDistance& e =
                edges[static_cast<std::size_t>((y + dy) * word.width() + (x + dx))];
            sx += e.towardX;
            sy += e.towardY;
        }
    }
    const double length = std::hypot(sx, sy);
    return length < 1e-9 ? Point{0, 0} : Point{sx / length, sy / length};
}

// How much an edge in direction `toward` (from inside the letter out) faces the light from
// the upper right: 1 facing it, -1 facing away.
double FacesLight(Point toward) { return (toward.x - toward.y) / std::numbers::sqrt2; }

}  // namespace

Picture DrawGood(std::string& error) {
    TextRaster raster =
        RenderText(FontPath("DejaVuSans-Bold.ttf"), "GOOD", 480, -30, 80, error, 30);
    if (!error.empty()) return {};
    Soften(raster, 9);
    const Coverage word = FitIntoBox(raster, 0.4f, 10.0, kGoodBox, error);
    if (!error.empty()) return {};
    const std::vector<EdgeDistance> edges = InnerDistance(word);
    const Colour rim = MakeColour(255, 222, 181);
    const Colour rimShade = MakeColour(222, 189, 148);
    const Colour outline = MakeColour(115, 82, 49);
    const Colour bandLit = MakeColour(206, 181, 148);
    const Colour bandShade = MakeColour(198, 173, 140);
    const Colour hollow = MakeColour(186, 161, 128);
    return Compose(
        word,
        [&](int x, int y) {
            const EdgeDistance& edge = edges[static_cast<std::size_t>(y * kEffectWidth + x)];
            const double facing = FacesLight(SmoothedToward(word, edges, x, y));
            if (edge.distance < 1.5) return facing < -0.2 ? rimShade : rim;
            if (edge.distance < 2.5) return rim;
            if (edge.distance < 3.5) return outline;
            // Inside the outline the letter is hollow: the inner wall under the lit edge is
            // in shade and the wall under the shaded edge catches the light.
            if (edge.distance < 7.5) return facing > 0.2 ? bandShade : bandLit;
            return hollow;
        },
        error);
}

Picture DrawOut(std::string& error) {
    const TextRaster raster =
        RenderText(FontPath("LiberationSerif-Bold.ttf"), "OUT", 640, 0, 80, error);
    if (!error.empty()) return {};
    const Coverage word = FitIntoBox(raster, 0.5f, 0.0, kOutBox, error);
    if (!error.empty()) return {};
    const std::vector<EdgeDistance> edges = InnerDistance(word);
    const Colour edgeDark = MakeColour(41, 74, 140);
    const Colour edgeMid = MakeColour(49, 90, 165);
    const Colour bright = MakeColour(66, 132, 239);
    const Colour lit = MakeColour(99, 156, 247);
    return Compose(
        word,
        [&](int x, int y) {
            const EdgeDistance& edge = edges[static_cast<std::size_t>(y * kEffectWidth + x)];
            const double facing = FacesLight(SmoothedToward(word, edges, x, y));
            if (edge.distance < 1.5) return facing > 0.35 ? edgeMid : edgeDark;
            if (edge.distance < 2.5) return facing > 0.35 ? lit : edgeMid;
            if (edge.distance < 3.5) return Mix(edgeMid, bright, 0.5);
            return bright;
        },
        error);
}

}  // namespace tessary::art
