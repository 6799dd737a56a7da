// Shapes as signed distance fields: polygons, circles, boxes and their combinations.
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary::art {

// Takes the shortest squared distance to the edge segments and sets the sign by even-odd
// crossings, so winding order does not matter. Consecutive corners must differ, as a zero-length
// edge divides zero by zero.
Field PolygonField(std::vector<Point> corners) {
    return [corners = std::move(corners)](double x, double y) {
        double nearest = std::numeric_limits<double>::max();
        bool inside = false;
        const std::size_t count = corners.size();
        for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
            const Point a = corners[j];
            const Point b = corners[i];
            const double ex = b.x - a.x;
            const double ey = b.y - a.y;
            const double wx = x - a.x;
            const double wy = y - a.y;
            // Clamping keeps the nearest point on the segment: for an edge from (0,0) to (10,0)
            // and the point (13,4), t drops from 1.3 to 1 and the squared distance is 25.
            const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
            const double dx = wx - ex * t;
            const double dy = wy - ey * t;
            nearest = std::min(nearest, dx * dx + dy * dy);
            // The uneven comparison counts a corner level with y once, not twice, and skips
            // horizontal edges, so ey is never zero in the division.
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ex / ey) inside = !inside;
        }
        const double distance = std::sqrt(nearest);
        return inside ? distance : -distance;
    };
}

Field ConvexField(std::vector<Point> corners) {
    // Orient the corners counter-clockwise on screen (y down), so that each edge's left-hand
    // normal points inside.
    double area = 0;
    // Sums to twice the signed area, positive when the corners run clockwise on screen; that order
    // makes `across` positive inside.
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        area += corners[j].x * corners[i].y - corners[i].x * corners[j].y;
    }
    if (area < 0) std::reverse(corners.begin(), corners.end());
    return [corners = std::move(corners)](double x, double y) {
        double nearest = std::numeric_limits<double>::max();
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point a = corners[j];
            const Point b = corners[i];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // Positive on the inner side of the edge.
            const double across = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length;
            // One negative edge is enough to put the point outside.
            nearest = std::min(nearest, across);
        }
        return nearest;
    };
}

Field CircleField(Point centre, double radius) {
    return [centre, radius](double x, double y) {
        return radius - std::hypot(x - centre.x, y - centre.y);
    };
}

Field BoxField(double left, double top, double right, double bottom, double radius) {
    const double cx = (left + right) / 2;
    const double cy = (top + bottom) / 2;
    // The core box shrinks by the radius, which the return adds back. For BoxField(4, 17, 25, 22,
    // 0.6), hy is 1.9 and the centre yields 1.9 + 0.6 = 2.5.
    const double hx = (right - left) / 2 - radius;
    const double hy = (bottom - top) / 2 - radius;
    return [=](double x, double y) {
        const double qx = std::abs(x - cx) - hx;
        const double qy = std::abs(y - cy) - hy;
        const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
        const double inside = std::min(std::max(qx, qy), 0.0);
        return -(outside + inside - radius);
    };
}

Field Union(Field a, Field b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) {
        return std::max(a(x, y), b(x, y));
    };
}

Field Subtract(Field from, Field cut) {
    return [from = std::move(from), cut = std::move(cut)](double x, double y) {
        // Negating the cut makes its inside negative; midway between circles of radius 19.4 and
        // 6.4, both terms give 6.5.
        return std::min(from(x, y), -cut(x, y));
    };
}

Point Gradient(const Field& shape, double x, double y) {
    // Small, so that near a corner the gradient is that of one edge rather than a blend.
    constexpr double step = 0.02;
    // Not normalised: where opposite edges are equally near, the differences can cancel towards
    // zero.
    return {(shape(x + step, y) - shape(x - step, y)) / (2 * step),
            (shape(x, y + step) - shape(x, y - step)) / (2 * step)};
}

}  // namespace tessary::art
