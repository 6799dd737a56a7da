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
#include "problem_file.h"
#include "stage_catalogue.h"
#include "stage_generator.h"

namespace tessary {
namespace {

using testing::FilledBoard;

constexpr std::string_view kPinnedStageOne = "T1QAGcq5vsyeSmm";
constexpr std::string_view kPinnedStageNine = "T1NdURSeGN0YRXB943ABKxQOwt1cS";
constexpr std::string_view kPinnedAllHoles = "T1AAIpKAr";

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

// Every change of one character (to any other code character or to a stray one), every swap of
// two neighbouring characters and every cut-off code, of all 43 shipped stages, is refused.
TEST(StageCode, RefusesEveryDamagedCodeOfTheShippedStages) {
    std::string replacements = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    replacements += " .+/=!#";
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
        for (std::size_t i = 0; i < code.size(); ++i) {
            for (char replacement : replacements) {
                if (replacement == code[i]) continue;
                std::string damaged = code;
                damaged[i] = replacement;
                expectRefused(damaged);
            }
            if (i + 1 < code.size() && code[i] != code[i + 1]) {
                std::string swapped = code;
                std::swap(swapped[i], swapped[i + 1]);
                expectRefused(swapped);
            }
            expectRefused(code.substr(0, i));
            expectRefused(code.substr(i + 1));
        }
    }
    EXPECT_GT(tried, 43 * 30 * 64);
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
        {"T2" + good.substr(2), Kind::UnknownVersion},
        {"T9", Kind::UnknownVersion},
        {"T1", Kind::Damaged},
        {"T1AAAA", Kind::Damaged},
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
