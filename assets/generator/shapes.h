// Shapes as signed distance fields: positive inside, negative outside, in pixel units.
#pragma once

#include <functional>
#include <vector>

#include "raster.h"

namespace tessary::art {

struct Point {
    double x;
    double y;
};

// Continuous coordinates: pixel (x, y) covers [x, x+1) x [y, y+1), its centre is (x+0.5, y+0.5).
using Field = std::function<double(double x, double y)>;

// Signed distance to a simple polygon given in either winding order.
Field PolygonField(std::vector<Point> corners);
// A convex polygon measured edge by edge: the distance to the nearest edge's line, so that every
// bevel follows one edge and two bevels meet in a sharp mitre at a corner rather than a round
// glint. Exact inside; outside it is the "mitred" distance, which is what a cut-out needs.
Field ConvexField(std::vector<Point> corners);
Field CircleField(Point centre, double radius);
// An axis-aligned box from (left, top) to (right, bottom) with corners rounded by `radius`.
Field BoxField(double left, double top, double right, double bottom, double radius);
Field Union(Field a, Field b);
Field Subtract(Field from, Field cut);
// The field's gradient at a point, by central differences; points inward at an edge.
Point Gradient(const Field& shape, double x, double y);

}  // namespace tessary::art
