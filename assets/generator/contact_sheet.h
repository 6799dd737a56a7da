// The contact sheet of docs/: every tile at 1x and 4x, both effect pictures, both words laid
// over a sample board the way the game lays them, and the icon at every size.
#pragma once

#include <string>
#include <vector>

#include "raster.h"

namespace tessary::art {

// `icons` in rising size. Sets `error` when the label font cannot be read.
Picture DrawContactSheet(const Picture& atlas, const Picture& good, const Picture& out,
                         const std::vector<Picture>& icons, std::string& error);

}  // namespace tessary::art
