// The generator's drawing canvas: an RGB picture and the small pixel helpers every drawing uses.
#pragma once

#include <cstdint>
#include <vector>

namespace tessary::art {

// 0x00RRGGBB; the generator never needs alpha except for the icons' transparent margin, which
// has its own value so that it cannot collide with any real colour.
using Colour = std::uint32_t;

inline constexpr Colour kTransparent = 0xff000000u;

constexpr Colour MakeColour(int red, int green, int blue) {
    return (static_cast<Colour>(red & 0xff) << 16) | (static_cast<Colour>(green & 0xff) << 8) |
           static_cast<Colour>(blue & 0xff);
}
constexpr int RedOf(Colour colour) { return static_cast<int>((colour >> 16) & 0xff); }
constexpr int GreenOf(Colour colour) { return static_cast<int>((colour >> 8) & 0xff); }
constexpr int BlueOf(Colour colour) { return static_cast<int>(colour & 0xff); }

inline constexpr Colour kBlackColour = MakeColour(0, 0, 0);
inline constexpr Colour kWhiteColour = MakeColour(255, 255, 255);

// Linear blend, rounded to the nearest integer: t = 0 gives a, t = 1 gives b.
Colour Mix(Colour a, Colour b, double t);

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Colour fill);

    int width() const { return width_; }
    int height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Colour at(int x, int y) const { return pixels_[Index(x, y)]; }
    void set(int x, int y, Colour colour) { pixels_[Index(x, y)] = colour; }
    // Writes only inside the picture, so drawing code may run over an edge.
    void Plot(int x, int y, Colour colour) {
        if (Contains(x, y)) set(x, y, colour);
    }
    void FillRect(int x, int y, int width, int height, Colour colour);
    // Copies `source` whole with its top-left corner at (x, y), clipped to this picture.
    void Paste(const Picture& source, int x, int y);
    // Copies `source` enlarged `factor` times by repeating pixels (nearest neighbour).
    void PasteEnlarged(const Picture& source, int x, int y, int factor);
    // A copy of the width x height rectangle at (x, y).
    Picture Crop(int x, int y, int width, int height) const;

    const std::vector<Colour>& pixels() const { return pixels_; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<Colour> pixels_;
};

// A yes/no coverage grid of the same shape as a picture: which pixels a shape owns. Shapes are
// always binary so that every edge is a crisp pixel edge and no blended colour appears.
class Coverage {
public:
    Coverage() = default;
    Coverage(int width, int height) : width_(width), height_(height), cells_(Size(), 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ &&
               cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(x)] != 0;
    }
    void set(int x, int y, bool inside) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)] = inside ? 1 : 0;
        }
    }
    int Count() const;

private:
    std::size_t Size() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> cells_;
};

// For a covered pixel: how far its centre lies from the centre of the nearest uncovered pixel
// (outside the grid counts as uncovered), and the unit direction towards that pixel.
struct EdgeDistance {
    double distance = 0;
    double towardX = 0;
    double towardY = 0;
};

// One entry per pixel, row by row; uncovered pixels get distance 0. Exact, by brute force over
// the boundary: the pictures are small and drawn once.
std::vector<EdgeDistance> InnerDistance(const Coverage& shape);

// A 32-bit linear congruential generator with a fixed seed, so every speckle and dither is
// the same on every run and every machine.
class Speckle {
public:
    explicit Speckle(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Uniform in 0..bound-1.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint32_t>(bound)); }

private:
    std::uint32_t state_;
};

}  // namespace tessary::art
