// The tutorial layouts, the stored stage table and setting a stage up on the grids.
#include "stage_catalogue.h"

namespace tessary {

// Puts a numbered stage on the play grid, either by stamping a tutorial layout or by decoding ten
// rows of text from this table. SetUpStage wipes both grids, picks one of the two builders by
// number and then has the board drawn. The builders write only the squares they name, so they rely
// on that wipe. The table starts out empty, so BuildStageTable must run before a stored stage is
// loaded; the tutorials do not need it.
std::array<StageSlot, kStageSlots> StageTable{};

namespace {

// clang-format off
constexpr std::array<StageSlot, kStageSlots> kStoredStages = {{
    {{"6003113333", "0033140333", "0000000333", "0005003333", "3000333333",
      "3333333333", "3333333333", "3333333333", "3333333333", "3333333333"},
     11, 3, "基本ブロックの操作にはなれましたか？"},
    {{"3333333333", "3000000003", "3000001003", "3000000003", "3000000603",
      "3000050003", "3001000003", "3004001003", "3000000003", "3333333333"},
     7, 3, "手順を考えないとすぐにつまってしまいます。"},
    {{"3333333333", "3333333333", "3300030033", "3305130033", "3300630033",
      "3300360033", "3300310033", "3300341133", "3333333333", "3333333333"},
     9, 4, "うまく中心の《橋》を使いましょう。"},
    {{"3363333033", "3303333033", "0054005006", "3300334533", "3303113033",
      "3303113033", "3304330033", "6050004000", "3303333533", "3303333633"},
     11, 4, "ダミーブロックに注意しましょう。"},
    {{"3333100000", "3333000600", "3310000000", "3333300060", "3333060000",
      "3333106006", "3333300000", "3333100000", "3333330000", "3333331000"},
     13, 5, "青ブロックの動きをよく読んで解いてください。"},
    {{"0343035300", "6303530300", "0343034305", "6303430351", "0343034305",
      "6303530300", "0343034300", "6303430300", "0343035300", "0303030300"},
     9, 1, "どのコマが正解でしょうか？ゴールから辿っていくと明らかになります。"},
    {{"0000000000", "3000333003", "0000373000", "3000333003", "0001000000",
      "3000060003", "0004000000", "3010000003", "0000000000", "0000000000"},
     6, 2, "丸い形をしたコマは特殊な動きをします。"},
    {{"4500010054", "3333333333", "3333333333", "0000060000", "3336333433",
      "3330333033", "0000545000", "3330333033", "3333030333", "0060080060"},
     11, 1, "邪魔なコマを動かして丸いコマをゴールにもっていきましょう。"},
    {{"3333333333", "3133333333", "3333333333", "3336000133", "3334001033",
      "3330090033", "3330500433", "3330010033", "3333333333", "3333333333"},
     10, 4, "丸いコマの特徴をよくつかんでおきましょう。"},
    {{"4010800010", "0333073330", "03a3333a30", "1333333330", "0000000000",
      "0001001000", "0333333330", "0363333630", "0333003330", "0001000000"},
     11, 6, "特殊ブロックの使い方が鍵です。"},
    {},  // stage 14: never loaded
}};
// clang-format on

struct TutorialCell {
    std::int16_t column, row;
    CellCode code;
};

// Positions here are play grid coordinates, not board ones: column 15, row 11 is board column 5,
// row 1.
struct Tutorial {
    std::int16_t floorFirst, floorLast;  // the square block of Floor, columns and rows alike
    // Only the first cellCount entries are meant; the rest are zero-filled and would write to
    // square 0, 0.
    std::array<TutorialCell, 4> cells;
    int cellCount;
    std::string_view hint;
};

constexpr std::int16_t kTutorialMoveLimit = 6;
// Must match the number of Target cells in each tutorial, which is one.
constexpr std::int16_t kTutorialTargets = 1;

// clang-format off
constexpr std::array<Tutorial, 3> kTutorials = {{
    {10, 19, {{{15, 15, RedPiece}, {15, 11, Target}}}, 2,
     "赤いコマは上下左右に１マス動けます。目的地まで動かしてみてください。"},
    {14, 16, {{{15, 13, Floor}, {16, 12, Floor}, {15, 11, Target}, {15, 15, GreenPiece}}}, 4,
     "緑のコマは斜め方向に１マス動かすことができます。"},
    {11, 18, {{{13, 17, BluePiece}, {18, 12, Target}}}, 2,
     "青のコマは少し特殊な動きをします。うまく操作して目的地に移動させてください。"},
}};
// clang-format on

void BuildTutorial(GameState& state, const Tutorial& tutorial) {
    for (std::int16_t column = tutorial.floorFirst; column <= tutorial.floorLast; ++column) {
        for (std::int16_t row = tutorial.floorFirst; row <= tutorial.floorLast; ++row) {
            state.PlayGrid.at(column, row) = Floor;
        }
    }
    // Runs after the floor block because a cell may replace floor or lie outside the block. In the
    // second tutorial the floor at 15,13 and 16,12 extends the 14..16 block, so the green piece
    // can go 15,15 to 16,14, 15,13, 16,12 and 15,11: four moves of the six allowed.
    for (int i = 0; i < tutorial.cellCount; ++i) {
        const TutorialCell& cell = tutorial.cells[i];
        state.PlayGrid.at(cell.column, cell.row) = cell.code;
    }
    state.TargetsLeft = kTutorialTargets;
    state.MoveLimit = kTutorialMoveLimit;
    state.StageHint = tutorial.hint;
}

}  // namespace

// The copied string views point at literals, which live as long as the program. Calling this again
// just restores the same contents.
void BuildStageTable() { StageTable = kStoredStages; }

void DecodeStageRow(std::string_view rowText, Grid& grid, int gridRow) {
    const std::size_t length = rowText.size() < kBoardSize ? rowText.size() : kBoardSize;
    for (std::size_t j = 0; j < length; ++j) {
        // An undecodable character still uses up its column, so the ones after it do not shift.
        if (const auto code = DecodeStageCharacter(rowText[j])) {
            grid.at(kBoardFirst + static_cast<int>(j), gridRow) = *code;
        }
    }
}

void LoadStoredStage(GameState& state, std::int16_t stage) {
    // Stage 4 is slot 0 and stage 13 slot 9. Stage 14 passes the range check too, but its empty
    // rows write nothing and its counts are 0.
    const int slot = stage - kFirstStoredStage;
    if (slot < 0 || slot >= kStageSlots) {
        state.MoveLimit = 0;
        state.TargetsLeft = 0;
        state.StageHint = {};
        return;
    }
    const StageSlot& stored = StageTable[slot];
    for (int i = 0; i < kBoardSize; ++i) {
        DecodeStageRow(stored.StageRowText[i], state.PlayGrid, kBoardFirst + i);
    }
    state.MoveLimit = stored.MoveLimit;
    // Taken from the table, not counted from the rows, so editing a stage's goals means changing
    // this number as well.
    state.TargetsLeft = stored.TargetsLeft;
    state.StageHint = stored.Hint;
}

void SetUpStage(GameState& state, GameWindowPort& window, std::int16_t stage) {
    state.PlayGrid.Fill(Hole);
    state.MarkGrid.Fill(kMarkFresh);
    // Zero, negative and too large numbers also go to LoadStoredStage, whose range check handles
    // them.
    if (stage >= 1 && stage <= 3) {
        BuildTutorial(state, kTutorials[stage - 1]);
    } else {
        LoadStoredStage(state, stage);
    }
    window.DrawBoard();
}

BuiltInStageBoard BuiltInStageBoardOf(int stage) {
    // A local state keeps this from touching a game in progress.
    GameWindowPort noWindow;
    GameState state;
    SetUpStage(state, noWindow, static_cast<std::int16_t>(stage));
    return {BoardOfPlayGrid(state.PlayGrid), state.TargetsLeft, state.MoveLimit};
}

}  // namespace tessary
