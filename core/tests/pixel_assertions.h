// A gtest assertion that compares two surfaces pixel by pixel and names the first difference.
#pragma once

#include <gtest/gtest.h>

#include "surface.h"

namespace tessary::testing {

// Names the first differing pixel and how many differ, where a plain comparison of two
// surfaces would print only their bytes.
inline ::testing::AssertionResult SamePixels(const Surface& actual, const Surface& expected) {
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    }
    int differing = 0;
    ::testing::Message first;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) == expected.pixel(x, y)) continue;
            if (differing++ == 0) {
                first << " (first at " << x << "," << y << ": 0x" << std::hex << actual.pixel(x, y)
                      << ", expected 0x" << expected.pixel(x, y) << ")";
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ" << first;
}

}  // namespace tessary::testing
