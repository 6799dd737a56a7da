// The bonus set as shipped: forty stages in four chapters, every figure the set promises read
// from the files and the solver, and the side table that names each one's motif and idea.
#include "bonus_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>

#include "pieces.h"
#include "solver_replay.h"
#include "stage_catalogue.h"
#include "stage_check.h"
#include "stage_code.h"
#include "stage_generator.h"
#include "stage_ideas.h"
#include "stage_motifs.h"

namespace tessary {
namespace {

struct ShippedStage {
    std::string name;
    BoardCells board;
};

std::vector<ShippedStage> ReadSet() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(TESSARY_BONUS_DIR))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<ShippedStage> set;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const auto parsed = ParseProblemFile(bytes);
        EXPECT_TRUE(std::holds_alternative<BoardCells>(parsed)) << file;
        if (const auto* board = std::get_if<BoardCells>(&parsed))
            set.push_back({file.filename().string(), *board});
    }
    return set;
}

// Each stage, played by a custom run in name order with the solver's least count plus the
// default slack of 2 as its limit, reads and clears within it through the real play rules and
// keeps every quality rule of its chapter; each chapter rises in least count and difficulty,
// the first starts easy and the last ends harder than built-in stage 13.
TEST(BonusSet, FourChaptersOfTenEachRisingToBeyondStageThirteen) {
    const std::vector<ShippedStage> set = ReadSet();
    ASSERT_EQ(set.size(), static_cast<std::size_t>(kBonusChapters * kBonusStagesPerChapter));
    const StageFigures thirteen = BuiltInStageFigures(13);
    EXPECT_EQ(thirteen.leastMoves, 9);
    for (int chapter = 1; chapter <= kBonusChapters; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        const BonusChapterBand band = kBonusChapterBands[static_cast<std::size_t>(chapter - 1)];
        GeneratorOptions options;
        options.fewestMoves = band.fewestMoves;
        options.mostMoves = band.mostMoves;
        int least = 0;
        double difficulty = 0;
        for (int n = 1; n <= kBonusStagesPerChapter; ++n) {
            const ShippedStage& stage =
                set[static_cast<std::size_t>((chapter - 1) * kBonusStagesPerChapter + n - 1)];
            SCOPED_TRACE(stage.name);
            EXPECT_EQ(stage.name, BonusStageName(chapter, n));
            EXPECT_EQ(BonusChapterOf(stage.name), chapter);
            const StageCheck check = CheckStage(stage.board);
            ASSERT_TRUE(check.playable) << check.verdict;
            const int limit = check.leastMoves + 2;
            const SolveResult solved = SolveBoard(stage.board, check.targets, {limit});
            ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
            ExpectClearsExactly(PlayStateOf(stage.board, check.targets, limit), solved.solution);
            const auto quality = JudgeStage(stage.board, options);
            ASSERT_TRUE(quality);
            EXPECT_GE(quality->leastMoves, least);
            EXPECT_GE(quality->difficulty, difficulty);
            least = quality->leastMoves;
            difficulty = quality->difficulty;
            if (chapter == 1 && n == 1) {
                EXPECT_LE(least, 5) << "a new player's first";
                EXPECT_LE(quality->goals, 3);
            }
            if (chapter == kBonusChapters && n == kBonusStagesPerChapter) {
                EXPECT_GT(least, thirteen.leastMoves);
                EXPECT_GT(difficulty, thirteen.difficulty);
            }
        }
    }
}

