// Drawing a stage's floor from a motif, then its goals and pieces.
#include "stage_motifs.h"

#include <algorithm>
#include <vector>

#include "pieces.h"
#include "stage_generator.h"

namespace tessary {
namespace {

constexpr int kSide = kBoardSize;

// Every kind but the star, in the order of kPieceKinds.
constexpr std::array<CellCode, kPieceKindCount - 1> kKinds = [] {
    std::array<CellCode, kPieceKindCount - 1> kinds{};
    std::size_t next = 0;
    for (const PieceKindInfo& kind : kPieceKinds) {
        if (kind.code != StarPiece) kinds[next++] = kind.code;
    }
    return kinds;
}();
static_assert(kKinds.size() >= 4, "a board draws up to four kinds besides the star");

BoardCells AllHoles() {
    BoardCells board;
    board.cells.fill(Hole);
    return board;
}

bool Inside(int column, int row) {
    return column >= 0 && column < kSide && row >= 0 && row < kSide;
}

void Open(BoardCells& board, int column, int row) {
    if (Inside(column, row)) board.at(column, row) = Floor;
}

void OpenBlock(BoardCells& board, int left, int top, int width, int height) {
    for (int row = top; row < top + height; ++row)
        for (int column = left; column < left + width; ++column) Open(board, column, row);
}

// A few holes strewn over the floor of rows [top, bottom) and columns [left, right), each
// with `percent` odds.
void Strew(BoardCells& board, StageRandom& random, int left, int right, int top, int bottom,
           int percent) {
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            if (board.at(column, row) == Floor && random.Below(100) < percent)
                board.at(column, row) = Hole;
}

// The left half copied onto the right (or the top half onto the bottom), and for a four-fold
// figure both.
BoardCells MirrorShape(StageRandom& random) {
    BoardCells board = AllHoles();
    const int halfWidth = 3 + random.Below(3);  // columns 5 - halfWidth .. 4
    const int height = 6 + random.Below(5);
    const int top = random.Below(11 - height);
    OpenBlock(board, 5 - halfWidth, top, halfWidth, height);
    // A notch or an arm on the outer side, so that the outline is not a plain block.
    const int armRow = top + random.Below(height);
    const int armLength = random.Below(3);
    for (int i = 1; i <= armLength; ++i) Open(board, 5 - halfWidth - i, armRow);
    Strew(board, random, 0, 5, top, top + height, 20);
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < 5; ++column)
            board.at(9 - column, row) = board.at(column, row);
    const int turn = random.Below(4);
    // A quarter turn of a left-right mirror is a top-bottom mirror; a four-fold one now and then.
    if (turn == 3) {
        // The figure and its mirror image together, so that a block off the middle row stays.
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < kSide; ++column) {
                const bool open =
                    board.at(column, row) == Floor || board.at(column, 9 - row) == Floor;
                board.at(column, row) = board.at(column, 9 - row) = open ? Floor : Hole;
            }
        }
    }
    return turn == 1 ? TransformedBoard(board, 1) : board;
}

// The top half drawn, the bottom half its half turn.
BoardCells PointShape(StageRandom& random) {
    BoardCells board = AllHoles();
    const int inset = random.Below(3), insetRows = random.Below(3);
    OpenBlock(board, inset, insetRows, kSide - 2 * inset, 5 - insetRows);
    // A step in the outline: a corner block cut away, and its image with it.
    const int cutWidth = 1 + random.Below(3), cutHeight = 1 + random.Below(2);
    for (int row = insetRows; row < insetRows + cutHeight; ++row)
        for (int column = inset; column < inset + cutWidth; ++column) board.at(column, row) = Hole;
    Strew(board, random, 0, kSide, 0, 5, 18);
    for (int cell = 0; cell < 50; ++cell) board.cells[99 - cell] = board.cells[cell];
    return board;
}

bool Clear(const BoardCells& board, int left, int top, int width, int height) {
    for (int row = top - 1; row <= top + height; ++row)
        for (int column = left - 1; column <= left + width; ++column)
            if (Inside(column, row) && board.at(column, row) != Hole) return false;
    return true;
}

struct Block {
    int left, top, width, height;
    int MiddleColumn() const { return left + width / 2; }
    int MiddleRow() const { return top + height / 2; }
};

// Blocks of the given size range, each with a hole all round it; as many as fit in 30 tries.
std::vector<Block> PlaceBlocks(BoardCells& board, StageRandom& random, int count, int smallest,
                               int largest) {
    std::vector<Block> blocks;
    for (int attempt = 0; attempt < 30 && static_cast<int>(blocks.size()) < count; ++attempt) {
        const int width = smallest + random.Below(largest - smallest + 1);
        const int height = smallest + random.Below(largest - smallest + 1);
        const Block block{random.Below(11 - width), random.Below(11 - height), width, height};
        if (!Clear(board, block.left, block.top, block.width, block.height)) continue;
        OpenBlock(board, block.left, block.top, block.width, block.height);
        blocks.push_back(block);
    }
    return blocks;
}

