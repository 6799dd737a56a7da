// Writing pictures as PNG files whose bytes depend on nothing but the pixels: no time chunk,
// no text chunk, fixed filter and compression settings.
#include "png_file.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace tessary::art {
namespace {

// Turns a Picture into a PNG file, with a palette or as plain RGB. Both public writers first build
// each row in memory and collect pointers to the rows, then hand everything to one shared routine
// that opens the file and drives libpng with fixed settings. A picture with too many colours is
// turned down before the file is opened, so a file already at that path stays as it was. Failures
// come back as a message.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Runs libpng over already prepared rows. libpng reports errors by longjmp, so nothing with a
// destructor may be created between setjmp and the end of the writing.
std::string WriteRows(const std::string& path, int width, int height, int bitDepth, int colourType,
                      const std::vector<png_color>& palette, const std::vector<png_byte>& alphas,
                      std::vector<png_bytep>& rows) {
    // Owned from before the setjmp, so each return below closes it, the one reached by longjmp
    // included.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return "cannot open " + path + " for writing";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return "libpng could not start";
    }
    // An error inside libpng comes back to this line with a nonzero value. png and info are not
    // changed after it, so the cleanup can rely on them. A width or height of 0 ends here too, as
    // libpng rejects such a header.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "libpng failed while writing " + path;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_set_compression_window_bits(png, 15);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    // Palette pictures compress best unfiltered; one fixed choice keeps the bytes stable.
    png_set_filter(png, PNG_FILTER_TYPE_BASE,
                   colourType == PNG_COLOR_TYPE_PALETTE ? PNG_FILTER_NONE : PNG_FILTER_PAETH);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!alphas.empty()) {
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    // libpng keeps only these pointers, so the caller's row vectors must live until the writing
    // ends.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
    png_destroy_write_struct(&png, &info);
    // stdio may still hold the last bytes, so a full disk can first show up at this flush; the
    // closer has no way to report it.
    if (std::fflush(file.get()) != 0) return "cannot finish writing " + path;
    return {};
}

}  // namespace

std::string WriteIndexedPng(const std::string& path, const Picture& picture, int bitsPerPixel) {
    const std::size_t capacity = std::size_t{1} << bitsPerPixel;
    std::map<Colour, png_byte> indexOf;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    bool transparent = false;
    for (Colour colour : picture.pixels()) {
        if (indexOf.count(colour)) continue;
        // Only a colour not seen before gets this far: at 4 bits, 16 colours pass and the 17th
        // fails.
        if (palette.size() == capacity) {
            return path + " needs more than " + std::to_string(capacity) + " colours";
        }
        // The size before the push is the new entry's index: 0 for the first colour, 1 for the
        // next.
        indexOf[colour] = static_cast<png_byte>(palette.size());
        // Stored as black, yet kept apart from real black, because the map's keys are the full
        // 32-bit values.
        if (colour == kTransparent) {
            transparent = true;
            palette.push_back(png_color{0, 0, 0});
        } else {
            palette.push_back(png_color{static_cast<png_byte>(RedOf(colour)),
                                        static_cast<png_byte>(GreenOf(colour)),
                                        static_cast<png_byte>(BlueOf(colour))});
        }
    }
    if (transparent) {
        for (const png_color& entry : palette) {
            (void)entry;
            alphas.push_back(255);
        }
        // The alphas run parallel to the palette, so the same index finds the transparent entry.
        alphas[indexOf[kTransparent]] = 0;
    }
    // One byte per pixel here; libpng packs them into 4-bit nibbles when asked to.
    std::vector<std::vector<png_byte>> data(static_cast<std::size_t>(picture.height()));
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height(); ++y) {
        auto& row = data[static_cast<std::size_t>(y)];
        row.resize(static_cast<std::size_t>(picture.width()));
        for (int x = 0; x < picture.width(); ++x) {
            row[static_cast<std::size_t>(x)] = indexOf[picture.at(x, y)];
        }
        rows.push_back(row.data());
    }
    return WriteRows(path, picture.width(), picture.height(), bitsPerPixel, PNG_COLOR_TYPE_PALETTE,
                     palette, alphas, rows);
}

std::string WriteRgbPng(const std::string& path, const Picture& picture) {
    std::vector<std::vector<png_byte>> data(static_cast<std::size_t>(picture.height()));
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height(); ++y) {
        auto& row = data[static_cast<std::size_t>(y)];
        for (int x = 0; x < picture.width(); ++x) {
            const Colour colour = picture.at(x, y);
            row.push_back(static_cast<png_byte>(RedOf(colour)));
            row.push_back(static_cast<png_byte>(GreenOf(colour)));
            row.push_back(static_cast<png_byte>(BlueOf(colour)));
        }
        // Taken once the row is full, since push_back may move its storage.
        rows.push_back(row.data());
    }
    return WriteRows(path, picture.width(), picture.height(), 8, PNG_COLOR_TYPE_RGB, {}, {}, rows);
}

}  // namespace tessary::art
