// Where each cell code's tile lies in the tile atlas, and the masked composition of the effects.
#pragma once

#include <cstdint>
#include <optional>

#include "cell_codes.h"
#include "surface.h"

namespace tessary {

inline constexpr int kTileSize = 40;
inline constexpr int kTileCount = 15;
inline constexpr int kAtlasWidth = kTileSize * kTileCount;  // 600
inline constexpr int kAtlasHeight = kTileSize;              // 40

// The effect pictures: a 300x200 mask half above a 300x200 image half.
inline constexpr int kEffectWidth = 300;
inline constexpr int kEffectHalfHeight = 200;
inline constexpr int kEffectHeight = 2 * kEffectHalfHeight;

// The x offset of a code's tile in the atlas; none for Hole (drawn black) and unknown codes.
constexpr std::optional<std::int16_t> TileOffset(CellCode code) {
    switch (code) {
        case Floor:
            return 0;
        case Target:
            return 40;
        case TargetTrace:
            return 80;
        default:
            break;
    }
    if (code >= RedPiece && code <= StarPiece) {
        return static_cast<std::int16_t>(kTileSize * (code - 1));
    }
    return std::nullopt;
}

// Lays the width x height rectangle at (maskX, maskY) of an effect picture's mask half onto
// `board` at (boardX, boardY): AND with the mask, then XOR with the same rectangle 200 pixels
// lower in the image half. The rectangle is clipped once, to the picture's mask half
// (x 0..width-1, y 0..199, less where the picture is shorter than 400 rows) and to the board, and
// both steps use the clipped rectangle: a rectangle beyond the picture, such as the wipe's column
// x = 300, composes nothing, and no pixel outside either surface is read or written. Where the
// picture keeps the mask-and-image invariant, composing a rectangle twice equals composing it once.
void ComposeMasked(Surface& board, int boardX, int boardY, const Surface& picture, int maskX,
                   int maskY, int width, int height);

}  // namespace tessary
