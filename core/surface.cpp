// Pixel surfaces: clearing, boxes, outlines and the clipped block transfers between surfaces.
#include "surface.h"

#include <algorithm>
#include <cstring>

namespace tessary {
namespace {

constexpr Rgb32 kColourBits = 0x00ffffffu;
constexpr Rgb32 kOpaque = 0xff000000u;

// One axis of a clip, in 64 bits so that no sum of two ints can overflow. Moves both origins
// past whatever lies before 0 in either area and cuts the length at the end of both areas.
bool ClipAxis(std::int64_t& destStart, std::int64_t& sourceStart, std::int64_t& length,
              std::int64_t destExtent, std::int64_t sourceExtent) {
    if (length <= 0) return false;
    const std::int64_t skip = std::max({std::int64_t{0}, -destStart, -sourceStart});
    destStart += skip;
    sourceStart += skip;
    length -= skip;
    length = std::min({length, destExtent - destStart, sourceExtent - sourceStart});
    return length > 0;
}

// The inclusive span lo..hi of two corners in either order, cut to 0..extent-1.
bool ClipCorners(int a, int b, int extent, int& lo, int& hi) {
    lo = std::max(std::min(a, b), 0);
    hi = std::min(std::max(a, b), extent - 1);
    return lo <= hi;
}

// The pixel rules of the raster operations; the top byte always stays as the destination has it.
constexpr Rgb32 AndPixel(Rgb32 dest, Rgb32 source) { return dest & (source | kOpaque); }
constexpr Rgb32 XorPixel(Rgb32 dest, Rgb32 source) { return dest ^ (source & kColourBits); }

// One row of a transfer whose source and destination do not overlap. Blocks of a fixed four
// pixels become vector operations even where the compiler leaves loops of unknown length
// scalar (-O2); the rest of the row runs pixel by pixel.
template <Rgb32 (*Combine)(Rgb32, Rgb32)>
inline void CombineRow(Rgb32* __restrict dest, const Rgb32* __restrict source, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        for (int k = 0; k < 4; ++k) dest[i + k] = Combine(dest[i + k], source[i + k]);
    }
    // At most three pixels are left; a bound the compiler can see spares the tail any vector
    // set-up of its own (measurably faster for the mosaic's ten-pixel rows at -O3).
    for (int k = 0; k < (count & 3); ++k) dest[i + k] = Combine(dest[i + k], source[i + k]);
}

inline void InvertRow(Rgb32* dest, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        for (int k = 0; k < 4; ++k) dest[i + k] ^= kColourBits;
    }
    for (int k = 0; k < (count & 3); ++k) dest[i + k] ^= kColourBits;
}

// A rectangle of a transfer between two surfaces that do not overlap, row by row. Indexing
// from the first row, rather than stepping the pointers, never forms a pointer past the end of
// a surface after its last row.
template <Rgb32 (*Combine)(Rgb32, Rgb32)>
void CombineRect(Rgb32* to, std::ptrdiff_t toStride, const Rgb32* from, std::ptrdiff_t fromStride,
                 int width, int height) {
    if (width == 1) {
        // A one-pixel column, as the clear wipe composes them: nothing to set up per row.
        for (std::ptrdiff_t y = 0; y < height; ++y) {
            to[y * toStride] = Combine(to[y * toStride], from[y * fromStride]);
        }
        return;
    }
    for (std::ptrdiff_t y = 0; y < height; ++y) {
        CombineRow<Combine>(to + y * toStride, from + y * fromStride, width);
    }
}

// A row whose source overlaps its destination inside one surface row: walking away from the
// side the source lies on reads every source pixel before it is written over.
template <typename Combine>
void OverlappingRow(Rgb32* dest, const Rgb32* source, int count, Combine combine) {
    if (dest > source) {
        for (int i = count - 1; i >= 0; --i) dest[i] = combine(dest[i], source[i]);
    } else {
        for (int i = 0; i < count; ++i) dest[i] = combine(dest[i], source[i]);
    }
}

}  // namespace

Surface::Surface(int width, int height, Rgb32 fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
              fill | kOpaque) {}

void Surface::Clear(Rgb32 colour) { std::fill(pixels_.begin(), pixels_.end(), colour | kOpaque); }

