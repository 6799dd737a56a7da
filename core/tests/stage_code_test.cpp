// Stage codes: round trips, length, refusal of every damaged code, the outward form.
#include "stage_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "board_cells.h"
#include "code_check.h"
#include "code_edits.h"
#include "problem_file.h"
#include "stage_catalogue.h"
#include "stage_generator.h"

namespace tessary {
namespace {

using testing::FilledBoard;

constexpr std::string_view kPinnedStageOne = "T2QAGcq5vsyAHnsR";
constexpr std::string_view kPinnedStageNine = "T2NdURSeGN0YRXB943ABKxQOwA1hHt";
constexpr std::string_view kPinnedAllHoles = "T2AAIAQQd5";
// Where both models take the same number of bits, the shaped one is written (its first bit 0).
constexpr std::string_view kPinnedTie =
    "T2Kmd9dluZFku9ajvzoClXxPmsZN4HP9Gfy0ElMNoSK19qBHf1SeTFy0DQkIPO";

struct NamedStage {
    std::string name;
    std::string file;  // the 312 bytes of its problem file
};

// The thirteen built-in stages as the editor would write them, and the forty bonus files as
// they are committed.
std::vector<NamedStage> ShippedStages() {
    std::vector<NamedStage> stages;
    BuildStageTable();
    for (int stage = 1; stage <= kStageCount; ++stage) {
        stages.push_back({"stage " + std::to_string(stage),
                          FormatProblemFile(BuiltInStageBoardOf(stage).board)});
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(TESSARY_BONUS_DIR))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        stages.push_back({path.filename().string(), {std::istreambuf_iterator<char>(in), {}}});
    }
    return stages;
}

BoardCells BoardOfFile(const std::string& bytes) {
    const auto parsed = ParseProblemFile(bytes);
    EXPECT_TRUE(std::holds_alternative<BoardCells>(parsed));
    return std::holds_alternative<BoardCells>(parsed) ? std::get<BoardCells>(parsed) : BoardCells{};
}

std::string FileOfCode(const std::string& code) {
    const auto decoded = DecodeStageCode(code);
    if (const auto* error = std::get_if<StageCodeError>(&decoded))
        return "refused: " + error->message;
    return FormatProblemFile(std::get<BoardCells>(decoded));
}

// A board from ten rows of problem-file characters ("0".."9", "a").
BoardCells BoardOfRows(const std::array<std::string_view, 10>& rows) {
    BoardCells board;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            const char cell = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            board.at(column, row) = static_cast<CellCode>(cell == 'a' ? 10 : cell - '0');
        }
    }
    return board;
}

bool IsCodeCharacter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '-' || character == '_';
}

TEST(StageCode, ShippedStagesGoFileToCodeToFileByteForByteInAtMostFortyCharacters) {
    const auto stages = ShippedStages();
    ASSERT_EQ(stages.size(), 53u);
    for (const NamedStage& stage : stages) {
        SCOPED_TRACE(stage.name);
        ASSERT_EQ(stage.file.size(), static_cast<std::size_t>(kProblemFileBytes));
        const std::string code = EncodeStageCode(BoardOfFile(stage.file));
        EXPECT_LE(code.size(), 40u) << code;
        EXPECT_TRUE(code.starts_with(kStageCodePrefix)) << code;
        EXPECT_TRUE(std::all_of(code.begin(), code.end(), IsCodeCharacter)) << code;
        EXPECT_EQ(FileOfCode(code), stage.file) << code;
    }
}

