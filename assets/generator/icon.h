// The window icon: a small generic window, drawn at any of its sizes with 16 colours at most.
#pragma once

#include "raster.h"

namespace tessary::art {

// `size` x `size` pixels; 16, 32, 48, 64 and 128 are the sizes the programs and the desktop use.
Picture DrawIcon(int size);

}  // namespace tessary::art
