// The two effect pictures: the word over a black image half, its mask over a white one.
#pragma once

#include <string>

#include "raster.h"

namespace tessary::art {

inline constexpr int kEffectWidth = 300;
inline constexpr int kEffectHalf = 200;

// Where a word's pixels must lie in its 300 x 200 half, both corners included.
struct WordBox {
    int left;
    int top;
    int right;
    int bottom;
};

inline constexpr WordBox kGoodBox{27, 55, 273, 147};
inline constexpr WordBox kOutBox{35, 59, 257, 132};

// GOOD in chunky, rounded, heavy sans-serif capitals rising about 10 degrees, in cream.
// Sets `error` and returns an empty picture when the font cannot be read.
Picture DrawGood(std::string& error);

// OUT in bold serif capitals, horizontal, in blues.
Picture DrawOut(std::string& error);

}  // namespace tessary::art
