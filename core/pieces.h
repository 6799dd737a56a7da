// The seven piece kinds: each one's jumps, its Japanese name and what the help panel says of it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "cell_codes.h"

namespace tessary {

// A jump of dx columns and dy rows; the squares between are never looked at.
struct JumpOffset {
    std::int8_t dx, dy;
};

struct PieceKindInfo {
    CellCode code;
    std::string_view name;         // as the editor's label and the solver's move list say it
    std::string_view explanation;  // the game's help panel text for a square holding it
    std::span<const JumpOffset> jumps;
};

namespace piece_jumps {

// clang-format off
// One square orthogonally.
inline constexpr std::array<JumpOffset, 4> kRed{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
// One square diagonally.
inline constexpr std::array<JumpOffset, 4> kGreen{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
// The four knight jumps a quarter turn carries into one another (a windmill).
inline constexpr std::array<JumpOffset, 4> kBlue{{{-1, -2}, {2, -1}, {1, 2}, {-2, 1}}};
// The ring at distance 2 without its corners.
inline constexpr std::array<JumpOffset, 12> kCyan{{{-2, -1}, {-2, 0}, {-2, 1}, {2, -1}, {2, 0}, {2, 1},
                                                   {-1, -2}, {0, -2}, {1, -2}, {-1, 2}, {0, 2}, {1, 2}}};
// Exactly three squares orthogonally.
inline constexpr std::array<JumpOffset, 4> kPurple{{{-3, 0}, {3, 0}, {0, -3}, {0, 3}}};
// The four corners of the ring at distance 2.
inline constexpr std::array<JumpOffset, 4> kYellow{{{-2, 2}, {-2, -2}, {2, 2}, {2, -2}}};
// clang-format on

// Every square within three columns and three rows, column by column.
constexpr std::array<JumpOffset, 48> StarJumps() {
    std::array<JumpOffset, 48> jumps{};
    std::size_t next = 0;
    for (int dx = -3; dx <= 3; ++dx) {
        for (int dy = -3; dy <= 3; ++dy) {
            if (dx != 0 || dy != 0) {
                jumps[next++] = {static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy)};
            }
        }
    }
    return jumps;
}
inline constexpr std::array<JumpOffset, 48> kStar = StarJumps();

}  // namespace piece_jumps

// Indexed by PieceKind(code) - 1, RedPiece first.
inline constexpr std::array<PieceKindInfo, kPieceKindCount> kPieceKinds{{
    {RedPiece, "赤いコマ", "上下左右に１マス動けるブロックです。", piece_jumps::kRed},
    {GreenPiece, "緑のコマ", "斜め方向に１マス動けるブロックです。", piece_jumps::kGreen},
    {BluePiece, "青いコマ", "風車型に動けるブロックです。", piece_jumps::kBlue},
    {CyanPiece, "水色のコマ", "全方向に１マス飛び越えて移動できるブロックです。",
     piece_jumps::kCyan},
    {PurplePiece, "紫のコマ", "３マス離れた所まで移動できるブロックです。", piece_jumps::kPurple},
    {YellowPiece, "黄色いコマ", "１マス離れた斜め方向に移動できるブロックです。",
     piece_jumps::kYellow},
    {StarPiece, "星のコマ", "とても広い範囲を移動できるスペシャルブロックです。",
     piece_jumps::kStar},
}};

// The entry of a piece code; nothing for a code that holds no piece or that no kind has.
constexpr const PieceKindInfo* PieceKindOf(CellCode code) {
    if (!HoldsPiece(code) || PieceKind(code) > kPieceKindCount) return nullptr;
    return &kPieceKinds[static_cast<std::size_t>(PieceKind(code) - 1)];
}

}  // namespace tessary
