// The eleven cell codes a board square can hold, the two tests every rule uses on them, a jump.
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

// The jump of the piece on `from` to `to`, a square it may land on: the piece stands on `to`, or
// is used up with the goal there, which leaves its trace; `from` is floor. True when a goal was
// used up. Every board of the project, whatever its cells are stored as, moves by this rule.
template <typename Cell>
constexpr bool ApplyJump(Cell& from, Cell& to) {
    const bool usesUpGoal = to == Target;
    to = static_cast<Cell>(usesUpGoal ? TargetTrace : from);
    from = static_cast<Cell>(Floor);
    return usesUpGoal;
}

// 1 (RedPiece) .. 7 (StarPiece), of a code that holds a piece.
constexpr std::int16_t PieceKind(CellCode code) {
    TESSARY_PRECONDITION(HoldsPiece(code));
    return static_cast<std::int16_t>(code - 3);
}

}  // namespace tessary