// Across the set: every kind in eight stages at least and the star in five, a third of the
// shapes symmetric, no two shapes alike, every code short enough to type.
TEST(BonusSet, VariedInKindsAndShapesAndShortInCode) {
    const std::vector<ShippedStage> set = ReadSet();
    std::array<int, kPieceKindCount + 1> stagesWith{};
    int symmetric = 0;
    int closest = kBoardSize * kBoardSize;
    for (std::size_t i = 0; i < set.size(); ++i) {
        SCOPED_TRACE(set[i].name);
        std::array<bool, kPieceKindCount + 1> present{};
        for (const CellCode code : set[i].board.cells)
            if (HoldsPiece(code)) present[static_cast<std::size_t>(PieceKind(code))] = true;
        for (int kind = 1; kind <= kPieceKindCount; ++kind)
            stagesWith[static_cast<std::size_t>(kind)] += present[static_cast<std::size_t>(kind)];
        symmetric += HasSymmetricShape(set[i].board) ? 1 : 0;
        EXPECT_LE(EncodeStageCode(set[i].board).size(), 40u);
        for (std::size_t j = 0; j < i; ++j) {
            const int differ = HoleDifference(set[i].board, set[j].board);
            closest = std::min(closest, differ);
            EXPECT_GE(differ, 20) << "beside " << set[j].name;
        }
    }
    for (const PieceKindInfo& kind : kPieceKinds) {
        SCOPED_TRACE(std::string(kind.name));
        EXPECT_GE(stagesWith[static_cast<std::size_t>(PieceKind(kind.code))],
                  kind.code == StarPiece ? 5 : 8);
    }
    EXPECT_GE(3 * symmetric, static_cast<int>(set.size()));
    RecordProperty("symmetric", symmetric);
    RecordProperty("closest", closest);
}

// The side table names every stage's chapter, motif and idea, and the idea holds.
TEST(BonusSet, TheSideTableNamesEachStagesMotifAndIdea) {
    const std::vector<ShippedStage> set = ReadSet();
    std::ifstream in(TESSARY_BONUS_TABLE);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.rfind("# file\tchapter\tmotif\tidea", 0), 0u);
    for (const ShippedStage& stage : set) {
        SCOPED_TRACE(stage.name);
        ASSERT_TRUE(std::getline(in, line));
        std::istringstream fields(line);
        std::string name, chapter, motif, idea;
        std::getline(fields, name, '\t');
        std::getline(fields, chapter, '\t');
        std::getline(fields, motif, '\t');
        std::getline(fields, idea, '\t');
        EXPECT_EQ(name, stage.name);
        EXPECT_EQ(chapter, std::to_string(BonusChapterOf(stage.name).value_or(0)));
        EXPECT_TRUE(MotifNamed(motif));
        const auto named = IdeaNamed(idea);
        ASSERT_TRUE(named);
        const int chapterNumber = BonusChapterOf(stage.name).value_or(1);
        GeneratorOptions options;
        options.fewestMoves =
            kBonusChapterBands[static_cast<std::size_t>(chapterNumber - 1)].fewestMoves;
        options.mostMoves =
            kBonusChapterBands[static_cast<std::size_t>(chapterNumber - 1)].mostMoves;
        const auto quality = JudgeStage(stage.board, options);
        ASSERT_TRUE(quality);
        EXPECT_TRUE(HoldsIdea(*named, stage.board, *quality, 10 * kGeneratorPositions));
    }
    EXPECT_FALSE(std::getline(in, line)) << "a line for a stage the set does not have";
}

TEST(BonusSet, NamesGiveTheirChapters) {
    EXPECT_EQ(BonusStageName(1, 1), "bonus-01");
    EXPECT_EQ(BonusStageName(4, 10), "bonus-40");
    const struct {
        const char* name;
        std::optional<int> chapter;
    } cases[] = {{"bonus-01", 1},
                 {"bonus-10", 1},
                 {"bonus-11", 2},
                 {"bonus-40", 4},
                 {"bonus-00", std::nullopt},
                 {"bonus-41", std::nullopt},
                 {"bonus-1", std::nullopt},
                 {"bonus-001", std::nullopt},
                 {"mine-01", std::nullopt},
                 {"bonus-0a", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(BonusChapterOf(c.name), c.chapter) << c.name;
}

}  // namespace
}  // namespace tessary
