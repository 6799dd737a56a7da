// The problem file the editor writes: ten "BmapData( r,0)=" row assignments and an empty line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "cell_codes.h"
#include "grid.h"

namespace tessary {

inline constexpr int kProblemRows = 10;
inline constexpr int kProblemLineBytes = 31;
inline constexpr int kProblemFileBytes = kProblemRows * kProblemLineBytes + 2;  // 312
// Far above any file of the accepted form; a reader refuses longer input before looking at it,
// so a wrong file (a picture, a device) never costs more than this much memory.
inline constexpr std::size_t kProblemFileMaxBytes = 4096;

// The exact 312 bytes of a problem file for `board`, CR LF line ends whatever the platform.
// Codes 0..9 are written as their digit, every other code as "a".
std::string FormatProblemFile(const BoardCells& board);

struct ProblemFileError {
    int line = 0;  // 1-based; 0 when the fault is not of one line (size, missing lines)
    // Japanese, for the stage maker; starts with "N 行目: " when `line` is not 0.
    std::string message;
};

// Reads a problem file in the form FormatProblemFile writes. Accepted on top of the exact form:
// LF instead of CR LF on any line, and a file that ends right after the tenth row (with or
// without its line end), as text editors leave it when they drop a trailing empty line.
// Refused, with the line and what is wrong: any other prefix or row number, a cell character
// other than 0, 1, 3..9 and a ("2" is a used-up goal, which only play can make), a line of
// the wrong length, fewer or more lines, bytes that are not printable ASCII or TAB, and input
// longer than kProblemFileMaxBytes.
std::variant<BoardCells, ProblemFileError> ParseProblemFile(std::string_view bytes);

}  // namespace tessary
