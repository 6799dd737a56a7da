// The jump table against the per-offset view of the pieces, and marking reachable squares.
#include "move_patterns.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "board_fixture.h"
#include "recording_window.h"

namespace tessary {
namespace {

using testing::Cell;
using testing::CellSet;
using testing::OpenBoard;
using testing::RecordingWindow;

// Which kinds may jump to each offset, rows dy = -3..+3, columns dx = -3..+3, written from the
// piece's point of view rather than kind by kind, so a slip in either view shows up.
constexpr std::array<std::array<const char*, 7>, 7> kKindsByOffset = {{
    {"7", "7", "7", "57", "7", "7", "7"},
    {"7", "67", "347", "47", "47", "67", "7"},
    {"7", "47", "27", "17", "27", "347", "7"},
    {"57", "47", "17", "", "17", "47", "57"},
    {"7", "347", "27", "17", "27", "47", "7"},
    {"7", "67", "47", "47", "347", "67", "7"},
    {"7", "7", "7", "57", "7", "7", "7"},
}};

// Compares the whole table, zeros included, so a jump too many fails as surely as a missing one.
TEST(MovePatterns, EveryKindJumpsExactlyToItsOffsets) {
    BuildMovePatterns();
    for (int j = 0; j < kPatternSpan; ++j) {
        for (int i = 0; i < kPatternSpan; ++i) {
            const std::string kinds = kKindsByOffset[j][i];
            // The digit 0 stands in none of the strings, so kind 0 is expected to have no jump at
            // all.
            for (int kind = 0; kind < kPatternKinds; ++kind) {
                const bool expected =
                    kinds.find(static_cast<char>('0' + kind)) != std::string::npos;
                // Indices are offsets shifted by 3: i = 4, j = 3 is one step right, (1, 0), whose
                // string "17" allows kinds 1 and 7 only.
                EXPECT_EQ(MovePatterns.at(i, j, kind), expected ? 1 : 0)
                    << "kind " << kind << " offset (" << i - 3 << ", " << j - 3 << ")";
            }
        }
    }
}

// The board list does not own its elements. They live as long as the array of cases it is written
// in, so a copy of a case must not outlive that array.
struct ReachCase {
    const char* name;
    std::initializer_list<testing::Placed> board;
    std::int16_t column, row;
    // In coordinates of the whole grid, where the visible squares run from 10 to 19.
    CellSet marked;
};

// From (10, 10) a reach of 3 covers 7 to 13 both ways, but 7 to 9 are border holes. That leaves 4
// x 4 = 16 squares, less the three erased below: 13 marks. The goal at (13, 13) stays in, as a
// piece may land on it.
CellSet StarCornerMarks() {
    CellSet cells;
    for (std::int16_t c = 10; c <= 13; ++c) {
        for (std::int16_t r = 10; r <= 13; ++r) cells.emplace(c, r);
    }
    cells.erase({10, 10});  // the star itself
    cells.erase({12, 11});  // a piece
    cells.erase({11, 13});  // a used-up goal
    return cells;
}

// Expected sets follow from the offsets. The blue piece at (15, 15) goes by (-1, -2), (2, -1), (1,
// 2) and (-2, 1), quarter turns of one jump; the mirrored (1, -2) would be (16, 13) and must stay
// unmarked.
TEST(MarkReachable, MarksExactlyTheLandableDestinationsOfThePattern) {
    const ReachCase cases[] = {
        {"red with open neighbours",
         {{15, 15, RedPiece}},
         15,
         15,
         {{15, 14}, {15, 16}, {14, 15}, {16, 15}}},
        {"blue windmill, no mirror images",
         {{15, 15, BluePiece}},
         15,
         15,
         {{14, 13}, {17, 14}, {16, 17}, {13, 16}}},
        {"purple jumps over holes",
         {{12, 12, PurplePiece}, {13, 12, Hole}, {14, 12, Hole}, {15, 12, Floor}},
         12,
         12,
         {{15, 12}, {12, 15}}},
        {"purple at the edge never reaches the border",
         {{10, 12, PurplePiece}},
         10,
         12,
         {{13, 12}, {10, 15}}},
        {"star in the corner, blockers skipped",
         {{10, 10, StarPiece}, {12, 11, GreenPiece}, {11, 13, TargetTrace}, {13, 13, Target}},
         10,
         10,
         StarCornerMarks()},
        {"goal marked like floor, trace, hole and piece are not",
         {{15, 15, RedPiece},
          {15, 14, Target},
          {15, 16, TargetTrace},
          {14, 15, Hole},
          {16, 15, YellowPiece}},
         15,
         15,
         {{15, 14}}},
        {"every destination blocked",
         {{15, 15, GreenPiece},
          {14, 14, Hole},
          {16, 14, Hole},
          {14, 16, RedPiece},
          {16, 16, TargetTrace}},
         15,
         15,
         {}},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case, with every mark at 3, so no 1 can be left over from the
        // case before.
        GameState state = OpenBoard(c.board);
        RecordingWindow window;
        // Read from the board, so the kind passed on cannot disagree with the piece placed there.
        const CellCode piece = state.PlayGrid.at(c.column, c.row);
        MarkReachable(state, window, PieceKind(piece), c.column, c.row);

        // Searches the border too, so a mark outside the visible board also fails.
        EXPECT_EQ(testing::CellsHolding(state.MarkGrid, 1), c.marked);
        // Each marked square is inverted exactly once, and nothing else is.
        EXPECT_EQ(window.inversions.size(), c.marked.size());
        EXPECT_EQ(window.shownInverted, c.marked);
        // One refresh for the whole marking, however many squares it inverts, and also when every
        // destination is blocked.
        EXPECT_EQ(window.refreshes, 1);
    }
}

TEST(MarkReachable, RewritesOnlyItsWindowAndLeavesNoSetUpValueThere) {
    GameState state = OpenBoard({{15, 15, CyanPiece}});
    RecordingWindow window;
    MarkReachable(state, window, PieceKind(CyanPiece), 15, 15);
    for (std::int16_t column = 0; column < kGridSize; ++column) {
        for (std::int16_t row = 0; row < kGridSize; ++row) {
            // Three squares either side of the piece at 15: 12 to 18.
            const bool inWindow = column >= 12 && column <= 18 && row >= 12 && row <= 18;
            const std::int16_t mark = state.MarkGrid.at(column, row);
            if (inWindow) {
                // OpenBoard fills the marks with 3, so a 0 here proves that even the squares out
                // of the piece's reach were written.
                EXPECT_TRUE(mark == 0 || mark == 1) << column << "," << row;
            } else {
                EXPECT_EQ(mark, 3) << column << "," << row;
            }
        }
    }
}

TEST(ClearMarks, RestoresEveryMarkedSquareWithOneRefresh) {
    GameState state = OpenBoard({{15, 15, StarPiece}});
    RecordingWindow window;
    MarkReachable(state, window, PieceKind(StarPiece), 15, 15);
    // The 7 x 7 window less the star's own square. At (15, 15) the window lies wholly on open
    // floor, so nothing is blocked.
    ASSERT_EQ(window.inversions.size(), 48u);

    ClearMarks(state, window);
    EXPECT_TRUE(testing::CellsHolding(state.MarkGrid, 1).empty());
    EXPECT_TRUE(window.shownInverted.empty());
    // The list keeps growing across both calls: 48 inversions to mark and 48 more to restore, as
    // inverting a square twice brings its colours back.
    EXPECT_EQ(window.inversions.size(), 96u);
    EXPECT_EQ(window.refreshes, 2);
}

// The marks are all 3 here, not 0. Clearing must leave them so, since only a 1 counts as marked.
TEST(ClearMarks, WithNothingMarkedOnlyRefreshes) {
    GameState state = OpenBoard();
    const Grid before = state.MarkGrid;
    RecordingWindow window;
    ClearMarks(state, window);
    EXPECT_EQ(state.MarkGrid, before);
    EXPECT_TRUE(window.inversions.empty());
    EXPECT_EQ(window.refreshes, 1);
}

}  // namespace
}  // namespace tessary
