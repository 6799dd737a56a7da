// The masked composition that lays an effect picture's word over the board.
#include "tiles.h"

#include <algorithm>

namespace tessary {

void ComposeMasked(Surface& board, int boardX, int boardY, const Surface& picture, int maskX,
                   int maskY, int width, int height) {
    // The mask half ends where the image half would run off the picture, so the XOR never
    // reads below it; a picture shorter than two halves has no mask half at all.
    const int maskHeight = std::clamp(picture.height() - kEffectHalfHeight, 0, kEffectHalfHeight);
    // Clipping both steps once, to the mask half and to the board together, keeps the AND and
    // the XOR on exactly the same pixels, so no pixel is cleared without being redrawn.
    const auto clip = ClipTransfer(boardX, boardY, width, height, board.width(), board.height(),
                                   maskX, maskY, picture.width(), maskHeight);
    if (!clip) return;
    BlockTransfer(board, clip->destX, clip->destY, clip->width, clip->height, picture,
                  clip->sourceX, clip->sourceY, RasterOp::And);
    BlockTransfer(board, clip->destX, clip->destY, clip->width, clip->height, picture,
                  clip->sourceX, clip->sourceY + kEffectHalfHeight, RasterOp::Xor);
}

}  // namespace tessary
