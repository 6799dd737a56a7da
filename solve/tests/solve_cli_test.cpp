// tessary-solve run as a program: what it prints, where, and the exit status it returns.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board_cells.h"
#include "daily_stage.h"
#include "problem_file.h"
#include "replay_code.h"
#include "stage_code.h"
#include "stage_generator.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// Runs the built program through a shell and checks what a user can see of it: exit status,
// standard output and standard error. Each test gets a fresh folder from SetUp, puts its input
// there with Write or MakeFifo, and calls Solve or SolveIn, which capture both streams in files of
// that folder and return them in an Outcome. The expected move counts rest on known boards: the
// built-in stages, and StageFourFile, which holds the same board as stage 4. No test expects a
// status of -1, so a run that did not exit normally fails.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Wraps the text in single quotes, where the shell gives no other character a meaning. A quote
// inside closes them, adds an escaped quote and reopens: `it's` becomes `'it'\''s'`. An empty text
// gives `''` and so still arrives as an argument.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads in binary so that bytes and sizes compare exactly. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts newline characters, so a last line without one is not counted.
int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The mask can be read only by setting it, so it goes to 0 and back at once. It belongs to the
// whole process: no other thread should create files in between.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class SolveProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // A name of its own each run, so two test runs on one machine never share the folder.
        std::string pattern = (fs::path(::testing::TempDir()) /
                               (std::string("tessary-solve-") + test->name() + ".XXXXXX"))
                                  .string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and `dir_` is
        // taken from that buffer afterwards. A failure here keeps the test body from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before the program is started.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Makes a named pipe that no test writes to, and returns its path.
    std::string MakeFifo(const std::string& name) {
        const fs::path path = dir_ / name;
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path.string();
    }

    // An empty folder means the program runs in the test's current one.
    Outcome Solve(const std::vector<std::string>& arguments) { return SolveIn({}, arguments); }

    // Run from `folder` when one is given; standard output goes where `output` (a shell
    // redirection) says, else to a file the outcome holds.
    Outcome SolveIn(const fs::path& folder, const std::vector<std::string>& arguments,
                    const std::string& output = {}) {
        // The guard only turns a hang into a failure; no case comes near it.
        std::string command = folder.empty() ? "" : "cd " + Quoted(folder.string()) + " && ";
        command += "timeout -k 5 30 " + Quoted(TESSARY_SOLVE_PROGRAM);
        for (const std::string& argument : arguments) command += " " + Quoted(argument);
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        command += (output.empty() ? " >" + Quoted(out.string()) : " " + output) + " 2>" +
                   Quoted(err.string()) + " </dev/null";
        const int raw = std::system(command.c_str());
        Outcome run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }

    fs::path dir_;
};

// Stage 4 as the editor would write it: nine moves, from a blue piece in the top left corner.
std::string StageFourFile() {
    // Each digit is the code of one cell. The goals are the `1` cells at (4,0), (5,0) and (4,1),
    // so the count of goals left goes from 2 to 0.
    const char* rows[] = {"6003113333", "0033140333", "0000000333", "0005003333", "3000333333",
                          "3333333333", "3333333333", "3333333333", "3333333333", "3333333333"};
    BoardCells board;
    for (int row = 0; row < 10; ++row) {
        // `at` takes the column first, while the text is indexed by row first.
        for (int column = 0; column < 10; ++column) board.at(column, row) = rows[row][column] - '0';
    }
    return FormatProblemFile(board);
}

