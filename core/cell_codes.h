// The eleven cell codes a board square can hold, and the two tests every rule uses on them.
#pragma once

#include <cstdint>

#include "contract.h"

namespace tessary {

using CellCode = std::int16_t;

inline constexpr CellCode Floor = 0;
inline constexpr CellCode Target = 1;
inline constexpr CellCode TargetTrace = 2;
inline constexpr CellCode Hole = 3;
inline constexpr CellCode RedPiece = 4;
inline constexpr CellCode GreenPiece = 5;
inline constexpr CellCode BluePiece = 6;
inline constexpr CellCode CyanPiece = 7;
inline constexpr CellCode PurplePiece = 8;
inline constexpr CellCode YellowPiece = 9;
inline constexpr CellCode StarPiece = 10;

inline constexpr int kPieceKindCount = 7;

// The tests are fixed by value, not by name: everything below 2 can be landed on.
constexpr bool MayLandOn(CellCode code) { return code < 2; }
constexpr bool HoldsPiece(CellCode code) { return code >= 4; }

// 1 (RedPiece) .. 7 (StarPiece), of a code that holds a piece.
constexpr std::int16_t PieceKind(CellCode code) {
    TESSARY_PRECONDITION(HoldsPiece(code));
    return static_cast<std::int16_t>(code - 3);
}

}  // namespace tessary