// Shared codes must open in every later build and in the browser: the format is pinned.
TEST(StageCode, KeepsTheCodesItOnceWrote) {
    BuildStageTable();
    EXPECT_EQ(EncodeStageCode(BuiltInStageBoardOf(1).board), kPinnedStageOne);
    EXPECT_EQ(EncodeStageCode(BuiltInStageBoardOf(9).board), kPinnedStageNine);
    EXPECT_EQ(EncodeStageCode(FilledBoard(Hole)), kPinnedAllHoles);
    // Shaped and plain coding of this board both take 332 bits.
    const BoardCells tie =
        BoardOfRows({"3a7a4a5398", "0303338799", "0a07303439", "0076307763", "0a70361539",
                     "685a354036", "4604083309", "0a7630a095", "8530693330", "5880330339"});
    EXPECT_EQ(EncodeStageCode(tie), kPinnedTie);
    const auto decoded = DecodeStageCode(kPinnedTie);
    ASSERT_TRUE(std::holds_alternative<BoardCells>(decoded));
    EXPECT_EQ(std::get<BoardCells>(decoded), tie);
}

// Boards as the generator draws them come back from their codes, as short as shipped stages.
TEST(StageCode, TenThousandGeneratedBoardsGoFileToCodeToFileByteForByte) {
    StageRandom random(1);
    std::size_t longest = 0;
    for (int i = 0; i < 10'000; ++i) {
        const std::string file = FormatProblemFile(DrawCandidate(random));
        const std::string code = EncodeStageCode(BoardOfFile(file));
        longest = std::max(longest, code.size());
        ASSERT_EQ(FileOfCode(code), file) << code;
    }
    EXPECT_LE(longest, 40u);
}

// Every board the editor can paint, the densest included, comes back unchanged in a code of
// at most kStageCodeMaxLength characters; a board of all ten codes at random is the densest,
// since no model of stages helps with it.
TEST(StageCode, AnyPaintableBoardComesBackWithinTheLengthBound) {
    constexpr std::array<CellCode, 10> paintable = {Floor,       Target,    Hole,      RedPiece,
                                                    GreenPiece,  BluePiece, CyanPiece, PurplePiece,
                                                    YellowPiece, StarPiece};
    std::vector<BoardCells> boards;
    for (CellCode code : paintable) boards.push_back(FilledBoard(code));
    BoardCells cycling;
    for (int i = 0; i < 100; ++i)
        cycling.cells[static_cast<std::size_t>(i)] = paintable[(i * 7) % 10];
    boards.push_back(cycling);
    StageRandom random(23);
    for (int i = 0; i < 2000; ++i) {
        BoardCells board;
        for (CellCode& cell : board.cells)
            cell = paintable[static_cast<std::size_t>(random.Below(10))];
        boards.push_back(board);
    }
    std::size_t longest = 0;
    for (const BoardCells& board : boards) {
        const std::string code = EncodeStageCode(board);
        longest = std::max(longest, code.size());
        const auto decoded = DecodeStageCode(code);
        ASSERT_TRUE(std::holds_alternative<BoardCells>(decoded)) << code;
        ASSERT_EQ(std::get<BoardCells>(decoded), board) << code;
    }
    EXPECT_LE(longest, kStageCodeMaxLength);
    EXPECT_LE(kStageCodeMaxLength, 80u);
}

// Every single edit of a code: one character changed (to any other code character or to a stray
// one), added (any code character, anywhere) or lost, or two neighbours swapped. Also every code
// cut short at either end, and with up to eight "A"s added. Of all 43 shipped stages, none is
// read as a board.
TEST(StageCode, RefusesEveryDamagedCodeOfTheShippedStages) {
    int tried = 0;
    for (const NamedStage& stage : ShippedStages()) {
        SCOPED_TRACE(stage.name);
        const std::string code = EncodeStageCode(BoardOfFile(stage.file));
        const auto expectRefused = [&](const std::string& damaged) {
            ++tried;
            const auto decoded = DecodeStageCode(damaged);
            ASSERT_TRUE(std::holds_alternative<StageCodeError>(decoded))
                << code << " damaged to " << damaged << " was read as a board";
            EXPECT_FALSE(std::get<StageCodeError>(decoded).message.empty());
        };
        testing::ForEverySingleEdit(code, expectRefused);
        // Zero bits fed in behind a bare CRC's check keep it right: the length must count.
        for (std::size_t added = 1; added <= 8; ++added)
            expectRefused(code + std::string(added, 'A'));
    }
    EXPECT_GT(tried, 43 * 30 * 128);
}

