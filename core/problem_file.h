// The problem file the editor writes: ten "BmapData( r,0)=" row assignments and an empty line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "cell_codes.h"

namespace tessary {

inline constexpr int kProblemLineBytes = 31;
inline constexpr int kProblemFileBytes = 10 * kProblemLineBytes + 2;  // 312

// A 10x10 board of cell codes indexed (column, row) 0..9, stored column-fastest.
struct BoardCells {
    std::array<CellCode, 100> cells{};

    static constexpr int IndexOf(int column, int row) { return column + row * 10; }
    constexpr CellCode& at(int column, int row) { return cells[IndexOf(column, row)]; }
    constexpr CellCode at(int column, int row) const { return cells[IndexOf(column, row)]; }

    friend constexpr bool operator==(const BoardCells&, const BoardCells&) = default;
};

// The exact 312 bytes of a problem file for `board`, CR LF line ends whatever the platform.
// Codes 0..9 are written as their digit, every other code as "a".
std::string FormatProblemFile(const BoardCells& board);

struct ProblemFileError {
    int line = 0;  // 1-based; 0 when the fault is not of one line (size, missing lines)
    std::string message;
};

// Reads a problem file in the form FormatProblemFile writes, with CR LF or LF line ends.
// Anything else is refused with the line and what is wrong with it.
std::variant<BoardCells, ProblemFileError> ParseProblemFile(std::string_view bytes);

}  // namespace tessary
