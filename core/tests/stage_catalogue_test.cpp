// Every stage as SetUpStage lays it out, and the decoding of stored rows.
#include "stage_catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "board_fixture.h"
#include "play_rules.h"
#include "recording_window.h"

namespace tessary {
namespace {

using testing::RecordingWindow;

// What a stage must show right after set-up. The hint is a view, so it has to point at text that
// outlives the table; the string literals below do.
struct StageValues {
    std::int16_t moveLimit, targets;
    std::string_view hint;
};

// Entry 0 belongs to stage 1. The array has kStageCount slots, so a stage added without an entry
// here would be expected to have limit 0, no targets and an empty hint, and would fail. Hints are
// compared exactly, full-width digits included.
constexpr std::array<StageValues, kStageCount> kStageValues = {{
    {6, 1, "赤いコマは上下左右に１マス動けます。目的地まで動かしてみてください。"},
    {6, 1, "緑のコマは斜め方向に１マス動かすことができます。"},
    {6, 1, "青のコマは少し特殊な動きをします。うまく操作して目的地に移動させてください。"},
    {11, 3, "基本ブロックの操作にはなれましたか？"},
    {7, 3, "手順を考えないとすぐにつまってしまいます。"},
    {9, 4, "うまく中心の《橋》を使いましょう。"},
    {11, 4, "ダミーブロックに注意しましょう。"},
    {13, 5, "青ブロックの動きをよく読んで解いてください。"},
    {9, 1, "どのコマが正解でしょうか？ゴールから辿っていくと明らかになります。"},
    {6, 2, "丸い形をしたコマは特殊な動きをします。"},
    {11, 1, "邪魔なコマを動かして丸いコマをゴールにもっていきましょう。"},
    {10, 4, "丸いコマの特徴をよくつかんでおきましょう。"},
    {11, 6, "特殊ブロックの使い方が鍵です。"},
}};

// The visible block in stored-row notation, row 0 at the top.
std::array<std::string, kBoardSize> VisibleRows(const GameState& state) {
    // Codes 0 to 9 turn into their own digit. StarPiece lies beyond 9, where adding to '0' would
    // no longer give a digit, so it is written as 'a', the letter the stored rows use. Columns are
    // the inner loop because characters are appended from left to right.
    std::array<std::string, kBoardSize> rows;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            const CellCode code = state.PlayGrid.at(kBoardFirst + column, kBoardFirst + row);
            rows[row] += code == StarPiece ? 'a' : static_cast<char>('0' + code);
        }
    }
    return rows;
}

// Builds the stage table first, since SetUpStage is to be called only after it. The window comes
// from the caller so that a test can count the draws afterwards.
GameState FreshStage(std::int16_t stage, RecordingWindow& window) {
    BuildStageTable();
    GameState state;
    SetUpStage(state, window, stage);
    return state;
}

TEST(StageCatalogue, EveryStageKeepsTheBorderAndItsValues) {
    for (std::int16_t stage = 1; stage <= kStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        RecordingWindow window;
        const GameState state = FreshStage(stage, window);
        const StageValues& expected = kStageValues[stage - 1];
        EXPECT_EQ(state.MoveLimit, expected.moveLimit);
        EXPECT_EQ(state.TargetsLeft, expected.targets);
        EXPECT_EQ(state.StageHint, expected.hint);
        EXPECT_EQ(window.boardDraws, 1);

        int goals = 0;
        for (int column = 0; column < kGridSize; ++column) {
            for (int row = 0; row < kGridSize; ++row) {
                const CellCode code = state.PlayGrid.at(column, row);
                const bool visible = column >= kBoardFirst && column <= kBoardLast &&
                                     row >= kBoardFirst && row <= kBoardLast;
                if (!visible) {
                    EXPECT_EQ(code, Hole) << column << "," << row;
                }
                // A trace is what play leaves on a goal that has been used up, so a board not yet
                // played has none. The range check below would not make this point by itself.
                EXPECT_NE(code, TargetTrace);
                EXPECT_GE(code, Floor);
                EXPECT_LE(code, StarPiece);
                EXPECT_EQ(state.MarkGrid.at(column, row), 3);
                goals += code == Target ? 1 : 0;
            }
        }
        // In the built-in stages the targets to cover are exactly the goals on the board, with
        // none to spare.
        EXPECT_EQ(goals, expected.targets);
    }
}

TEST(StageCatalogue, TutorialsAreBuiltSquareBySquare) {
    // Both walks fit the limit of 6. In stage 1 the red piece is four squares below its goal, so
    // four steps up suffice. In stage 2 the green piece at column 5, row 5 zigzags through (4,4),
    // (5,3) and (6,2) to the goal at (5,1), also four moves.
    const std::array<std::array<std::string_view, kBoardSize>, 3> kTutorialBoards = {{
        {"0000000000", "0000010000", "0000000000", "0000000000", "0000000000", "0000040000",
         "0000000000", "0000000000", "0000000000", "0000000000"},
        {"3333333333", "3333313333", "3333330333", "3333303333", "3333000333", "3333050333",
         "3333000333", "3333333333", "3333333333", "3333333333"},
        {"3333333333", "3000000003", "3000000013", "3000000003", "3000000003", "3000000003",
         "3000000003", "3006000003", "3000000003", "3333333333"},
    }};
    for (std::int16_t stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        RecordingWindow window;
        const auto rows = VisibleRows(FreshStage(stage, window));
        for (int row = 0; row < kBoardSize; ++row) {
            EXPECT_EQ(rows[row], kTutorialBoards[stage - 1][row]) << "row " << row;
        }
    }
}