// Where the check holds but the string is not the one code of its board, the reader still refuses:
// sealed by hand, a code with more payload than its board needs, or with stray bits behind it.
TEST(StageCode, RefusesACorrectlySealedStringThatIsNotTheCodeOfItsBoard) {
    BuildStageTable();
    for (const std::string& code : {EncodeStageCode(BuiltInStageBoardOf(7).board),
                                    EncodeStageCode(FilledBoard(Hole)), std::string(kPinnedTie)}) {
        SCOPED_TRACE(code);
        const std::string payload = code.substr(
            kStageCodePrefix.size(), code.size() - kStageCodePrefix.size() - kCodeCheckCharacters);
        for (const std::string& forged : {payload + "AA", payload + "AB", payload + "_A"}) {
            const std::string sealed = SealCode(kStageCodePrefix, forged);
            const auto decoded = DecodeStageCode(sealed);
            ASSERT_TRUE(std::holds_alternative<StageCodeError>(decoded)) << sealed;
            EXPECT_EQ(std::get<StageCodeError>(decoded).kind, StageCodeError::Kind::Damaged);
        }
        // The same payload sealed again is the code itself: the forgeries differ only in it.
        EXPECT_EQ(SealCode(kStageCodePrefix, payload), code);
    }
}

TEST(StageCode, SaysWhatIsWrongWithInputThatIsNoCodeOfThisVersion) {
    using Kind = StageCodeError::Kind;
    const std::string good = EncodeStageCode(FilledBoard(Hole, {{4, 4, Target}, {5, 5, RedPiece}}));
    const struct {
        std::string input;
        Kind kind;
    } cases[] = {
        {"", Kind::NotACode},
        {"   \r\n", Kind::NotACode},
        {"stage1", Kind::NotACode},
        {"T", Kind::NotACode},
        {"Tessary", Kind::NotACode},
        {"t1" + good.substr(2), Kind::NotACode},
        {"\t\tBmapData( 0,0)=\"3333333333\"", Kind::NotACode},
        {"T3" + good.substr(2), Kind::UnknownVersion},
        {"T9", Kind::UnknownVersion},
        // The first format, whose codes a character added could turn into another board's.
        {"T1" + good.substr(2), Kind::UnknownVersion},
        {"T1QAGcq5vsyeSmm", Kind::UnknownVersion},
        {"T2", Kind::Damaged},
        {"T2AAAA", Kind::Damaged},
        {good + good.substr(2), Kind::Damaged},
        {good + std::string(100, 'A'), Kind::Damaged},
        {good.substr(0, 5) + " " + good.substr(5), Kind::Damaged},
    };
    for (const auto& [input, kind] : cases) {
        SCOPED_TRACE(input);
        const auto decoded = DecodeStageCode(input);
        ASSERT_TRUE(std::holds_alternative<StageCodeError>(decoded));
        const StageCodeError& error = std::get<StageCodeError>(decoded);
        EXPECT_EQ(error.kind, kind);
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(error.message.find('\n'), std::string::npos);
    }
    // What a paste brings around a code is not part of it.
    for (const std::string& pasted : {" " + good, good + "\n", "\t" + good + "\r\n"}) {
        const auto decoded = DecodeStageCode(pasted);
        ASSERT_TRUE(std::holds_alternative<BoardCells>(decoded)) << pasted;
    }
}

// A board can hold what no editor paints; its code holds what its problem file would say.
TEST(StageCode, WritesCodesNoEditorPaintsAsTheProblemFileDoes) {
    const BoardCells odd = FilledBoard(Floor, {{0, 0, TargetTrace}, {1, 0, 11}, {2, 0, -1}});
    const auto decoded = DecodeStageCode(EncodeStageCode(odd));
    ASSERT_TRUE(std::holds_alternative<BoardCells>(decoded));
    EXPECT_EQ(std::get<BoardCells>(decoded),
              FilledBoard(Floor, {{0, 0, Target}, {1, 0, StarPiece}, {2, 0, StarPiece}}));
}

}  // namespace
}  // namespace tessary