void Surface::FillBox(int x1, int y1, int x2, int y2, Rgb32 colour) {
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!ClipCorners(x1, x2, width_, left, right) || !ClipCorners(y1, y2, height_, top, bottom)) {
        return;
    }
    const Rgb32 opaque = colour | kOpaque;
    for (int y = top; y <= bottom; ++y) std::fill(row(y) + left, row(y) + right + 1, opaque);
}

void Surface::OutlineBox(int x1, int y1, int x2, int y2, Rgb32 colour) {
    // Each side is drawn from the unclipped corners, so a side beyond the edge of the surface
    // stays undrawn instead of being pulled in onto the edge.
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    FillBox(left, top, right, top, colour);
    FillBox(left, bottom, right, bottom, colour);
    FillBox(left, top, left, bottom, colour);
    FillBox(right, top, right, bottom, colour);
}

std::optional<ClippedTransfer> ClipTransfer(int destX, int destY, int width, int height,
                                            int destWidth, int destHeight, int sourceX, int sourceY,
                                            int sourceWidth, int sourceHeight) {
    std::int64_t dx = destX, dy = destY, sx = sourceX, sy = sourceY, w = width, h = height;
    if (!ClipAxis(dx, sx, w, destWidth, sourceWidth) ||
        !ClipAxis(dy, sy, h, destHeight, sourceHeight)) {
        return std::nullopt;
    }
    // Every value now lies inside one of the two areas, so it fits an int again.
    return ClippedTransfer{static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(sx),
                           static_cast<int>(sy), static_cast<int>(w),  static_cast<int>(h)};
}

void BlockTransfer(Surface& dest, int destX, int destY, int width, int height,
                   const Surface& source, int sourceX, int sourceY, RasterOp op) {
    if (op == RasterOp::Invert) {
        InvertRect(dest, destX, destY, width, height);
        return;
    }
    const auto clip = ClipTransfer(destX, destY, width, height, dest.width(), dest.height(),
                                   sourceX, sourceY, source.width(), source.height());
    if (!clip) return;
    const int w = clip->width;
    const int h = clip->height;

    if (&dest != &source) {
        Rgb32* to = dest.row(clip->destY) + clip->destX;
        const Rgb32* from = source.row(clip->sourceY) + clip->sourceX;
        const std::ptrdiff_t toStride = dest.width(), fromStride = source.width();
        const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Rgb32);
        switch (op) {
            case RasterOp::Copy:
                for (std::ptrdiff_t y = 0; y < h; ++y) {
                    std::memcpy(to + y * toStride, from + y * fromStride, rowBytes);
                }
                break;
            case RasterOp::And:
                CombineRect<AndPixel>(to, toStride, from, fromStride, w, h);
                break;
            case RasterOp::Xor:
                CombineRect<XorPixel>(to, toStride, from, fromStride, w, h);
                break;
            case RasterOp::Invert:
                break;
        }
        return;
    }

    // Within one surface, rows run bottom-up when the source lies above the destination, so
    // no source row is written over before it is read. Distinct rows never share a pixel.
    const bool upward = clip->sourceY < clip->destY;
    for (int i = 0; i < h; ++i) {
        const int y = upward ? h - 1 - i : i;
        Rgb32* to = dest.row(clip->destY + y) + clip->destX;
        const Rgb32* from = source.row(clip->sourceY + y) + clip->sourceX;
        switch (op) {
            case RasterOp::Copy:
                std::memmove(to, from, static_cast<std::size_t>(w) * sizeof(Rgb32));
                break;
            case RasterOp::And:
                OverlappingRow(to, from, w, AndPixel);
                break;
            case RasterOp::Xor:
                OverlappingRow(to, from, w, XorPixel);
                break;
            case RasterOp::Invert:
                break;
        }
    }
}

void InvertRect(Surface& dest, int x, int y, int width, int height) {
    const auto clip = ClipTransfer(x, y, width, height, dest.width(), dest.height(), x, y,
                                   dest.width(), dest.height());
    if (!clip) return;
    for (int row = 0; row < clip->height; ++row) {
        InvertRow(dest.row(clip->destY + row) + clip->destX, clip->width);
    }
}

}  // namespace tessary
