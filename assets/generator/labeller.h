// Antialiased labels on the generator's true-colour sheets.
#pragma once

#include <string>

#include "glyphs.h"
#include "raster.h"

namespace tessary::art {

class Labeller {
public:
    explicit Labeller(std::string& error) : error_(error) {}

    // Text with its top at y; the first failure to read the font is kept in `error`.
    void Write(Picture& sheet, int x, int y, const std::string& text, int size, Colour ink) {
        if (!error_.empty()) return;
        const TextRaster raster = RenderText(FontPath("DejaVuSans.ttf"), text, size, 0, 0, error_);
        for (int row = 0; row < raster.height; ++row) {
            for (int column = 0; column < raster.width; ++column) {
                const float cover = raster.at(column, row);
                if (cover <= 0 || !sheet.Contains(x + column, y + row)) continue;
                sheet.set(x + column, y + row, Mix(sheet.at(x + column, y + row), ink, cover));
            }
        }
    }

private:
    std::string& error_;
};

}  // namespace tessary::art
