// Pixel surfaces of RGB32 pixels and the block transfers, boxes and outlines drawn on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "contract.h"

namespace tessary {

// 0xffRRGGBB, the layout of QImage::Format_RGB32. The top byte is always 0xff; every raster
// operation works on the 24 colour bits only, so the top byte survives inversion and XOR.
// A front end whose screen takes the bytes R, G, B, A in that order (a canvas on little-endian
// memory) may build the core with TESSARY_SURFACE_BYTES_RGBA: pixels are then 0xffBBGGRR, and
// the screen takes a surface's pixels without converting each one. No operation tells red from
// blue, so both layouts draw the same pictures.
using Rgb32 = std::uint32_t;

#ifdef TESSARY_SURFACE_BYTES_RGBA
inline constexpr int kRedShift = 0;
inline constexpr int kBlueShift = 16;
#else
inline constexpr int kRedShift = 16;
inline constexpr int kBlueShift = 0;
#endif

constexpr Rgb32 Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xff000000u | (Rgb32{red} << kRedShift) | (Rgb32{green} << 8) |
           (Rgb32{blue} << kBlueShift);
}
constexpr std::uint8_t RedOf(Rgb32 pixel) { return static_cast<std::uint8_t>(pixel >> kRedShift); }
constexpr std::uint8_t GreenOf(Rgb32 pixel) { return static_cast<std::uint8_t>(pixel >> 8); }
constexpr std::uint8_t BlueOf(Rgb32 pixel) {
    return static_cast<std::uint8_t>(pixel >> kBlueShift);
}

inline constexpr Rgb32 kBlack = Rgb(0, 0, 0);
inline constexpr Rgb32 kWhite = Rgb(255, 255, 255);

// The raster operations of a classic blitter: source copy, source AND destination,
// source XOR destination, and inverting the destination without reading a source.
enum class RasterOp { Copy, And, Xor, Invert };

class Surface {
public:
    Surface() = default;
    // A negative width or height is taken as 0. The fill, like every colour drawn by Clear,
    // FillBox and OutlineBox, gets the top byte 0xff whatever its own top byte says.
    Surface(int width, int height, Rgb32 fill = kWhite);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    // Rows are contiguous; the stride is width() pixels.
    Rgb32* data() { return pixels_.data(); }
    const Rgb32* data() const { return pixels_.data(); }
    // y in 0..height() - 1.
    Rgb32* row(int y) {
        TESSARY_PRECONDITION(y >= 0 && y < height_);
        return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_;
    }
    const Rgb32* row(int y) const {
        TESSARY_PRECONDITION(y >= 0 && y < height_);
        return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_;
    }
    // (x, y) inside the surface.
    Rgb32 pixel(int x, int y) const {
        TESSARY_PRECONDITION(x >= 0 && x < width_);
        return row(y)[x];
    }
    void setPixel(int x, int y, Rgb32 colour) {
        TESSARY_PRECONDITION(x >= 0 && x < width_);
        row(y)[x] = colour;
    }

    void Clear(Rgb32 colour);
    // Both corner pixels included, the corners in either order; whatever lies outside the
    // surface is skipped. An outline whose side lies outside draws only its other sides.
    void FillBox(int x1, int y1, int x2, int y2, Rgb32 colour);
    void OutlineBox(int x1, int y1, int x2, int y2, Rgb32 colour);

    friend bool operator==(const Surface&, const Surface&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb32> pixels_;
};

// Combines the width x height rectangle at (sourceX, sourceY) of `source` into the rectangle at
// (destX, destY) of `dest`. The rectangle is clipped to both surfaces: only the part that lies
// inside both is touched, and nothing outside either is read or written. With RasterOp::Invert
// the source is not read (it may be `dest` itself) and the rectangle is clipped to `dest` only.
// A width or height of 0 or less transfers nothing. `source` may be `dest` itself, also with
// overlapping rectangles: every source pixel is read before the transfer writes over it.
// Allocates nothing.
void BlockTransfer(Surface& dest, int destX, int destY, int width, int height,
                   const Surface& source, int sourceX, int sourceY, RasterOp op);

// Inverts the colour bits of every pixel of a rectangle of `dest`, clipped to it.
void InvertRect(Surface& dest, int x, int y, int width, int height);

// A transfer rectangle that lies wholly inside both of its areas.
struct ClippedTransfer {
    int destX = 0;
    int destY = 0;
    int sourceX = 0;
    int sourceY = 0;
    int width = 0;
    int height = 0;
};

// Clips the width x height rectangle at (sourceX, sourceY) of a source area of
// sourceWidth x sourceHeight, laid at (destX, destY) of a destination area of
// destWidth x destHeight, to the part inside both, keeping source and destination pixels paired.
// None when nothing remains. Safe for any int values (no overflow).
std::optional<ClippedTransfer> ClipTransfer(int destX, int destY, int width, int height,
                                            int destWidth, int destHeight, int sourceX, int sourceY,
                                            int sourceWidth, int sourceHeight);

}  // namespace tessary
