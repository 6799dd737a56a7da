// A small picture of a stage's board, drawn from the tile atlas, for the lists of boards.
#pragma once

#include "problem_file.h"
#include "surface.h"

namespace tessary {

// The board with each square `squarePixels` wide (a divisor of the tile's 40): every pixel is
// the average of the tile pixels it stands for, a hole black as on the board. squarePixels
// divides 40.
Surface StagePicture(const BoardCells& board, const Surface& atlas, int squarePixels);

}  // namespace tessary
