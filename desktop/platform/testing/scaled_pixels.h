// Checks shared by the windows' tests on screens of higher density: pixel art grown, not blurred.
#pragma once

#include <QImage>
#include <QPoint>
#include <QtGlobal>
#include <cmath>
#include <utility>

#include "surface.h"

namespace tessary::testing {

// The scale the test program runs at, as its ctest entry sets it.
inline double ScaleFactor() { return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(); }

// Device pixels of `shown` (a grab of a view whose drawing area starts at `origin`) in the
// board rows [firstRow, endRow) whose colour is that of no board pixel they cover: zero for a
// picture scaled nearest-neighbour, never blurred. At a whole scale each device pixel covers
// exactly one board pixel, so every board pixel must have become a block of its own colour.
inline int PixelsNotFromASquareBeneath(const QImage& shown, QPoint origin, const Surface& surface,
                                       int firstRow, int endRow) {
    const double scale = shown.devicePixelRatio();
    // The board pixels that device pixel d covers, along one axis.
    const auto covered = [scale](int d) {
        return std::pair{static_cast<int>(std::floor(d / scale + 1e-9)),
                         static_cast<int>(std::ceil((d + 1) / scale - 1e-9)) - 1};
    };
    const int left = static_cast<int>(std::lround(origin.x() * scale));
    const int top = static_cast<int>(std::lround(origin.y() * scale));
    int wrong = 0;
    for (int dy = static_cast<int>(std::lround(firstRow * scale));
         dy < static_cast<int>(std::lround(endRow * scale)); ++dy) {
        const auto [y0, y1] = covered(dy);
        for (int dx = 0; dx < static_cast<int>(std::lround(surface.width() * scale)); ++dx) {
            const auto [x0, x1] = covered(dx);
            const auto colour = static_cast<Rgb32>(shown.pixel(left + dx, top + dy));
            bool found = false;
            for (int y = y0; y <= y1 && !found; ++y)
                for (int x = x0; x <= x1 && !found; ++x) found = surface.pixel(x, y) == colour;
            wrong += !found;
        }
    }
    return wrong;
}

}  // namespace tessary::testing