BoardCells RoomsShape(StageRandom& random) {
    BoardCells board = AllHoles();
    const std::vector<Block> rooms = PlaceBlocks(board, random, 2 + random.Below(2), 3, 4);
    // Each room to the next by a corridor one square wide, along the row first or the column.
    for (std::size_t i = 1; i < rooms.size(); ++i) {
        const Block& a = rooms[i - 1];
        const Block& b = rooms[i];
        const bool rowFirst = random.Below(2) == 0;
        const int cornerColumn = rowFirst ? b.MiddleColumn() : a.MiddleColumn();
        const int cornerRow = rowFirst ? a.MiddleRow() : b.MiddleRow();
        for (int c = std::min(a.MiddleColumn(), b.MiddleColumn());
             c <= std::max(a.MiddleColumn(), b.MiddleColumn()); ++c)
            Open(board, c, cornerRow);
        for (int r = std::min(a.MiddleRow(), b.MiddleRow());
             r <= std::max(a.MiddleRow(), b.MiddleRow()); ++r)
            Open(board, cornerColumn, r);
    }
    return board;
}

BoardCells RingShape(StageRandom& random) {
    BoardCells board = AllHoles();
    const int width = 6 + random.Below(5), height = 6 + random.Below(5);
    const int left = random.Below(11 - width), top = random.Below(11 - height);
    const int thickness = 1 + random.Below(2);
    OpenBlock(board, left, top, width, height);
    for (int row = top + thickness; row < top + height - thickness; ++row)
        for (int column = left + thickness; column < left + width - thickness; ++column)
            board.at(column, row) = Hole;
    switch (random.Below(3)) {
        case 0:  // a bridge across the middle, as built-in stage 6 has
            if (random.Below(2) == 0)
                OpenBlock(board, left, top + height / 2, width, 1);
            else
                OpenBlock(board, left + width / 2, top, 1, height);
            break;
        case 1:  // a gap in the frame
            board.at(left + width / 2, top) = Hole;
            if (thickness == 2) board.at(left + width / 2, top + 1) = Hole;
            break;
        default:
            break;
    }
    return board;
}

BoardCells IslandsShape(StageRandom& random) {
    BoardCells board = AllHoles();
    PlaceBlocks(board, random, 3 + random.Below(3), 2, 3);
    return board;
}

BoardCells BandsShape(StageRandom& random) {
    BoardCells board = AllHoles();
    const int bandWidth = 1 + random.Below(2);
    // At least two holes between lines one square wide: one would make a checkerboard.
    const int period = bandWidth + (bandWidth == 1 ? 2 : 1) + random.Below(2);
    const int offset = random.Below(period);
    const bool rising = random.Below(2) == 0;
    const int side = 7 + random.Below(4);
    const int left = random.Below(11 - side), top = random.Below(11 - side);
    for (int row = top; row < top + side; ++row) {
        for (int column = left; column < left + side; ++column) {
            const int along = (rising ? column + row : column - row + kSide) + offset;
            if (along % period < bandWidth) board.at(column, row) = Floor;
        }
    }
    // A few steps between the bands.
    for (int step = 1 + random.Below(3); step > 0; --step)
        Open(board, left + random.Below(side), top + random.Below(side));
    return board;
}

