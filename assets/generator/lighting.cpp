// The one light of every picture, from the upper right, and the colour ramps it shades with.
#include "lighting.h"

#include <algorithm>
#include <cmath>

namespace tessary::art {
namespace {

const Normal kLight = Normalised({1.0, -1.0, 1.25});

}  // namespace

const double kFlatBrightness = kLight.z;

Normal Normalised(Normal n) {
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return {n.x / length, n.y / length, n.z / length};
}

double Brightness(Normal n) {
    return std::clamp(n.x * kLight.x + n.y * kLight.y + n.z * kLight.z, 0.0, 1.0);
}

Normal BevelNormal(const Field& shape, double x, double y, double width, double steepness) {
    if (shape(x, y) >= width) return {0, 0, 1};
    const Point inward = Gradient(shape, x, y);
    const double length = std::hypot(inward.x, inward.y);
    if (length < 1e-9) return {0, 0, 1};
    // The slope falls towards the edge, so the surface faces away from the inward direction.
    return Normalised({-inward.x / length * steepness, -inward.y / length * steepness, 1.0});
}

Ramp::Ramp(std::vector<std::pair<double, Colour>> anchors, int levels)
    : anchors_(std::move(anchors)), levels_(levels) {
    std::sort(anchors_.begin(), anchors_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

Colour Ramp::At(double brightness) const {
    if (brightness <= anchors_.front().first) return anchors_.front().second;
    for (std::size_t i = 1; i < anchors_.size(); ++i) {
        const auto& [upper, upperColour] = anchors_[i];
        if (brightness <= upper) {
            const auto& [lower, lowerColour] = anchors_[i - 1];
            const double t = (brightness - lower) / (upper - lower);
            return Mix(lowerColour, upperColour, std::round(t * levels_) / levels_);
        }
    }
    return anchors_.back().second;
}

}  // namespace tessary::art
