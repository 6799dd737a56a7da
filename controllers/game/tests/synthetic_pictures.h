// Small stand-ins for the built-in pictures whose every pixel a test can predict.
#pragma once

#include <cstdint>

#include "surface.h"
#include "tiles.h"

namespace tessary::testing {

// Every atlas pixel differs from every other and none is black or white.
inline Rgb32 AtlasPixel(int x, int y) {
    return Rgb(static_cast<std::uint8_t>(x & 0xff), static_cast<std::uint8_t>((x >> 8) * 64 + y),
               77);
}

inline Surface MakeAtlas() {
    Surface atlas(kAtlasWidth, kAtlasHeight);
    for (int y = 0; y < kAtlasHeight; ++y)
        for (int x = 0; x < kAtlasWidth; ++x) atlas.setPixel(x, y, AtlasPixel(x, y));
    return atlas;
}

// A scattered "word" that reaches every column and row of the mask half, the last ones too,
// so that a missed column or block shows.
inline bool InWord(int x, int y) { return (x * 7 + y * 3) % 5 < 2; }

inline Rgb32 WordPixel(int x, int y, std::uint8_t tint) {
    return Rgb(static_cast<std::uint8_t>(x & 0xff), static_cast<std::uint8_t>(y), tint);
}

// Mask half black on the word and white elsewhere; image half the word's colours on black.
inline Surface MakeEffectPicture(std::uint8_t tint) {
    Surface picture(kEffectWidth, kEffectHeight);
    for (int y = 0; y < kEffectHalfHeight; ++y) {
        for (int x = 0; x < kEffectWidth; ++x) {
            const bool word = InWord(x, y);
            picture.setPixel(x, y, word ? kBlack : kWhite);
            picture.setPixel(x, y + kEffectHalfHeight, word ? WordPixel(x, y, tint) : kBlack);
        }
    }
    return picture;
}

inline constexpr std::uint8_t kGoodTint = 201;
inline constexpr std::uint8_t kBadTint = 202;

}  // namespace tessary::testing
