// The shapes a person draws a stage's floor in, and the pieces and goals laid on them.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "grid.h"

namespace tessary {

class StageRandom;

// Patch is the generator's first drawing, a ragged block, kept so that a seed still gives the
// stages it always gave. The others are the kinds of layout the built-in stages have.
enum class StageMotif {
    Patch,    // a block of floor with holes strewn in it
    Mirror,   // the same on the left and on the right
    Point,    // the same after a half turn
    Rooms,    // two or three rooms joined by narrow corridors
    Ring,     // a frame round a hole, now and then with a bridge across
    Islands,  // small pieces of floor in a sea of holes
    Bands,    // diagonal bands of floor
    Letter,   // a thick figure like a letter
    Stripes,  // parallel lanes of floor and holes with crossings, as built-in stages 9 and 11
    Field,    // an open floor with a few holes set in a pattern, as built-in stages 5 and 10
};

inline constexpr int kMotifCount = 10;

struct MotifName {
    StageMotif motif;
    std::string_view name;   // as --motif takes it
    std::string_view words;  // as the generator's line says it, in Japanese
};

inline constexpr std::array<MotifName, kMotifCount> kMotifNames{{
    {StageMotif::Patch, "patch", "ばらばらの床"},
    {StageMotif::Mirror, "mirror", "左右対称"},
    {StageMotif::Point, "point", "点対称"},
    {StageMotif::Rooms, "rooms", "廊下でつながる部屋"},
    {StageMotif::Ring, "ring", "額縁"},
    {StageMotif::Islands, "islands", "島"},
    {StageMotif::Bands, "bands", "斜めの帯"},
    {StageMotif::Letter, "letter", "文字の形"},
    {StageMotif::Stripes, "stripes", "平行な通路"},
    {StageMotif::Field, "field", "穴の並ぶ広場"},
}};

std::string_view MotifNameOf(StageMotif motif);
std::string_view MotifWordsOf(StageMotif motif);
std::optional<StageMotif> MotifNamed(std::string_view name);

// The floor of a motif: Floor and Hole only. Every call takes numbers from `random` alone, so a
// seed gives the same shape on every machine.
BoardCells DrawMotifShape(StageMotif motif, StageRandom& random);

// One candidate board of `motif`: its floor with two to four goals and a few more pieces of
// three or four kinds on it. For Patch exactly DrawCandidate, number for number.
BoardCells DrawMotifCandidate(StageMotif motif, StageRandom& random);

// Shuffles `open` (squares of the board's floor) and lays two to four goals and one to three
// more pieces than goals, of three or four distinct kinds first, on its first squares; the star
// takes the first kind's place at odds of one in `starOdds`. Lays nothing when `open` has fewer
// than `spare` squares beyond them. Every candidate of every motif is laid by this.
void LayGoalsAndPieces(BoardCells& board, std::vector<int> open, int spare, int starOdds,
                       StageRandom& random);

// Whether the board's holes and floor (pieces and goals counted as floor) look the same in a
// mirror or after a half turn: what a player sees as a symmetric stage.
bool HasSymmetricShape(const BoardCells& board);

// The squares that are a hole on one board and not on the other.
int HoleDifference(const BoardCells& a, const BoardCells& b);

}  // namespace tessary
