// Writing pictures as PNG files whose bytes depend on nothing but the pixels.
#pragma once

#include <string>

#include "raster.h"

namespace tessary::art {

// Writes `picture` as a palette PNG of `bitsPerPixel` (4 for 16 colours, 8 for 256). The
// palette holds the picture's colours in the order they first appear, row by row; the colour
// kTransparent becomes a fully transparent entry. Returns an empty string on success, or what
// went wrong (too many colours, file not writable).
std::string WriteIndexedPng(const std::string& path, const Picture& picture, int bitsPerPixel);

// Writes `picture` as an 8-bit RGB PNG (for pictures with more colours than a palette holds).
std::string WriteRgbPng(const std::string& path, const Picture& picture);

}  // namespace tessary::art
