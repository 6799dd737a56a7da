// The generator's drawing canvas: pictures, coverage grids and the exact inner distance.
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary::art {

// Holds the pixel work behind the drawings: blending two colours, filling and copying rectangles,
// and measuring how deep each pixel of a shape lies. The writing operations go through Plot, which
// drops pixels outside the target, so callers need not clip. Copies replace pixels without
// blending, and kTransparent travels like any other value.
Colour Mix(Colour a, Colour b, double t) {
    auto channel = [t](int from, int to) {
        // Halves round away from zero: from 100 to 201 at t = 0.5 is 150.5, which gives 151.
        return static_cast<int>(std::lround(from + (to - from) * t));
    };
    return MakeColour(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
                      channel(BlueOf(a), BlueOf(b)));
}

Picture::Picture(int width, int height, Colour fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Picture::FillRect(int x, int y, int width, int height, Colour colour) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) Plot(column, row, colour);
    }
}

void Picture::Paste(const Picture& source, int x, int y) {
    for (int row = 0; row < source.height(); ++row) {
        for (int column = 0; column < source.width(); ++column) {
            Plot(x + column, y + row, source.at(column, row));
        }
    }
}

void Picture::PasteEnlarged(const Picture& source, int x, int y, int factor) {
    for (int row = 0; row < source.height(); ++row) {
        for (int column = 0; column < source.width(); ++column) {
            // At factor 3 and x = 10, source column 2 fills columns 16 to 18.
            FillRect(x + column * factor, y + row * factor, factor, factor, source.at(column, row));
        }
    }
}

Picture Picture::Crop(int x, int y, int width, int height) const {
    Picture part(width, height, kBlackColour);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // at() does no range check, so this test must come first; parts of the rectangle
            // beyond the picture stay black.
            if (Contains(x + column, y + row)) part.set(column, row, at(x + column, y + row));
        }
    }
    return part;
}

int Coverage::Count() const {
    // set() stores only 0 or 1, so counting the ones counts the covered pixels.
    return static_cast<int>(std::count(cells_.begin(), cells_.end(), std::uint8_t{1}));
}

std::vector<EdgeDistance> InnerDistance(const Coverage& shape) {
    const int width = shape.width();
    const int height = shape.height();
    // The uncovered pixels that touch the shape, plus a ring just outside the grid, are the
    // only candidates for "nearest uncovered pixel".
    std::vector<std::pair<int, int>> outside;
    for (int y = -1; y <= height; ++y) {
        for (int x = -1; x <= width; ++x) {
            if (shape.at(x, y)) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy) {
                for (int dx = -1; dx <= 1 && !touches; ++dx) touches = shape.at(x + dx, y + dy);
            }
            // These are enough: one step from a nearest uncovered pixel towards the covered one
            // comes closer, so it must land on a covered pixel.
            if (touches) outside.emplace_back(x, y);
        }
    }
    std::vector<EdgeDistance> result(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!shape.at(x, y)) continue;
            int best = std::numeric_limits<int>::max();
            int bestX = 0;
            int bestY = 0;
            for (const auto& [ox, oy] : outside) {
                const int dx = ox - x;
                const int dy = oy - y;
                // Strictly less, so the first candidate in row order wins a tie: a lone covered
                // pixel points up, to (0, -1).
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    bestX = dx;
                    bestY = dy;
                }
            }
            const double distance = std::sqrt(static_cast<double>(best));
            // The distance is at least 1, as a covered pixel is never its own candidate, so the
            // division is sound. An offset of (3, -4) gives distance 5 and direction (0.6, -0.8).
            result[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = {distance, bestX / distance, bestY / distance};
        }
    }
    return result;
}

}  // namespace tessary::art
