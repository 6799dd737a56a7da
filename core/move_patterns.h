// The jump table of the seven piece kinds, and marking the squares a chosen piece can reach.
#pragma once

#include <array>
#include <cstdint>

#include "cell_codes.h"
#include "contract.h"
#include "game_state.h"
#include "pieces.h"
#include "window_port.h"

namespace tessary {

inline constexpr int kPatternSpan = 7;  // offsets -3..+3 in each direction
inline constexpr int kPatternReach = 3;
inline constexpr int kPatternKinds = 11;  // slots 0 and 8..10 hold no piece and stay zero

// Indexed (dx + 3, dy + 3, kind), first index fastest. 1 means the kind may jump by (dx, dy).
struct MovePatternTable {
    std::array<std::int16_t, kPatternSpan * kPatternSpan * kPatternKinds> values{};

    // i and j in 0..6, kind in 0..10.
    static constexpr int IndexOf(int i, int j, int kind) {
        TESSARY_PRECONDITION(i >= 0 && i < kPatternSpan && j >= 0 && j < kPatternSpan &&
                             kind >= 0 && kind < kPatternKinds);
        return i + j * kPatternSpan + kind * kPatternSpan * kPatternSpan;
    }
    constexpr std::int16_t at(int i, int j, int kind) const { return values[IndexOf(i, j, kind)]; }
    constexpr std::int16_t& at(int i, int j, int kind) { return values[IndexOf(i, j, kind)]; }
    // Kind in 0..10, dx and dy in -3..+3.
    constexpr bool Jumps(int kind, int dx, int dy) const {
        return at(dx + kPatternReach, dy + kPatternReach, kind) == 1;
    }
};

// The jumps of the piece table laid out for lookup; the game and the solver both read its result.
constexpr MovePatternTable MakeMovePatterns() {
    MovePatternTable table{};
    for (const PieceKindInfo& piece : kPieceKinds) {
        for (const JumpOffset jump : piece.jumps) {
            table.at(jump.dx + kPatternReach, jump.dy + kPatternReach, PieceKind(piece.code)) = 1;
        }
    }
    return table;
}

// Program-wide; filled once by BuildMovePatterns and read-only afterwards.
extern MovePatternTable MovePatterns;

void BuildMovePatterns();

// Marks in MarkGrid, and shows inverted, every square the piece of `kind` at (column, row) can
// land on; writes 0 into the rest of the 7x7 window. Refreshes the board once.
// Kind in 1..7, column and row in 10..19.
void MarkReachable(GameState& state, GameWindowPort& window, std::int16_t kind, std::int16_t column,
                   std::int16_t row);

// Unmarks and restores every marked square of the visible board; refreshes the board once.
void ClearMarks(GameState& state, GameWindowPort& window);

}  // namespace tessary