TEST(StageCatalogue, StoredStagesAreCopiedCharacterForCharacter) {
    RecordingWindow window;
    const GameState stage4 = FreshStage(4, window);
    EXPECT_EQ(VisibleRows(stage4)[0], "6003113333");
    // Grid positions are column first and count the border: (10, 10) is the first character of row
    // 0 and (14, 10) its fifth, the '1' in "6003113333".
    EXPECT_EQ(stage4.PlayGrid.at(10, 10), BluePiece);
    EXPECT_EQ(stage4.PlayGrid.at(14, 10), Target);

    const GameState stage13 = FreshStage(13, window);
    EXPECT_EQ(stage13.PlayGrid.at(12, 12), StarPiece);
    EXPECT_EQ(stage13.PlayGrid.at(17, 12), StarPiece);
    // Every stored row, as the board shows it, hashed (FNV-1a over stages 4..13, rows 0..9)
    // against the figure worked out from the published table, so a single mistyped square fails.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::int16_t stage = kFirstStoredStage; stage <= kStageCount; ++stage) {
        // Looping over the temporary is fine because VisibleRows returns its strings by value; a
        // view into the temporary GameState could dangle. The order of stages, rows and characters
        // matters to the hash.
        for (const std::string& row : VisibleRows(FreshStage(stage, window))) {
            for (const char character : row) {
                hash = (hash ^ static_cast<unsigned char>(character)) * 0x100000001b3u;
            }
        }
    }
    // A deliberate change to a stored stage needs a new figure here. A mismatch does not tell
    // which square differs.
    EXPECT_EQ(hash, 0x43f499e01e9c64afu);
}

TEST(StageCatalogue, RowCharactersDecodeExactly) {
    struct RowCase {
        std::string_view text;
        std::string_view visible;  // the grid row afterwards, starting from all holes
    };
    // The last text is ten bytes: the full-width digit takes three, giving three holes between the
    // floors. Its literal is split because a hex escape runs on through following hex digits and
    // would swallow the "00".
    const RowCase cases[] = {
        {"a000000000", "a000000000"},
        {"A000000000", "3000000000"},  // only lower case is the star
        {"000000000", "0000000003"},   // a short row leaves its last square a hole
        {"", "3333333333"},
        {"0123456789", "0123456789"},
        {"b x-0\xef\xbc\x90"
         "00",
         "3333033300"},  // a full-width digit is not a digit
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        Grid grid;
        grid.Fill(Hole);
        DecodeStageRow(c.text, grid, 12);
        std::string visible;
        for (int column = kBoardFirst; column <= kBoardLast; ++column) {
            const CellCode code = grid.at(column, 12);
            visible += code == StarPiece ? 'a' : static_cast<char>('0' + code);
        }
        EXPECT_EQ(visible, c.visible);
    }
    // Characters after the tenth are never read: the border beside the row stays a hole.
    Grid grid;
    grid.Fill(Hole);
    // Fourteen floors: reading on past the tenth would put Floor at column 20. The check at column
    // 19 shows that the tenth is still read.
    DecodeStageRow("00000000000000", grid, 12);
    EXPECT_EQ(grid.at(20, 12), Hole);
    EXPECT_EQ(grid.at(19, 12), Floor);
}

TEST(StageCatalogue, NumbersWithoutAStageGiveAnUnplayableBoard) {
    // The numbers just outside 1 to 13 on both sides, and the two ends of the 16-bit range.
    for (std::int16_t stage : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{14},
                               std::int16_t{15}, std::int16_t{32767}, std::int16_t{-32768}}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        RecordingWindow window;
        GameState state = FreshStage(stage, window);
        EXPECT_EQ(testing::CellsHolding(state.PlayGrid, Hole).size(),
                  static_cast<std::size_t>(kGridCells));
        EXPECT_EQ(state.MoveLimit, 0);
        EXPECT_EQ(state.TargetsLeft, 0);
        EXPECT_TRUE(state.StageHint.empty());
        EXPECT_EQ(window.boardDraws, 1);
    }
}

TEST(StageCatalogue, SettingUpAgainForgetsThePlayBetween) {
    RecordingWindow window;
    BuildMovePatterns();
    GameState state = FreshStage(4, window);
    const GameState fresh = state;
    state.InputMode = 1;
    HandleBoardClick(state, window, kLeftButton, 10, 10);  // choose the blue piece, marking
    HandleBoardClick(state, window, kLeftButton, 11, 12);  // and move it
    HandleBoardClick(state, window, kLeftButton, 15, 11);  // choose the red piece
    // Without this, clicks that did nothing would let the comparisons below pass for no reason.
    // The last click leaves a piece chosen but not moved, so set-up is also tried in the middle of
    // a move.
    ASSERT_NE(state.PlayGrid, fresh.PlayGrid);

    SetUpStage(state, window, 4);
    EXPECT_EQ(state.PlayGrid, fresh.PlayGrid);
    EXPECT_EQ(state.MarkGrid, fresh.MarkGrid);
    EXPECT_EQ(state.MoveLimit, fresh.MoveLimit);
    EXPECT_EQ(state.TargetsLeft, fresh.TargetsLeft);
    EXPECT_EQ(state.StageHint, fresh.StageHint);
}

}  // namespace
}  // namespace tessary
