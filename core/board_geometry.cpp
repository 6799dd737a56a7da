// Turning pixel positions into cells by flooring.
#include "board_geometry.h"

#include <cmath>

#include "tiles.h"

namespace tessary {

std::optional<GridCell> CellAtPixel(double x, double y, int firstCell, int columns, int rows) {
    // Divide and floor in floating point first, so -1 maps to the cell before the first.
    const double column = std::floor(x / kTileSize) + firstCell;
    const double row = std::floor(y / kTileSize) + firstCell;
    // Also false for NaN and infinities, and checked before any conversion so a far position
    // cannot overflow.
    if (!(column >= 0 && column < columns && row >= 0 && row < rows)) return std::nullopt;
    return GridCell{static_cast<int>(column), static_cast<int>(row)};
}

}  // namespace tessary