TEST_F(SolveProgram, GoodFilePrintsTheLeastMovesAndEachJump) {
    const std::string file = Write("stage4", StageFourFile());
    const Outcome run = Solve({file});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // rfind from position 0 can match only at the start, so this is a test for a prefix. No limit
    // follows the count, because a file has none.
    EXPECT_EQ(run.out.rfind(file + ": 9 手\n", 0), 0u) << run.out;
    EXPECT_EQ(Lines(run.out), 1 + 9);
    // Every goal a jump uses up is said, down to none left.
    EXPECT_NE(run.out.find("目的地に入って消える (残り 0)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("青いコマ (0,0) -> ("), std::string::npos) << run.out;
}

TEST_F(SolveProgram, UnsolvableBoardsAndTooShortLimitsExitWithOne) {
    BoardCells boxed;
    boxed.cells.fill(Hole);
    boxed.at(0, 0) = GreenPiece;  // a diagonal piece never reaches the square beside it
    boxed.at(1, 0) = Target;
    boxed.at(1, 1) = Floor;
    const std::string file = Write("boxed", FormatProblemFile(boxed));
    Outcome run = Solve({file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, file + ": 何手かけても解けません\n");
    EXPECT_EQ(run.err, "");

    // Stage 9 takes 8 moves and allows 9, so a --limit of 7 is one too few and the 8 in the next
    // run is just enough. The line names the 7 moves ruled out and does not call the stage
    // unsolvable.
    run = Solve({"--stage", "9", "--limit", "7"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "ステージ 9: 7 手以内の解はありません (制限 9 手) (--limit 7)\n");

    // Also covers the `=` form and a --limit that stands before its stage.
    run = Solve({"--limit=8", "--stage=9"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("ステージ 9: 8 手 (制限 9 手) (--limit 8)\n", 0), 0u) << run.out;
}

TEST_F(SolveProgram, ABoardWithoutGoalsIsAnsweredWithAWarning) {
    // The first board is cleared by its first move, and the second has no move at all. The warning
    // must come with both, while the status follows the solver's answer.
    BoardCells open;
    open.cells.fill(Floor);
    open.at(4, 4) = RedPiece;
    BoardCells stuck;
    stuck.cells.fill(Hole);
    stuck.at(0, 0) = RedPiece;  // nowhere to jump to
    struct Case {
        std::string file;
        int status;
        std::string out;
    };
    const std::string openFile = Write("no-goals", FormatProblemFile(open));
    const std::string stuckFile = Write("no-goals-no-move", FormatProblemFile(stuck));
    for (const Case& c : {Case{openFile, 0, openFile + ": 1 手\n"},
                          Case{stuckFile, 1, stuckFile + ": 何手かけても解けません\n"}}) {
        SCOPED_TRACE(c.file);
        const Outcome run = Solve({c.file});
        EXPECT_EQ(run.status, c.status);
        // Only a prefix is compared, since the head of the solved board is followed by its move.
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        EXPECT_EQ(run.err,
                  "tessary-solve: " + c.file +
                      ": 警告: 目的地がひとつもありません。目的地 (「1」のマス) を置き忘れて"
                      "いませんか。\n");
    }
    // A board with goals says nothing of the kind.
    EXPECT_EQ(Solve({Write("stage4", StageFourFile())}).err, "");
}

TEST_F(SolveProgram, BadInputIsOneLineOnStandardErrorNamingTheFile) {
    std::string trace = StageFourFile();
    // Byte 111, three rows of 31 bytes and 18 more, holds the code of cell (0,3). The message must
    // give the line, counted from 1, as well as the cell, counted from 0.
    trace[31 * 3 + 18] = '2';
    struct Case {
        std::string file;
        const char* mentions;
    };
    // The first two cases get as far as the parser, the huge file stops at the size check, and the
    // others are refused before a read. The missing path does not have the form of a code, so it
    // is reported as a missing file.
    const Case cases[] = {
        {Write("trace", trace), "4 行目: マス (0,3) の「2」"},
        {Write("empty", ""), "空です"},
        {Write("huge", std::string(100'000, '0')), "大きすぎます"},
        {(dir_ / "missing").string(), "見つかりません"},
        {dir_.string(), "ディレクトリです"},
        // A pipe with no writer would block the read for ever.
        {MakeFifo("pipe"), "名前付きパイプです"},
        {"/dev/null", "デバイスです"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.file);
        const Outcome run = Solve({bad.file});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("tessary-solve: " + bad.file + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(bad.mentions), std::string::npos) << run.err;
    }
}

TEST_F(SolveProgram, SeveralBoardsGoOnAfterABadOneAndReturnTheWorstStatus) {
    // The missing file comes first, so the answers after it show that the loop goes on.
    const std::string good = Write("good", StageFourFile());
    const std::string missing = (dir_ / "missing").string();
    // Options hold for every board, wherever they stand.
    Outcome run = Solve({missing, good, "--stage", "9", "--limit", "9"});
    // One 2 and two 0s combine to 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find(good + ": 9 手 (--limit 9)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ステージ 9: 8 手 (制限 9 手) (--limit 9)\n"), std::string::npos);
    EXPECT_EQ(Lines(run.err), 1);

    // The file needs 9 moves, so a limit of 8 gives 1. Five positions are too few for stage 9,
    // which gives 3, and that outranks the 1.
    run = Solve({good, "--stage", "9", "--limit", "8", "--stage", "9", "--max-positions", "5"});
    EXPECT_EQ(run.status, 3) << "a stopped search outweighs a missing solution";
    EXPECT_NE(run.out.find(good + ": 8 手以内の解はありません (--limit 8)\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

// Each limit names itself, what it proved and the option that raises it.
TEST_F(SolveProgram, BudgetReachedExitsWithThreeAndSaysWhatIsProved) {
    Outcome run = Solve({"--stage", "9", "--max-positions", "10"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.out.find("ステージ 9: 局面の上限 (10 個) に達したので探索を打ち切りました"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("手以下の解がないことまでは確かめました。--max-positions"),
              std::string::npos);
    EXPECT_EQ(run.err, "");

    // Twelve goals among eighteen pieces need far more than a megabyte.
    const std::string dense = Write("dense", FormatProblemFile(testing::BoardForSeconds()));
    run = Solve({"--memory", "1", dense});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.out.find(dense + ": メモリの上限 (1 MB) に達したので探索を打ち切りました。"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("手以下の解がないことまでは確かめました。--memory で上限を上げて"),
              std::string::npos);

    // Limits that are not reached change nothing.
    run = Solve({"--stage", "9", "--memory=64", "--time", "1000"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("ステージ 9: 8 手 (制限 9 手)\n"), std::string::npos) << run.out;
}

TEST_F(SolveProgram, AllStagesPrintTheirCountBesideTheirLimit) {
    const Outcome run = Solve({"--all-stages"});
    // Status 0 also means that no built-in stage needs more moves than its own limit, as Report
    // returns 1 for that.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const char* heads[] = {"ステージ 1: 4 手 (制限 6 手)\n", "ステージ 4: 9 手 (制限 11 手)\n",
                           "ステージ 9: 8 手 (制限 9 手)\n", "ステージ 11: 6 手 (制限 11 手)\n",
                           "ステージ 13: 9 手 (制限 11 手)\n"};
    for (const char* head : heads) EXPECT_NE(run.out.find(head), std::string::npos) << head;
    int stages = 0;
    // Counts head lines by the text between the count and the limit, which move lines do not
    // contain. Stepping one byte on keeps find from returning the same match. The 13 below has to
    // follow kStageCount.
    for (std::size_t at = 0; (at = run.out.find(" 手 (制限", at)) != std::string::npos; ++at)
        ++stages;
    EXPECT_EQ(stages, 13);
}

TEST_F(SolveProgram, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--stage", "14"},
        {"--stage", "0"},
        {"--stage"},
        {"--limit", "x", "--stage", "1"},
        {"--limit", "-1", "--stage", "1"},
        {"--max-positions", "0", "--stage", "1"},
        {"--max-positions", "12abc", "--stage", "1"},
        {"--memory", "0", "--stage", "1"},
        {"--memory", "1000001", "--stage", "1"},
        {"--memory", "--stage", "1"},
        {"--time", "0", "--stage", "1"},
        {"--time", "1.5", "--stage", "1"},
        {"--bogus", "--stage", "1"},
    };
    for (const auto& arguments : cases) {
        const Outcome run = Solve(arguments);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("tessary-solve: ", 0), 0u) << run.err;
    }
}

// In the words the game and the editor use for theirs.
TEST_F(SolveProgram, AnUnknownOptionIsNamed) {
    EXPECT_EQ(Solve({"--bogus", "--stage", "1"}).err,
              "tessary-solve: 不明なオプションです: --bogus (--help で使い方を表示します)\n");
    EXPECT_EQ(Solve({"--generate", "2", "--bogus", "1"}).err,
              "tessary-solve: 不明なオプションです: --bogus\n");
}

TEST_F(SolveProgram, AFileNamedLikeAnOptionIsSolvedAfterTwoDashesAndTheRefusalSaysHow) {
    // The argument itself has to begin with the dash, so these runs start inside `dir_`; a full
    // path would begin with the folder.
    Write("-x", StageFourFile());
    Outcome run = SolveIn(dir_, {"-x"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("-- のあとに書くか、./-x と書いてください"), std::string::npos)
        << run.err;
    // Both ways that the refusal suggests must work. The name is printed as it was given, so the
    // second answer begins with `./-x`.
    for (const std::vector<std::string>& named : {std::vector<std::string>{"--", "-x"}, {"./-x"}}) {
        run = SolveIn(dir_, named);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(named.back() + ": ", 0), 0u) << run.out;
    }
    // No such file: the plain refusal.
    run = SolveIn(dir_, {"-y"});
    EXPECT_EQ(run.status, 2);
    // The advice is for a file that exists, so here it must not appear.
    EXPECT_EQ(run.err.find("./"), std::string::npos) << run.err;
}

TEST_F(SolveProgram, HelpAndVersion) {
    Outcome run = Solve({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* part : {"--stage N", "--all-stages", "--limit N", "--max-positions N",
                             "--memory MB", "--time S", "(列,行)", "終了コード"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    // The generator's limit on boards drawn, as the generator has it.
    EXPECT_NE(run.out.find("盤面を " + std::to_string(kCandidatesPerStage) + " 個試しても"),
              std::string::npos);
    // The notation's example is the program's real answer for stage 4, so every jump in it is
    // one the piece has and the goal count it shows is the one a player would see.
    const std::string exampleHead = "  ステージ 4: ";
    const std::size_t exampleAt = run.out.find(exampleHead);
    ASSERT_NE(exampleAt, std::string::npos) << run.out;
    // Its head line and then the move lines, indented further, without the help's indent.
    std::string example;
    for (std::size_t at = exampleAt; at == exampleAt || run.out.compare(at, 5, "     ") == 0;) {
        const std::size_t end = run.out.find('\n', at);
        example += run.out.substr(at + 2, end - at - 1);
        at = end + 1;
    }
    const Outcome stageFour = Solve({"--stage", "4"});
    EXPECT_EQ(stageFour.out.rfind(example, 0), 0u) << example << "\n--- is not how\n"
                                                   << stageFour.out;

    run = Solve({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("tessary-solve ") + TESSARY_VERSION + "\n");
}

// New stages: written under their seed's names, the same bytes for the same seed, each one a
// problem file the solver clears within the asked range; an existing file is never replaced.
TEST_F(SolveProgram, GeneratesStagesFromASeed) {
    // Two folders, because the second run makes the same file names and would be refused in the
    // first one.
    const fs::path first = dir_ / "first", second = dir_ / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    Outcome run =
        Solve({"--generate", "3", "--seed", "42", "--moves=7-9", "--out", first.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), 3);
    EXPECT_NE(run.out.find("gen-42-3: "), std::string::npos);
    // The same request with its options in another order and form. It is an ASSERT because the
    // loop below reads the files of both runs.
    ASSERT_EQ(
        Solve({"--seed=42", "--generate=3", "--moves", "7-9", "--out", second.string()}).status, 0);
    for (const char* name : {"gen-42-1", "gen-42-2", "gen-42-3"}) {
        SCOPED_TRACE(name);
        const std::string bytes = Slurp(first / name);
        // The size matters for the next check too: two missing files would both read as empty and
        // compare equal.
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(kProblemFileBytes));
        EXPECT_EQ(Slurp(second / name), bytes);
        const Outcome solved = Solve({(first / name).string()});
        EXPECT_EQ(solved.status, 0);
        // The output begins like `path: 8 手`, so the number starts two bytes past the first `: `,
        // and stoi stops at the space. The folder's path must not contain `: ` itself.
        const int moves = std::stoi(solved.out.substr(solved.out.find(": ") + 2));
        EXPECT_GE(moves, 7);
        EXPECT_LE(moves, 9);
    }

    // Takes the name that the generator gives its first stage with seed 42. The run must then fail
    // and leave the content alone.
    const std::string kept = Write("gen-42-1", "mine");
    run = Solve({"--generate", "1", "--seed", "42", "--out", dir_.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("同じ名前のファイルがすでにあります"), std::string::npos);
    EXPECT_EQ(Slurp(kept), "mine");
}

// A motif and an idea asked for are named on each stage's line; --motif patch is what the
// generator makes without it, byte for byte.
TEST_F(SolveProgram, GeneratesStagesOfAMotifForAnIdea) {
    const fs::path plain = dir_ / "plain", patch = dir_ / "patch", rooms = dir_ / "rooms";
    ASSERT_EQ(Solve({"--generate", "2", "--seed", "5", "--out", plain.string()}).status, 0);
    const Outcome named =
        Solve({"--generate", "2", "--seed", "5", "--motif", "patch", "--out", patch.string()});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("形 ばらばらの床 (patch)"), std::string::npos) << named.out;
    for (const char* name : {"gen-5-1", "gen-5-2"})
        EXPECT_EQ(Slurp(plain / name), Slurp(patch / name));
    const Outcome run = Solve({"--generate", "2", "--seed", "5", "--motif=rooms", "--idea=clear",
                               "--out", rooms.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), 3) << "the folder made, then the two stages";
    const std::string line = "形 廊下でつながる部屋 (rooms)  ねらい 先に道をあける (clear)\n";
    EXPECT_NE(run.out.find("gen-5-1: "), std::string::npos);
    EXPECT_EQ(run.out.substr(run.out.size() - line.size()), line) << run.out;
    const std::string help = Solve({"--help"}).out;
    for (const MotifName& motif : kMotifNames)
        EXPECT_NE(help.find(std::string(motif.name) + " ("), std::string::npos) << motif.name;
    for (const IdeaName& idea : kIdeaNames)
        EXPECT_NE(help.find(std::string(idea.name) + " ("), std::string::npos) << idea.name;
}

// The code of a day's stage, the same on every call, and solved like any code.
TEST_F(SolveProgram, PrintsTheCodeOfADaysStage) {
    const Outcome run = Solve({"--daily", "2027-01-03"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Lines(run.out), 2) << run.out;
    const std::string code = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(code, EncodeStageCode(FindDailyStage({2027, 1, 3}).stage.board));
    EXPECT_NE(run.out.find("\ndaily-2027-01-03: "), std::string::npos) << run.out;
    EXPECT_EQ(Solve({"--daily=2027-01-03"}).out, run.out);
    EXPECT_NE(Solve({"--daily", "2027-01-04"}).out, run.out);
    const Outcome solved = Solve({code});
    EXPECT_EQ(solved.status, 0) << solved.err;
    EXPECT_EQ(Lines(Solve({"--daily"}).out), 2) << "today's";
}

TEST_F(SolveProgram, AMissingOutputFolderIsMadeFirstAndSaidSo) {
    const fs::path folder = dir_ / "new" / "stages";
    const Outcome run =
        Solve({"--generate", "1", "--seed", "42", "--moves=7-9", "--out", folder.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Two levels are missing, `new` and `stages`. The note names the whole path and comes before
    // the line for the stage.
    EXPECT_EQ(run.out.rfind("フォルダ " + folder.string() + " を作りました。\n", 0), 0u) << run.out;
    EXPECT_EQ(Slurp(folder / "gen-42-1").size(), static_cast<std::size_t>(kProblemFileBytes));
    for (const fs::path& made : {dir_ / "new", folder}) {
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0);
        // Expects 0755 less the umask, on both levels: a mask of 022 leaves 0755, and 077 leaves
        // 0700. The 0777 drops the file type bits from the mode.
        EXPECT_EQ(status.st_mode & 0777, 0755u & ~CurrentUmask()) << made;
    }
}

TEST_F(SolveProgram, RefusesBadGeneratorOptions) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--generate", "0"},
          {"--generate", "2", "--moves", "9-7"},
          {"--generate", "2", "--moves", "x"},
          {"--generate", "2", "--moves", "1-2"},
          {"--generate", "2", "--seed", "-1"},
          {"--generate", "2", "stage-file"},
          {"--generate", "2", "--out", Write("a-file", "x")},
          {"--generate", "2", "--out", (dir_ / "a-file" / "below").string()},
          {"--generate", "2", "--motif", "square"},
          {"--generate", "2", "--idea", "hard"},
          {"--daily", "2027-02-29"},
          {"--daily", "2027-01-03", "--seed", "4"},
          {"--daily=tomorrow"}}) {
        SCOPED_TRACE(arguments.back());
        const Outcome run = Solve(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(Lines(run.err), 1) << run.err;
    }
}

// A stage goes out as a code and comes back as the same 312 bytes; a code is solved like the
// file it came from; built-in stages go out by number.
TEST_F(SolveProgram, StageCodesGoOutAndComeBackAsTheSameFile) {
    const std::string file = Write("stage4", StageFourFile());
    // The same board by three routes: a file, a bare number and --stage. `4` counts as a stage
    // only while the current folder has no file of that name.
    Outcome run = Solve({"--encode", file, "4", "--stage", "4"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(Lines(run.out), 3) << run.out;
    const std::string code = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(run.out, code + "\n" + code + "\n" + code + "\n");
    EXPECT_LE(code.size(), 40u);

    const Outcome solvedFile = Solve({file});
    const Outcome solvedCode = Solve({code});
    EXPECT_EQ(solvedCode.status, 0);
    EXPECT_EQ(solvedCode.err, "");
    EXPECT_EQ(solvedCode.out.rfind(code + ": 9 手\n", 0), 0u) << solvedCode.out;
    // Cuts off the titles, which differ, and compares the rest, so the moves must agree as well as
    // the count.
    EXPECT_EQ(solvedCode.out.substr(code.size()), solvedFile.out.substr(file.size()));

    run = Solve({"--decode", code});
    EXPECT_EQ(run.status, 0);
    // Decoding must give back the exact bytes, with nothing printed around them.
    EXPECT_EQ(run.out, StageFourFile());
    const std::string out = (dir_ / "back").string();
    run = Solve({"--decode", code, "--out", out});
    EXPECT_EQ(run.status, 0);
    // With --out a success is silent on both streams.
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(Slurp(out), StageFourFile());

    // An existing file is never replaced by a decoded one.
    const std::string kept = Write("mine", "mine");
    run = Solve({"--decode", code, "--out", kept});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("同じ名前のファイルがすでにあります"), std::string::npos) << run.err;
    EXPECT_EQ(Slurp(kept), "mine");
    // A file whose name is a code is a file.
    BoardCells other;
    // One jump solves this board while the code's own board needs 9, so the count tells which of
    // the two was read.
    other.cells.fill(Floor);
    other.at(0, 0) = RedPiece;
    other.at(0, 1) = Target;
    Write(code, FormatProblemFile(other));
    const fs::path before = fs::current_path();
    // The program inherits the current folder, which makes the bare code name the file. The folder
    // belongs to the whole test process, so it is put back below; the check in between is an
    // EXPECT, which does not leave the test early.
    fs::current_path(dir_);
    EXPECT_EQ(Solve({code}).out.rfind(code + ": 1 手\n", 0), 0u);
    fs::current_path(before);
}

TEST_F(SolveProgram, ABadCodeExitsWithTwoAndOneLineSayingWhatIsWrong) {
    const std::string encoded = Solve({"--encode", "4"}).out;
    const std::string code = encoded.substr(0, encoded.find('\n'));
    std::string damaged = code;
    damaged[5] = damaged[5] == 'A' ? 'B' : 'A';
    struct Case {
        std::vector<std::string> arguments;
        std::string where, mentions;
    };
    const Case cases[] = {
        {{damaged}, damaged, "壊れています"},
        {{code.substr(0, 12)}, code.substr(0, 12), "壊れています"},
        {{"T3" + code.substr(2)}, "T3" + code.substr(2), "新しい形式"},
        {{"T1" + code.substr(2)}, "T1" + code.substr(2), "古い形式 (T1)"},
        {{"--decode", damaged}, damaged, "壊れています"},
        {{"--decode", "T7abc"}, "T7abc", "新しい形式"},
        {{"--decode", "stage4"}, "stage4", "コードではありません"},
        {{"--encode", "14"}, "14", "1 から 13"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.where);
        const Outcome run = Solve(bad.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("tessary-solve: " + bad.where + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(bad.mentions), std::string::npos) << run.err;
    }
    // What is neither a file nor a code is still the missing file it always was.
    EXPECT_NE(Solve({(dir_ / "missing").string()}).err.find("見つかりません"), std::string::npos);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--decode"},
                                                      {"--decode", code, "stage4"},
                                                      {"--out", "x", "--stage", "1"},
                                                      {"--encode"}}) {
        const Outcome run = Solve(arguments);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(Lines(run.err), 1) << run.err;
    }
}

// --replay writes the shortest solution as a replay code; a replay code given is played by the
// rules: 0 when it clears its stage, 1 when it does not, 2 when it is damaged.
TEST_F(SolveProgram, ReplayCodesArePrintedAndChecked) {
    const std::string file = Write("stage4", StageFourFile());
    Outcome run = Solve({"--replay", file, "4", "--stage", "4"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(Lines(run.out), 3) << run.out;
    const std::string code = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(run.out, code + "\n" + code + "\n" + code + "\n");
    EXPECT_EQ(code.rfind("R1", 0), 0u) << code;
    EXPECT_LE(code.size(), 80u);

    run = Solve({code});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Lines(run.out), 10) << run.out;
    EXPECT_EQ(run.out.rfind("手順: 9 手でクリアします (最少 9 手)\n", 0), 0u) << run.out;
    // The moves as the solver lists a solution, the same ones.
    const std::string solved = Solve({file}).out;
    EXPECT_EQ(run.out.substr(run.out.find('\n')), solved.substr(solved.find('\n'))) << run.out;

    // Three moves of the nine: played, but the stage is not cleared.
    const auto replay = std::get<Replay>(DecodeReplayCode(code));
    const std::vector<BoardMove> three(replay.moves.begin(), replay.moves.begin() + 3);
    run = Solve({EncodeReplayCode(replay.board, three).value()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("手順: 3 手ではクリアしません。目的地が 2 個残ります (最少 9 手)\n", 0),
              0u)
        << run.out;

    std::string damaged = code;
    damaged[6] = damaged[6] == 'A' ? 'B' : 'A';
    for (const std::string& bad :
         {damaged, code.substr(0, code.size() - 1), "R9" + code.substr(2)}) {
        run = Solve({bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("tessary-solve: " + bad + ": ", 0), 0u) << run.err;
    }

    // No solution, no replay code; and --replay is not --encode.
    BoardCells shut;
    shut.cells.fill(Hole);
    shut.at(0, 0) = RedPiece;
    shut.at(5, 5) = Target;
    run = Solve({"--replay", Write("shut", FormatProblemFile(shut))});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_EQ(Solve({"--replay", "--encode", "1"}).status, 2);
    EXPECT_EQ(Solve({"--replay"}).status, 2);
}

// A link to the page that plays a code, and the two lines the page copies, are read as the code.
TEST_F(SolveProgram, ReadsTheCodeOfALinkAndOfThePagesTwoLines) {
    const std::string encoded = Solve({"--encode", "4"}).out;
    const std::string code = encoded.substr(0, encoded.find('\n'));
    const std::string link = "https://games.example.org/tessary/index.html#" + code;
    for (const std::string& text :
         {link, "#" + code, "file:///home/me/site/index.html#" + code, code + "\n" + link + "\n",
          "http://127.0.0.1:8000/index.html#%54%32" + code.substr(2)}) {
        SCOPED_TRACE(text);
        Outcome run = Solve({text});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(": 9 手\n"), std::string::npos) << run.out;
        const std::string out = (dir_ / "decoded").string();
        fs::remove(out);
        run = Solve({"--decode", text, "--out", out});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Slurp(out), StageFourFile());
    }
    // A link without a code is refused in the words of a bad code, not taken for a missing file.
    const Outcome run = Solve({"https://games.example.org/tessary/index.html#bonus"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("ステージのコードではありません"), std::string::npos) << run.err;
}

// An argument's control characters would act on the terminal (this one clears it): they are
// shown as "?", on standard error and on standard output alike.
TEST_F(SolveProgram, ShowsControlCharactersOfArgumentsAsQuestionMarks) {
    const std::string encoded = Solve({"--encode", "4"}).out;
    const std::string code = encoded.substr(0, encoded.find('\n'));
    const std::string named = Write("a\x1b[2Jb", StageFourFile());
    const std::vector<std::string> cases[] = {
        {"--decode", code + "\x1b[2J"},
        {code + "\x1b[2J"},
        {"--stage", "\x1b[2J"},
        {"--bogus\x1b[2J"},
        {"--encode", "\x1b[2J"},
        {"--generate", "\x1b[2J"},
        {named},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const Outcome run = Solve(arguments);
        EXPECT_EQ((run.out + run.err).find('\x1b'), std::string::npos) << run.out << run.err;
        EXPECT_NE((run.out + run.err).find("?[2J"), std::string::npos) << run.out << run.err;
    }
}

// The system's reasons inside the messages are said in the messages' own language.
TEST_F(SolveProgram, SaysTheSystemsReasonsInJapanese) {
    const std::string encoded = Solve({"--encode", "4"}).out;
    const std::string code = encoded.substr(0, encoded.find('\n'));
    fs::create_symlink("loop", dir_ / "loop");
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"--decode", code, "--out", (dir_ / "missing" / "x").string()},
         "書き込めませんでした (ファイルかフォルダが見つかりません)。"},
        {{"--decode", code, "--out", Write("file", "") + "/x"},
         "書き込めませんでした (途中にフォルダでないものがあります)。"},
        {{(dir_ / "loop").string()}, "開けません (シンボリックリンクをたどりきれません"},
        {{(dir_ / std::string(300, 'n')).string()}, "開けません (名前が長すぎます)。"},
    };
    for (const auto& [arguments, says] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const Outcome run = Solve(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    }
}

// What goes to standard output and is lost there (a full disk, a closed descriptor) is said on
// standard error, and the program fails rather than report success for a file nobody got.
TEST_F(SolveProgram, OutputThatCannotBeWrittenIsSaidAndExitsWithTwo) {
    const std::string encoded = Solve({"--encode", "4"}).out;
    const std::string code = encoded.substr(0, encoded.find('\n'));
    const std::string file = Write("stage4", StageFourFile());
    const struct {
        std::vector<std::string> arguments;
        std::string output, says;
    } cases[] = {
        {{"--decode", code}, ">/dev/full", "(ディスクに空きがありません)"},
        {{"--all-stages"}, ">/dev/full", "(ディスクに空きがありません)"},
        {{file}, ">/dev/full", "(ディスクに空きがありません)"},
        {{"--encode", "1", "2"}, ">&-", "(書き込み先が閉じられています)"},
        {{"--decode", code}, ">&-", "(書き込み先が閉じられています)"},
        {{"--help"}, ">/dev/full", "(ディスクに空きがありません)"},
        {{"--version"}, ">&-", "(書き込み先が閉じられています)"},
    };
    for (const auto& [arguments, output, says] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments) + " " + output);
        const Outcome run = SolveIn({}, arguments, output);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "tessary-solve: 標準出力に書き込めませんでした " + says + "。\n");
    }
    // Nothing for standard output, nothing lost.
    const std::string out = (dir_ / "decoded").string();
    const Outcome run = SolveIn({}, {"--decode", code, "--out", out}, ">&-");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(out), StageFourFile());
}

}  // namespace
}  // namespace tessary
