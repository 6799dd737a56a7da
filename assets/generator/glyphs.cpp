// Letters from a font file that a Debian package ships, rasterised large with FreeType.
#include "glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tessary::art {
namespace {

// Owns the FreeType library and face so every way out of RenderText releases them.
class FontFace {
public:
    // Failure is reported through the error string and a null face, which RenderText tests before
    // doing anything else.
    FontFace(const std::string& path, std::string& error) {
        if (FT_Init_FreeType(&library_) != 0) {
            error = "FreeType could not start";
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            error = "cannot read the font " + path;
            face_ = nullptr;
        }
    }
    ~FontFace() {
        // The face belongs to the library, so it has to be released first.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    // A copy would release the same handles a second time.
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    FT_Face get() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// One rendered letter, its coverage stored row by row. The cells are copied out because FreeType
// reuses the face's single glyph slot for the next letter.
struct PlacedGlyph {
    std::vector<float> cells;
    int width;
    int height;
    int left;  // of the bitmap, from the line's origin, in cells
    int top;   // of the bitmap, above the baseline
};

}  // namespace

// Cell centres lie at half-integers, so x = 2.5 reads column 2 alone and x = 3.0 mixes columns 2
// and 3 equally. Floor, unlike a cast, also rounds down below zero: x = 0.25 starts from column
// -1, which reads as 0, so the text fades out at the raster's border.
float TextRaster::Sample(double x, double y) const {
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const double tx = fx - x0;
    const double ty = fy - y0;
    const double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return static_cast<float>(top * (1 - ty) + bottom * ty);
}

namespace {

// One raster holding every placed glyph with `margin` pixels of nothing around them; where two
// glyphs overlap, the stronger coverage wins.
TextRaster LayOut(const std::vector<PlacedGlyph>& glyphs, int margin) {
    // Starting from zero keeps the line's origin and baseline inside the box, and empty text still
    // gives a valid raster made of margins. Heights count upward from the baseline, so a descender
    // makes the bottom negative.
    int left = 0, right = 0, top = 0, bottom = 0;
    for (const PlacedGlyph& glyph : glyphs) {
        left = std::min(left, glyph.left);
        right = std::max(right, glyph.left + glyph.width);
        top = std::max(top, glyph.top);
        bottom = std::min(bottom, glyph.top - glyph.height);
    }
    TextRaster raster;
    raster.width = right - left + 2 * margin;
    raster.height = top - bottom + 2 * margin;
    raster.coverage.assign(
        static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height), 0.0f);
    for (const PlacedGlyph& glyph : glyphs) {
        for (int row = 0; row < glyph.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                const int x = glyph.left - left + margin + column;
                // Turns height above the baseline into rows counted downward: with top 30, a glyph
                // top of 20 and margin 4, the glyph's first row is 14.
                const int y = top - glyph.top + margin + row;
                float& cell = raster.coverage[static_cast<std::size_t>(y) *
                                                  static_cast<std::size_t>(raster.width) +
                                              static_cast<std::size_t>(x)];
                cell = std::max(cell,
                                glyph.cells[static_cast<std::size_t>(row * glyph.width + column)]);
            }
        }
    }
    return raster;
}

}  // namespace

TextRaster RenderText(const std::string& fontPath, const std::string& text, int pixelSize,
                      int tracking, int margin, std::string& error, int embolden) {
    FontFace font(fontPath, error);
    FT_Face face = font.get();
    if (!face) return {};
    // A width of 0 tells FreeType to use the same size as the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        error = "the font " + fontPath + " has no scalable outlines";
        return {};
    }
    std::vector<PlacedGlyph> glyphs;
    long pen = 0;  // 26.6 fixed point
    FT_UInt previous = 0;
    for (char letter : text) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(letter));
        // Index 0 is FreeType's missing glyph and also stands for the start of the line, so
        // neither is kerned. The kerning must move the pen before the letter is placed.
        if (previous != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kerning;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kerning) == 0) {
                pen += kerning.x;
            }
        }
        // Unhinted outlines: hinting is for small sizes and would only distort these.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
            FT_Outline_Embolden(&face->glyph->outline, embolden * 64) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            error = "the font " + fontPath + " cannot draw the letter " + std::string(1, letter);
            return {};
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The pen is cut to whole cells for placing, but keeps its own fraction, so rounding
        // errors do not add up along the line.
        PlacedGlyph placed{{},
                           static_cast<int>(bitmap.width),
                           static_cast<int>(bitmap.rows),
                           static_cast<int>(pen / 64) + slot->bitmap_left,
                           slot->bitmap_top};
        // Rows are stepped by the pitch, since a bitmap row may take more bytes than its width.
        // Grey levels 0..255 become coverage 0..1.
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                placed.cells.push_back(
                    bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column] / 255.0f);
            }
        }
        glyphs.push_back(std::move(placed));
        // Emboldening the outline leaves the slot's advance unchanged, so the added thickness is
        // put in here. The advance is in 64ths and the other two are in cells: an advance of 1280
        // with tracking 2 and embolden 1 moves the pen 1280 + 192 = 1472, or 23 cells.
        pen += slot->advance.x + (tracking + embolden) * 64;
        previous = index;
    }
    return LayOut(glyphs, margin);
}

// Each pass slides a running sum along a line, so its cost does not grow with the radius. The
// raster keeps its size, and three rounds spread coverage by up to three radii, so a smaller
// margin loses some at the border.
void Soften(TextRaster& raster, int radius) {
    const int width = raster.width;
    const int height = raster.height;
    std::vector<float> scratch(raster.coverage.size());
    auto pass = [&](std::vector<float>& from, std::vector<float>& to, bool across) {
        const int length = across ? width : height;
        const int lines = across ? height : width;
        for (int line = 0; line < lines; ++line) {
            auto cell = [&](int i) -> std::size_t {
                return across ? static_cast<std::size_t>(line * width + i)
                              : static_cast<std::size_t>(i * width + line);
            };
            double sum = 0;
            // Loads the window as it would stand at position -1, so the loop below can treat every
            // cell alike. With radius 2 it covers -3..1; at cell 0 the loop adds cell 2 and the
            // window becomes -2..2.
            for (int i = -radius - 1; i < radius; ++i) {
                if (i >= 0 && i < length) sum += from[cell(i)];
            }
            for (int i = 0; i < length; ++i) {
                if (i + radius < length) sum += from[cell(i + radius)];
                if (i - radius - 1 >= 0) sum -= from[cell(i - radius - 1)];
                // The divisor stays the full window width at the ends too, so cells beyond the
                // line count as empty. With radius 2, a lone 1.0 becomes 0.2 over five cells.
                to[cell(i)] = static_cast<float>(sum / (2 * radius + 1));
            }
        }
    };
    // A pass cannot work in place, as it still needs the old values it subtracts. Going across
    // into the scratch buffer and down back out of it leaves each round's result in the raster.
    for (int round = 0; round < 3; ++round) {
        pass(raster.coverage, scratch, true);
        pass(scratch, raster.coverage, false);
    }
}

// The first folder holding the file wins. If neither does, the bare name is returned, and opening
// it is then relative to the working directory.
std::string FontPath(const std::string& fileName) {
    for (const char* folder :
         {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/liberation2/"}) {
        const std::string path = std::string(folder) + fileName;
        if (std::filesystem::exists(path)) return path;
    }
    return fileName;
}

}  // namespace tessary::art
