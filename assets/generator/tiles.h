// The tile atlas: fifteen 40 x 40 tiles side by side, in the order the cell codes use them.
#pragma once

#include "raster.h"

namespace tessary::art {

inline constexpr int kTile = 40;
inline constexpr int kTiles = 15;

// The whole 600 x 40 strip.
Picture DrawTileAtlas();

// The flat mid grey of every tile's background: two greys in alternate pixels.
Colour DitherGrey(int x, int y);

}  // namespace tessary::art