// Letters on a 5 by 5 grid, each square of it two by two on the board.
constexpr std::array<std::array<std::string_view, 5>, 9> kLetters{{
    {"#...#", "#...#", "#####", "#...#", "#...#"},  // H
    {"#####", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#####"},  // U
    {"#####", "#....", "#####", "....#", "#####"},  // S
    {"#####", "#....", "####.", "#....", "#####"},  // E
    {"#####", "...#.", "..#..", ".#...", "#####"},  // Z
    {".####", "#....", "#....", "#....", ".####"},  // C
    {"..#..", "..#..", "#####", "..#..", "..#.."},  // +
    {"#....", "#....", "#....", "#....", "#####"},  // L
}};

BoardCells LetterShape(StageRandom& random) {
    BoardCells board = AllHoles();
    const auto& letter = kLetters[static_cast<std::size_t>(random.Below(kLetters.size()))];
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            if (letter[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#')
                OpenBlock(board, 2 * column, 2 * row, 2, 2);
    Strew(board, random, 0, kSide, 0, kSide, 8);
    return TransformedBoard(board, random.Below(8));
}

BoardCells StripesShape(StageRandom& random) {
    BoardCells board = AllHoles();
    const int laneWidth = 1 + random.Below(2);
    const int width = 7 + random.Below(4), height = 7 + random.Below(4);
    const int left = random.Below(11 - width), top = random.Below(11 - height);
    for (int row = top; row < top + height; ++row)
        if ((row - top) % (laneWidth + 1) < laneWidth) OpenBlock(board, left, row, width, 1);
    // Crossings, one square wide, from the first lane to the last.
    for (int crossing = 1 + random.Below(2); crossing > 0; --crossing)
        OpenBlock(board, left + random.Below(width), top, 1, height);
    Strew(board, random, 0, kSide, 0, kSide, 6);
    return random.Below(2) == 0 ? board : TransformedBoard(board, 1);
}

BoardCells FieldShape(StageRandom& random) {
    BoardCells board = AllHoles();
    const int width = 8 + random.Below(3), height = 8 + random.Below(3);
    const int left = random.Below(11 - width), top = random.Below(11 - height);
    OpenBlock(board, left, top, width, height);
    switch (random.Below(3)) {
        case 0: {  // holes on a lattice
            const int period = 3 + random.Below(2);
            const int dx = random.Below(period), dy = random.Below(period);
            for (int row = top; row < top + height; ++row)
                for (int column = left; column < left + width; ++column)
                    if ((column - left) % period == dx && (row - top) % period == dy)
                        board.at(column, row) = Hole;
            break;
        }
        case 1:  // a block of holes in the middle
            for (int row = top + height / 2 - 1; row <= top + height / 2; ++row)
                for (int column = left + width / 2 - 1; column <= left + width / 2; ++column)
                    board.at(column, row) = Hole;
            break;
        default:  // a short wall, off the middle
            for (int i = 0; i < 4; ++i) board.at(left + 2 + i, top + height / 3) = Hole;
            break;
    }
    Strew(board, random, left, left + width, top, top + height, 6);
    return board;
}

}  // namespace

std::string_view MotifNameOf(StageMotif motif) {
    return kMotifNames[static_cast<std::size_t>(motif)].name;
}

std::string_view MotifWordsOf(StageMotif motif) {
    return kMotifNames[static_cast<std::size_t>(motif)].words;
}

std::optional<StageMotif> MotifNamed(std::string_view name) {
    for (const MotifName& entry : kMotifNames)
        if (entry.name == name) return entry.motif;
    return std::nullopt;
}

BoardCells DrawMotifShape(StageMotif motif, StageRandom& random) {
    switch (motif) {
        case StageMotif::Patch: {
            BoardCells board = DrawCandidate(random);
            for (CellCode& code : board.cells)
                if (code != Hole) code = Floor;
            return board;
        }
        case StageMotif::Mirror:
            return MirrorShape(random);
        case StageMotif::Point:
            return PointShape(random);
        case StageMotif::Rooms:
            return RoomsShape(random);
        case StageMotif::Ring:
            return RingShape(random);
        case StageMotif::Islands:
            return IslandsShape(random);
        case StageMotif::Bands:
            return BandsShape(random);
        case StageMotif::Letter:
            return LetterShape(random);
        case StageMotif::Stripes:
            return StripesShape(random);
        case StageMotif::Field:
            return FieldShape(random);
    }
    return AllHoles();
}

void LayGoalsAndPieces(BoardCells& board, std::vector<int> open, int spare, int starOdds,
                       StageRandom& random) {
    for (std::size_t i = open.size(); i > 1; --i)
        std::swap(open[i - 1], open[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    const int goals = 2 + random.Below(3);
    const int kinds = 3 + random.Below(2);
    const int pieces = goals + 1 + random.Below(3);
    if (static_cast<std::size_t>(goals + pieces + spare) > open.size()) return;
    // Distinct kinds for the first pieces, any of them after.
    std::array<CellCode, kPieceKindCount - 1> palette = kKinds;
    for (std::size_t i = palette.size(); i > 1; --i)
        std::swap(palette[i - 1],
                  palette[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    if (random.Below(starOdds) == 0) palette[0] = StarPiece;
    auto square = open.begin();
    for (int goal = 0; goal < goals; ++goal)
        board.cells[static_cast<std::size_t>(*square++)] = Target;
    for (int piece = 0; piece < pieces; ++piece) {
        const int kind = piece < kinds ? piece : random.Below(kinds);
        board.cells[static_cast<std::size_t>(*square++)] = palette[static_cast<std::size_t>(kind)];
    }
}

BoardCells DrawMotifCandidate(StageMotif motif, StageRandom& random) {
    if (motif == StageMotif::Patch) return DrawCandidate(random);
    BoardCells board = DrawMotifShape(motif, random);
    std::vector<int> open;
    for (int cell = 0; cell < kBoardSize * kBoardSize; ++cell)
        if (board.cells[static_cast<std::size_t>(cell)] == Floor) open.push_back(cell);
    // Room to move, and the star more often than on a patch: a stage made by hand shows it off
    // now and then.
    LayGoalsAndPieces(board, std::move(open), 4, 4, random);
    return board;
}

bool HasSymmetricShape(const BoardCells& board) {
    BoardCells shape = board;
    for (CellCode& code : shape.cells) code = code == Hole ? Hole : Floor;
    for (int symmetry = 1; symmetry < 8; ++symmetry)
        if (TransformedBoard(shape, symmetry) == shape) return true;
    return false;
}

int HoleDifference(const BoardCells& a, const BoardCells& b) {
    int differ = 0;
    for (std::size_t cell = 0; cell < a.cells.size(); ++cell)
        differ += (a.cells[cell] == Hole) != (b.cells[cell] == Hole) ? 1 : 0;
    return differ;
}

}  // namespace tessary
