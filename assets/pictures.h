// The built-in pictures, decoded once from the embedded PNG files into core surfaces.
#pragma once

#include <QIcon>

#include "surface.h"

namespace tessary {

struct Pictures {
    Surface TileAtlas;  // 600 x 40, fifteen 40 x 40 tiles
    Surface GDpic;      // 300 x 400: the GOOD mask half above its image half
    Surface BADpic;     // 300 x 400: the OUT mask half above its image half
};

// Where the PNG files lie in the program's resources.
inline constexpr const char* kTileAtlasResource = ":/tessary/tiles.png";
inline constexpr const char* kGoodResource = ":/tessary/good.png";
inline constexpr const char* kOutResource = ":/tessary/out.png";
inline constexpr const char* kIcon16Resource = ":/tessary/icon16.png";
inline constexpr const char* kIcon32Resource = ":/tessary/icon32.png";

// Decoded on the first call, from the resources linked into the program; the same surfaces
// afterwards. No picture file is read from disk. A picture that cannot be decoded (a broken
// build) is replaced by a harmless one of the right size, with a warning on the console: the
// atlas by plain mid grey, an effect picture by an all-white mask over an all-black image,
// which leaves the board unchanged when composed.
const Pictures& BuiltInPictures();

// The tile atlas alone, decoded on the first call without the effect pictures, for a window that
// draws tiles only; the same pixels as BuiltInPictures().TileAtlas.
const Surface& BuiltInTileAtlas();

// Decodes one embedded PNG file into a surface. A resource that is missing, cannot be decoded
// or is not width x height gives `fallback` instead, with a warning on the console.
Surface LoadPicture(const char* resource, int width, int height, Surface fallback);

// The window icon of both programs, in its 16 x 16 and 32 x 32 sizes.
QIcon WindowIcon();

}  // namespace tessary
