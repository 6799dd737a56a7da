// Drawing a stage's board small, from the same tiles as the board itself.
#include "stage_picture.h"

#include <optional>

#include "contract.h"
#include "tiles.h"

namespace tessary {

Surface StagePicture(const BoardCells& board, const Surface& atlas, int squarePixels) {
    TESSARY_PRECONDITION(squarePixels > 0 && kTileSize % squarePixels == 0);
    const int block = kTileSize / squarePixels;
    const int area = block * block;
    Surface picture(kBoardSize * squarePixels, kBoardSize * squarePixels, kBlack);
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            const std::optional<std::int16_t> tile = TileOffset(board.at(column, row));
            if (!tile) continue;  // a hole, or a code no tile shows: black
            for (int y = 0; y < squarePixels; ++y) {
                for (int x = 0; x < squarePixels; ++x) {
                    int red = 0, green = 0, blue = 0;
                    for (int dy = 0; dy < block; ++dy) {
                        for (int dx = 0; dx < block; ++dx) {
                            const Rgb32 p = atlas.pixel(*tile + x * block + dx, y * block + dy);
                            red += RedOf(p);
                            green += GreenOf(p);
                            blue += BlueOf(p);
                        }
                    }
                    // Rounded to the nearest, so a plain tile keeps its colour exactly.
                    picture.setPixel(column * squarePixels + x, row * squarePixels + y,
                                     Rgb(static_cast<std::uint8_t>((red + area / 2) / area),
                                         static_cast<std::uint8_t>((green + area / 2) / area),
                                         static_cast<std::uint8_t>((blue + area / 2) / area)));
                }
            }
        }
    }
    return picture;
}

}  // namespace tessary
