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

// Decoded on the first call, from the resources linked into the program; the same surfaces
// afterwards. No picture file is read from disk.
const Pictures& BuiltInPictures();

// The window icon of both programs, in its 16 x 16 and 32 x 32 sizes.
QIcon WindowIcon();

}  // namespace tessary
