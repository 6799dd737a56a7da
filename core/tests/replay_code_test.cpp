// Replay codes: the moves the rules allow, round trips, lengths, and refusal of every damaged code.
#include "replay_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "code_check.h"
#include "code_edits.h"
#include "move_history.h"
#include "problem_file.h"
#include "problem_file_reader.h"
#include "solver.h"
#include "solver_replay.h"
#include "stage_catalogue.h"
#include "stage_check.h"
#include "stage_generator.h"

namespace tessary {
namespace {

struct NamedBoard {
    std::string name;
    BoardCells board;
};

// The thirteen built-in stages and the forty bonus stages.
std::vector<NamedBoard> ShippedBoards() {
    std::vector<NamedBoard> boards;
    BuildStageTable();
    for (int stage = 1; stage <= kStageCount; ++stage)
        boards.push_back({"stage " + std::to_string(stage), BuiltInStageBoardOf(stage).board});
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(TESSARY_BONUS_DIR))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const auto bytes = ReadProblemFileBytes(path.string());
        const auto parsed = std::holds_alternative<std::string>(bytes)
                                ? ParseProblemFile(std::get<std::string>(bytes))
                                : ParseProblemFile("");
        EXPECT_TRUE(std::holds_alternative<BoardCells>(parsed)) << path;
        if (std::holds_alternative<BoardCells>(parsed))
            boards.push_back({path.filename().string(), std::get<BoardCells>(parsed)});
    }
    return boards;
}

std::vector<BoardMove> ShortestSolution(const BoardCells& board) {
    const SolveResult solved = SolveBoard(board, CountTargets(board));
    EXPECT_EQ(solved.outcome, SolveOutcome::Solved);
    std::vector<BoardMove> moves;
    for (const SolverMove& move : solved.solution) moves.push_back(MoveOf(move));
    return moves;
}

// Up to `most` moves drawn at random among those the rules allow, fewer when the stage ends.
std::vector<BoardMove> RandomMoves(BoardCells board, StageRandom& random, int most) {
    std::vector<BoardMove> moves;
    for (int i = 0; i < most; ++i) {
        const std::vector<BoardMove> legal = LegalMoves(board);
        if (legal.empty()) break;
        const BoardMove move =
            legal[static_cast<std::size_t>(random.Below(static_cast<int>(legal.size())))];
        EXPECT_TRUE(PlayReplayMove(board, move));
        moves.push_back(move);
    }
    return moves;
}

void ExpectRoundTrip(const BoardCells& board, const std::vector<BoardMove>& moves,
                     const std::string& code) {
    const auto decoded = DecodeReplayCode(code);
    ASSERT_TRUE(std::holds_alternative<Replay>(decoded))
        << code << ": " << std::get<StageCodeError>(decoded).message;
    EXPECT_EQ(std::get<Replay>(decoded).board, board) << code;
    EXPECT_EQ(std::get<Replay>(decoded).moves, moves) << code;
}

std::string CodeOf(const BoardCells& board, const std::vector<BoardMove>& moves) {
    const std::optional<std::string> code = EncodeReplayCode(board, moves);
    EXPECT_TRUE(code);
    return code.value_or("");
}

// The moves a replay code numbers are exactly those the game's own rules take: every jump of
// every piece, tried through ApplyMove on the game's state, in positions along random games.
TEST(ReplayMoves, AreTheMovesThePlayRulesAllow) {
    StageRandom random(5);
    GameWindowPort nowhere;
    for (int game = 0; game < 60; ++game) {
        BoardCells board = DrawCandidate(random);
        for (int step = 0; step < 12; ++step) {
            const std::vector<BoardMove> legal = LegalMoves(board);
            std::vector<BoardMove> allowed;
            for (int from = 0; from < 100; ++from) {
                if (!HoldsPiece(board.cells[static_cast<std::size_t>(from)])) continue;
                for (int dy = -3; dy <= 3; ++dy) {
                    for (int dx = -3; dx <= 3; ++dx) {
                        const BoardMove move{static_cast<std::int16_t>(from % 10),
                                             static_cast<std::int16_t>(from / 10),
                                             static_cast<std::int16_t>(from % 10 + dx),
                                             static_cast<std::int16_t>(from / 10 + dy)};
                        GameState state = PlayStateOf(board, CountTargets(board), 99);
                        state.InputMode = kInputChoosePiece;
                        if (CountTargets(board) > 0 && ApplyMove(state, nowhere, move))
                            allowed.push_back(move);
                    }
                }
            }
            std::sort(allowed.begin(), allowed.end(), [](const BoardMove& a, const BoardMove& b) {
                return FormatMove(a) < FormatMove(b);
            });
            std::vector<BoardMove> listed = legal;
            std::sort(listed.begin(), listed.end(), [](const BoardMove& a, const BoardMove& b) {
                return FormatMove(a) < FormatMove(b);
            });
            ASSERT_EQ(listed, allowed) << "game " << game << ", step " << step;
            if (legal.empty()) break;
            PlayReplayMove(
                board,
                legal[static_cast<std::size_t>(random.Below(static_cast<int>(legal.size())))]);
        }
    }
}

