// The one light of every picture, from the upper right, and the colour ramps it shades with.
#pragma once

#include <utility>
#include <vector>

#include "raster.h"
#include "shapes.h"

namespace tessary::art {

struct Normal {
    double x;
    double y;
    double z;
};

// Screen coordinates: x to the right, y downward, z out of the screen towards the viewer.
Normal Normalised(Normal n);

// How much light a surface with this normal catches, 0 (turned away) to 1 (facing the light).
// A flat face catches kFlatBrightness.
double Brightness(Normal n);
extern const double kFlatBrightness;

// The surface normal of a bevelled shape: within `width` of the edge the surface slopes down
// to the edge at `steepness` (1 is 45 degrees); further inside it is flat.
Normal BevelNormal(const Field& shape, double x, double y, double width, double steepness);

// A colour for every brightness: the anchors' own colours at their brightness values, and in
// between a blend rounded to `levels` steps, so that a ramp yields only a few colours.
class Ramp {
public:
    Ramp(std::vector<std::pair<double, Colour>> anchors, int levels);
    Colour At(double brightness) const;

private:
    std::vector<std::pair<double, Colour>> anchors_;
    int levels_;
};

}  // namespace tessary::art
