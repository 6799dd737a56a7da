// Letters from a font file that a Debian package ships, rasterised large with FreeType.
#pragma once

#include <string>
#include <vector>

namespace tessary::art {

// Coverage 0..1 of a line of text on a fine grid, with a margin of empty cells all round.
struct TextRaster {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;

    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)];
    }
    // Bilinear between the four cells around (x, y), cell centres at half-integers.
    float Sample(double x, double y) const;
};

// Renders `text` (ASCII) at `pixelSize` with the font's kerning, `tracking` cells added
// between letters, and `margin` empty cells on every side. `embolden` thickens every stroke
// by that many cells (FreeType's outline emboldening), for letters heavier than the face.
// Sets `error` and returns an empty raster when the font cannot be read.
TextRaster RenderText(const std::string& fontPath, const std::string& text, int pixelSize,
                      int tracking, int margin, std::string& error, int embolden = 0);

// Blurs the coverage with three passes of a box of the given radius each way (close to a
// Gaussian), which rounds every corner when the result is cut at a threshold again.
void Soften(TextRaster& raster, int radius);

// The standard places of the fonts the pictures use (fonts-dejavu-core, fonts-liberation2).
std::string FontPath(const std::string& fileName);

}  // namespace tessary::art
