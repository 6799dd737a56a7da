// Preconditions that are checked: a broken one ends the program with where and what.
#pragma once

#include <cstdio>
#include <cstdlib>

// On in every build without NDEBUG (debug builds, and so the sanitizer builds) and wherever
// TESSARY_CHECK_CONTRACTS is set; off in release builds, where the condition is not even
// evaluated. A check that fires is a fault of the caller: an index off by one that would
// otherwise overrun an array in silence.
#if !defined(NDEBUG) || defined(TESSARY_CHECK_CONTRACTS)
#define TESSARY_CONTRACTS_CHECKED 1
#else
#define TESSARY_CONTRACTS_CHECKED 0
#endif

namespace tessary::contract {

inline constexpr bool kChecked = TESSARY_CONTRACTS_CHECKED;

// Out of line of the check, so that the condition's fast path stays small; in a constant
// expression a broken precondition makes the compilation fail, since this is not constexpr.
[[noreturn]] inline void Broken(const char* condition, const char* file, int line) noexcept {
    std::fprintf(stderr, "%s:%d: precondition broken: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tessary::contract

#if TESSARY_CONTRACTS_CHECKED
#define TESSARY_PRECONDITION(condition) \
    ((condition) ? static_cast<void>(0) \
                 : ::tessary::contract::Broken(#condition, __FILE__, __LINE__))
#else
// Unevaluated, so a name used only in the condition still counts as used.
#define TESSARY_PRECONDITION(condition) static_cast<void>(sizeof(!(condition)))
#endif