// Every shipped stage's shortest solution: back exactly from a code of at most 80 characters,
// and the moves clear the stage in the least count.
TEST(ReplayCode, ShippedStagesShortestSolutionsComeBackInAtMostEightyCharacters) {
    const auto boards = ShippedBoards();
    ASSERT_EQ(boards.size(), 53u);  // 13 built-in stages and 40 bonus stages
    std::size_t longest = 0;
    for (const NamedBoard& shipped : boards) {
        SCOPED_TRACE(shipped.name);
        const std::vector<BoardMove> moves = ShortestSolution(shipped.board);
        const std::string code = CodeOf(shipped.board, moves);
        longest = std::max(longest, code.size());
        EXPECT_LE(code.size(), 80u) << code;
        EXPECT_TRUE(code.starts_with(kReplayCodePrefix)) << code;
        EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) {
            return CodeCharacterValue(c) >= 0 || c == kReplayCodePrefix[0];
        })) << code;
        ExpectRoundTrip(shipped.board, moves, code);
        const ReplayOutcome outcome = PlayReplay({shipped.board, moves});
        EXPECT_TRUE(outcome.clears);
        EXPECT_EQ(outcome.moves, static_cast<int>(moves.size()));
    }
    RecordProperty("longest", static_cast<int>(longest));
}

// A player's clearing replay of up to 40 moves, moves wasted first, fits 120 characters.
TEST(ReplayCode, ClearingReplaysOfFortyMovesFitAHundredAndTwentyCharacters) {
    StageRandom random(11);
    std::size_t longest = 0;
    int clearing = 0;
    for (const NamedBoard& shipped : ShippedBoards()) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            std::vector<BoardMove> moves = RandomMoves(shipped.board, random, 4 + 6 * attempt);
            BoardCells position = shipped.board;
            for (const BoardMove& move : moves) PlayReplayMove(position, move);
            if (CountTargets(position) == 0) continue;
            const int left = 40 - static_cast<int>(moves.size());
            const SolveResult rest =
                SolveBoard(position, CountTargets(position), SolveOptions{left, 200'000});
            if (rest.outcome != SolveOutcome::Solved) continue;
            for (const SolverMove& move : rest.solution) moves.push_back(MoveOf(move));
            ASSERT_LE(moves.size(), 40u);
            const std::string code = CodeOf(shipped.board, moves);
            ASSERT_TRUE(PlayReplay({shipped.board, moves}).clears) << code;
            ExpectRoundTrip(shipped.board, moves, code);
            longest = std::max(longest, code.size());
            ++clearing;
        }
    }
    EXPECT_GT(clearing, 43) << "enough replays to speak for";
    EXPECT_LE(longest, 120u);
    RecordProperty("longest", static_cast<int>(longest));
}

