// The one pseudo-random mixer: splitmix64, the same numbers on every machine and library.
#pragma once

#include <cstdint>

namespace tessary {

// Steps `state` and returns the next number of its sequence. Whatever seeds it, the numbers are
// fixed by the seed alone, so a generator's stages and a search's hash words come out the same
// on every run.
constexpr std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

}  // namespace tessary
