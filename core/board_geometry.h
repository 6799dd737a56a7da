// Which cell of a picture area of tile-sized cells a pointer position falls on.
#pragma once

#include <optional>

namespace tessary {

struct GridCell {
    int column;
    int row;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// Column floor(x / 40) + firstCell and row floor(y / 40) + firstCell of a pixel position, so a
// position anywhere inside a cell, fractions included, gives that cell and anything left of or
// above the area floors below its first cell. Nothing when the cell lies outside columns 0 ..
// columns - 1 and rows 0 .. rows - 1 (or the position is not a number), so that no caller can
// index outside its cells.
std::optional<GridCell> CellAtPixel(double x, double y, int firstCell, int columns, int rows);

}  // namespace tessary