// Boards as the generator draws them, with random lists of legal moves (none up to sixty, or
// until the stage ends), come back exactly.
TEST(ReplayCode, AThousandDrawnBoardsWithRandomMovesComeBackExactly) {
    StageRandom random(3);
    for (int i = 0; i < 1000; ++i) {
        const BoardCells board = DrawCandidate(random);
        const std::vector<BoardMove> moves = RandomMoves(board, random, random.Below(61));
        ExpectRoundTrip(board, moves, CodeOf(board, moves));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Every single edit: one character changed (to any code character or a stray one), added (any
// code character, anywhere) or lost, two neighbours swapped, and every code cut short. Of fifty
// replays (the 43 shipped stages' solutions and seven drawn games), none is read as a replay.
TEST(ReplayCode, RefusesEverySingleEditOfFiftyReplays) {
    std::vector<std::string> codes;
    for (const NamedBoard& shipped : ShippedBoards())
        codes.push_back(CodeOf(shipped.board, ShortestSolution(shipped.board)));
    StageRandom random(8);
    while (codes.size() < 50) {
        const BoardCells board = DrawCandidate(random);
        codes.push_back(CodeOf(board, RandomMoves(board, random, 30)));
    }
    long tried = 0;
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        testing::ForEverySingleEdit(code, [&](const std::string& damaged) {
            ++tried;
            const auto decoded = DecodeReplayCode(damaged);
            ASSERT_TRUE(std::holds_alternative<StageCodeError>(decoded))
                << code << " damaged to " << damaged << " was read as a replay";
            EXPECT_FALSE(std::get<StageCodeError>(decoded).message.empty());
        });
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(tried, 50L * 40 * 128);
}

// Shared replays must open in every later build and in the browser: the format is pinned.
TEST(ReplayCode, KeepsTheCodesItOnceWrote) {
    BuildStageTable();
    const struct {
        const char* code;
        int stage, moves;
    } pinned[] = {{"R1JQAGcq5vsyKAAAs0pX", 1, 4}, {"R1XNdURSeGN0YRXB943ABKxQOwEpWY5CECC6XO", 9, 8}};
    for (const auto& c : pinned) {
        const auto decoded = DecodeReplayCode(c.code);
        ASSERT_TRUE(std::holds_alternative<Replay>(decoded)) << c.code;
        const Replay& replay = std::get<Replay>(decoded);
        EXPECT_EQ(replay.board, BuiltInStageBoardOf(c.stage).board) << c.code;
        EXPECT_EQ(PlayReplay(replay).moves, c.moves);
        EXPECT_TRUE(PlayReplay(replay).clears);
        EXPECT_EQ(EncodeReplayCode(replay.board, replay.moves), c.code);
    }
}

TEST(ReplayCode, SaysWhatIsWrongAndWritesNoCodeOfMovesTheRulesRefuse) {
    BuildStageTable();
    const BoardCells stage1 = BuiltInStageBoardOf(1).board;
    const std::vector<BoardMove> solution = ShortestSolution(stage1);
    const std::string code = CodeOf(stage1, solution);
    const struct {
        std::string text;
        StageCodeError::Kind kind;
    } refused[] = {
        {"", StageCodeError::Kind::NotACode},
        {"hello", StageCodeError::Kind::NotACode},
        {EncodeStageCode(stage1), StageCodeError::Kind::NotACode},
        {"R2" + code.substr(2), StageCodeError::Kind::UnknownVersion},
        {code + std::string(3000, 'A'), StageCodeError::Kind::Damaged},
        {"R1", StageCodeError::Kind::Damaged},
    };
    for (const auto& c : refused) {
        const auto decoded = DecodeReplayCode(c.text);
        ASSERT_TRUE(std::holds_alternative<StageCodeError>(decoded)) << c.text;
        EXPECT_EQ(std::get<StageCodeError>(decoded).kind, c.kind) << c.text;
    }
    EXPECT_TRUE(std::holds_alternative<Replay>(DecodeReplayCode("  " + code + "\r\n")));
    EXPECT_TRUE(LooksLikeReplayCode(" R1x"));
    EXPECT_FALSE(LooksLikeReplayCode(EncodeStageCode(stage1)));
    // As codes are passed on: a link to the page with it, and the page's two lines.
    for (const std::string& text : {"https://example.org/tessary/index.html#" + code,
                                    code + "\n" + "https://example.org/index.html#" + code}) {
        EXPECT_TRUE(CarriesReplayCode(text)) << text;
        const auto decoded = DecodeReplayCodeText(text);
        ASSERT_TRUE(std::holds_alternative<Replay>(decoded)) << text;
        EXPECT_EQ(std::get<Replay>(decoded).moves, solution);
    }
    EXPECT_FALSE(CarriesReplayCode("https://example.org/index.html#" + EncodeStageCode(stage1)));
    EXPECT_FALSE(CarriesReplayCode("README"));

    // A move from an empty square, a jump the piece has not, a move after the stage is cleared.
    std::vector<BoardMove> afterClear = solution;
    afterClear.push_back(solution.back());
    for (const std::vector<BoardMove>& moves :
         {std::vector<BoardMove>{{0, 9, 0, 8}}, std::vector<BoardMove>{{5, 7, 5, 5}}, afterClear})
        EXPECT_FALSE(EncodeReplayCode(stage1, moves)) << FormatMove(moves.front());
    // No moves at all is a replay too, one that clears nothing.
    const std::string none = CodeOf(stage1, {});
    ExpectRoundTrip(stage1, {}, none);
    EXPECT_FALSE(PlayReplay({stage1, {}}).clears);
}

}  // namespace
}  // namespace tessary
