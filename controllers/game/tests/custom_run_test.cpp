// Custom runs: the game's arguments, problem files on disk turned into stages, and whole runs
// of them through the controller with the record file and the lock left alone.
#include "custom_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "board_cells.h"
#include "game_controller.h"
#include "play_rules.h"
#include "recorded_game.h"
#include "recording_view.h"
#include "scratch_folder.h"
#include "stage_catalogue.h"
#include "stage_code.h"
#include "stage_generator.h"
#include "synthetic_pictures.h"

namespace tessary {
namespace {

using testing::FilledBoard;
using testing::RecordingView;
using testing::ScratchFolder;

// A red piece four squares below a goal: the least count is 4.
BoardCells RedBelowGoal(int column) {
    return FilledBoard(Floor, {{column, 1, Target}, {column, 5, RedPiece}});
}

// A red piece walled in by holes: the goal can never be reached.
BoardCells WalledIn() { return FilledBoard(Hole, {{0, 0, Target}, {6, 5, RedPiece}}); }

BoardCells NoGoal() {
    BoardCells board = RedBelowGoal(5);
    board.at(5, 1) = Floor;
    return board;
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> paths;
    int slack;
    bool error;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, GiveThePathsInOrderAndTheSlack) {
    const ArgumentCase& c = GetParam();
    const GameArguments parsed = ParseGameArguments(c.arguments);
    EXPECT_EQ(parsed.error.has_value(), c.error) << parsed.error.value_or("");
    if (c.error) return;
    EXPECT_EQ(parsed.paths, c.paths);
    EXPECT_EQ(parsed.slack, c.slack);
}

TEST(BonusArgument, AsksForTheBonusStagesBesideThePaths) {
    EXPECT_FALSE(ParseGameArguments({"x"}).bonus);
    const GameArguments parsed = ParseGameArguments({"--slack=1", "--bonus", "x"});
    EXPECT_TRUE(parsed.bonus);
    EXPECT_EQ(parsed.paths, std::vector<std::string>{"x"});
    EXPECT_EQ(parsed.slack, 1);
    // The slack applies to the bonus stages as to any named file.
    EXPECT_FALSE(ParseGameArguments({"--slack", "1", "--bonus"}).error);
    EXPECT_TRUE(ParseGameArguments({"--slack", "1"}).error);
    // After "--" it is a file name like any other.
    EXPECT_EQ(ParseGameArguments({"--", "--bonus"}).paths, std::vector<std::string>{"--bonus"});
}

TEST(DailyArgument, AsksForTheDaysStagesBesideThePaths) {
    EXPECT_FALSE(ParseGameArguments({"x"}).daily);
    const GameArguments parsed = ParseGameArguments({"--daily", "--slack=0"});
    EXPECT_TRUE(parsed.daily);
    EXPECT_FALSE(parsed.error) << "the slack applies to the day's stages";
    EXPECT_TRUE(parsed.paths.empty());
    EXPECT_TRUE(ParseGameArguments({"--daily", "--least-moves", "3", "x"}).error);
    EXPECT_EQ(ParseGameArguments({"--", "--daily"}).paths, std::vector<std::string>{"--daily"});
}

// The days' stages follow what was named, today's first: each the generator's stage of its
// day, named by its date, and remembered when cleared as a bonus stage is.
TEST(DailyStages, AreTheGeneratorsStagesOfEachDayTodayFirst) {
    const ScratchFolder folder;
    const std::string mine = folder.Write("mine", FormatProblemFile(RedBelowGoal(5)));
    CustomRunChecks checks({mine}, 1);
    checks.AddDailyStages({2027, 3, 1}, 3, FindDailyStage);
    ASSERT_EQ(checks.Count(), 4);
    EXPECT_FALSE(checks.Check(0).stage->bonus);
    const char* days[] = {"2027-03-01", "2027-02-28", "2027-02-27"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(days[i]);
        const CheckedFile checked = checks.Check(i + 1);
        ASSERT_TRUE(checked.stage) << checked.message.value_or("");
        const CustomStage& stage = *checked.stage;
        EXPECT_EQ(stage.name, std::string("daily-") + days[i]);
        EXPECT_TRUE(stage.bonus);
        EXPECT_EQ(stage.board, FindDailyStage(*ParseCalendarDay(days[i])).stage.board);
        EXPECT_EQ(stage.moveLimit, stage.leastMoves + 1);
        EXPECT_NE(stage.hint.find("の「今日のステージ」です。"), std::string::npos) << stage.hint;
        EXPECT_TRUE(checks.Take(i + 1, checked).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    ::testing::Values(ArgumentCase{"None", {}, {}, 2, false},
                      ArgumentCase{"FilesInOrder", {"b", "a", "b"}, {"b", "a", "b"}, 2, false},
                      ArgumentCase{"SlackApart", {"--slack", "0", "x"}, {"x"}, 0, false},
                      ArgumentCase{"SlackJoined", {"x", "--slack=99"}, {"x"}, 99, false},
                      ArgumentCase{"DashAlone", {"-"}, {"-"}, 2, false},
                      ArgumentCase{
                          "AfterDoubleDash", {"--", "--slack", "-x"}, {"--slack", "-x"}, 2, false},
                      ArgumentCase{"SlackMissing", {"x", "--slack"}, {}, 2, true},
                      ArgumentCase{"SlackTooBig", {"--slack", "100", "x"}, {}, 2, true},
                      ArgumentCase{"SlackNegative", {"--slack=-1", "x"}, {}, 2, true},
                      ArgumentCase{"SlackNotANumber", {"--slack=2x", "x"}, {}, 2, true},
                      ArgumentCase{"UnknownOption", {"--stage", "3"}, {}, 2, true},
                      ArgumentCase{"SlackWithoutFiles", {"--slack", "3"}, {}, 2, true}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

std::vector<std::string> NamesOf(const CustomRun& run) {
    std::vector<std::string> names;
    for (const CustomStage& stage : run.stages) names.push_back(stage.name);
    return names;
}

TEST(CustomRunFiles, AStageTakesItsLimitsFromTheSolverAndNamesItsFile) {
    ScratchFolder folder;
    const std::string path = folder.Write("mystage", FormatProblemFile(RedBelowGoal(5)));
    for (const int slack : {0, 2, 7}) {
        const CustomRun run = BuildCustomRun({path}, slack);
        ASSERT_EQ(run.stages.size(), 1u);
        EXPECT_TRUE(run.messages.empty());
        const CustomStage& stage = run.stages[0];
        EXPECT_EQ(stage.name, "mystage");
        EXPECT_EQ(stage.board, RedBelowGoal(5));
        EXPECT_EQ(stage.targets, 1);
        EXPECT_EQ(stage.moveLimit, 4 + slack);
        EXPECT_EQ(stage.hint, "問題ファイル「mystage」のステージです。4 手でクリアできます。");
    }
}

// Each case names what it puts on disk; the paths given are relative to the scratch folder.
struct InputCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name and bytes
    std::vector<std::string> folders;
    std::vector<std::string> paths;
    std::vector<std::string> stages;
    // One fragment for each message, in order: the path it must start with and a word of why.
    std::vector<std::pair<std::string, std::string>> messages;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class Inputs : public ::testing::TestWithParam<InputCase> {};

TEST_P(Inputs, PlayTheRightStagesAndSayWhatWasLeftOut) {
    const InputCase& c = GetParam();
    ScratchFolder folder;
    for (const auto& [name, bytes] : c.files) folder.Write(name, bytes);
    for (const std::string& name : c.folders) folder.MakeFolder(name);
    std::vector<std::string> paths;
    for (const std::string& path : c.paths) paths.push_back(folder.Path(path));

    const CustomRun run = BuildCustomRun(paths, kDefaultSlack);
    EXPECT_EQ(NamesOf(run), c.stages);
    ASSERT_EQ(run.messages.size(), c.messages.size()) << ::testing::PrintToString(run.messages);
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
        EXPECT_EQ(run.messages[i].rfind(folder.Path(c.messages[i].first) + ": ", 0), 0u)
            << run.messages[i];
        EXPECT_NE(run.messages[i].find(c.messages[i].second), std::string::npos) << run.messages[i];
    }
}

const std::string kGood = FormatProblemFile(RedBelowGoal(5));
const std::string kOtherGood = FormatProblemFile(RedBelowGoal(2));
// Row 3 cut short: the reader's own message names the line.
const std::string kBroken = kGood.substr(0, 93) + "\t\tBmapData( 3,0)=\"00\"\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, Inputs,
    ::testing::Values(
        InputCase{"MissingFile", {}, {}, {"nothere"}, {}, {{"nothere", "見つかりません"}}},
        InputCase{"BrokenFile", {{"broken", kBroken}}, {}, {"broken"}, {}, {{"broken", "4 行目"}}},
        InputCase{"EmptyFile", {{"empty", ""}}, {}, {"empty"}, {}, {{"empty", "空"}}},
        InputCase{"UnsolvableStage",
                  {{"walled", FormatProblemFile(WalledIn())}},
                  {},
                  {"walled"},
                  {},
                  {{"walled", "クリアできません"}}},
        InputCase{"StageWithoutGoal",
                  {{"nogoal", FormatProblemFile(NoGoal())}},
                  {},
                  {"nogoal"},
                  {},
                  {{"nogoal", "目的地がひとつもない"}}},
        InputCase{"FolderWithoutProblemFiles",
                  {{"notes/readme.txt", "hello\n"}},
                  {},
                  {"notes"},
                  {},
                  {{"notes/readme.txt", "問題ファイルではない"}, {"notes", "ひとつもありません"}}},
        InputCase{"EmptyFolder", {}, {"empty"}, {"empty"}, {}, {{"empty", "ひとつもありません"}}},
        InputCase{"FolderInNameOrder",
                  {{"set/b", kOtherGood},
                   {"set/a", kGood},
                   {"set/.hidden", "x"},
                   {"set/c.txt", "notes"},
                   {"set/sub/d", kGood},
                   {"set/tessary.yen", " 1234 \r\n 5 \r\n"}},
                  {},
                  {"set"},
                  {"a", "b"},
                  // The subfolder and the record file of a play folder go without a word.
                  {{"set/c.txt", "飛ばしました"}}},
        InputCase{"FolderOfOnlySubfoldersAndTheRecord",
                  {{"play/tessary.yen", " 1234 \r\n 5 \r\n"}, {"play/sub/d", kGood}},
                  {},
                  {"play"},
                  {},
                  {{"play", "ひとつもありません"}}},
        InputCase{
            "MixInTheOrderGiven",
            {{"one", kGood},
             {"two", kBroken},
             {"three", kOtherGood},
             {"four", FormatProblemFile(WalledIn())}},
            {},
            {"three", "missing", "two", "one", "four", "three"},
            {"three", "one", "three"},
            {{"missing", "見つかりません"}, {"two", "4 行目"}, {"four", "クリアできません"}}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

TEST(CustomRunFiles, TheEditorsProvedCountIsTakenForItsOneFileWithoutSolvingAgain) {
    ScratchFolder folder;
    const std::string path = folder.Write("mine", kGood);
    // A budget of one position decides nothing: only the count given can make it playable.
    const SolveOptions noSearch{std::nullopt, 1};
    CustomRunChecks checks({path}, 2, 9);
    ASSERT_EQ(checks.Count(), 1);
    const CheckedFile checked = checks.Check(0, noSearch);
    ASSERT_TRUE(checked.stage);
    EXPECT_EQ(checked.stage->moveLimit, 11);
    EXPECT_EQ(checked.stage->targets, 1);
    EXPECT_EQ(checked.stage->hint, CustomStageHint("mine", 9));

    // It still reads the file: what it cannot read it refuses, count or no count.
    const std::string broken = folder.Write("broken", kBroken);
    EXPECT_FALSE(CustomRunChecks({broken}, 2, 9).Check(0, noSearch).stage);
    // A count means nothing for a folder or for several files: those are solved.
    EXPECT_FALSE(CustomRunChecks({path, path}, 2, 9).Check(0, noSearch).stage);
    EXPECT_FALSE(CustomRunChecks({folder.Path("")}, 2, 9).Check(0, noSearch).stage);

    const GameArguments parsed = ParseGameArguments({"--least-moves", "7", "--", "-x"});
    EXPECT_FALSE(parsed.error);
    EXPECT_EQ(parsed.leastMoves, 7);
    EXPECT_EQ(parsed.paths, std::vector<std::string>{"-x"});
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--least-moves", "0", "x"},
          {"--least-moves", "x", "y"},
          {"--least-moves", "3"},
          {"--least-moves", "3", "x", "y"},
          {"--least-moves", "3", "--bonus", "x"}})
        EXPECT_TRUE(ParseGameArguments(wrong).error) << ::testing::PrintToString(wrong);
}

TEST(CustomRunFiles, ASpecialFileIsRefusedWithoutWaitingForIt) {
    ScratchFolder folder;
    const std::string pipe = folder.Path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const CustomRun run = BuildCustomRun({pipe}, kDefaultSlack);
    EXPECT_TRUE(run.stages.empty());
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("普通のファイルではありません"), std::string::npos);
}

TEST(CustomRunFiles, ABoardTheSolverCannotDecideIsLeftOut) {
    ScratchFolder folder;
    const std::string path = folder.Write("hard", kGood);
    const CustomRun run = BuildCustomRun({path}, kDefaultSlack, SolveOptions{std::nullopt, 1});
    EXPECT_TRUE(run.stages.empty());
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("決められませんでした"), std::string::npos);
}

TEST(CustomRunFiles, ControlCharactersInANameAreShownAsQuestionMarks) {
    ScratchFolder folder;
    const std::string path = folder.Write("a\tb\x1b", kGood);
    const CustomRun run = BuildCustomRun({path}, kDefaultSlack);
    ASSERT_EQ(run.stages.size(), 1u);
    EXPECT_EQ(run.stages[0].name, "a?b?");
}

// A code is a stage beside files: named by the code, shortened, in the caption and whole in the
// hint; a bad one is left out saying why; what is neither code nor file is a missing file, and a
// file whose name looks like a code is a file.
TEST(CustomRunCodes, AreStagesBesideFilesAndAFileOfTheSameNameIsAFile) {
    ScratchFolder folder;
    const std::string code = EncodeStageCode(RedBelowGoal(5));
    ASSERT_GT(code.size(), 12u);
    std::string damaged = code;
    damaged[4] = damaged[4] == 'A' ? 'B' : 'A';
    const std::string file = folder.Write("mystage", kOtherGood);
    const CustomRun run = BuildCustomRun(
        {code, file, damaged, "T9" + code.substr(2), EncodeStageCode(WalledIn()), folder.Path("x")},
        kDefaultSlack);
    ASSERT_EQ(run.stages.size(), 2u);
    const CustomStage& stage = run.stages[0];
    EXPECT_EQ(stage.name, code.substr(0, 10) + "…");
    EXPECT_EQ(stage.board, RedBelowGoal(5));
    EXPECT_EQ(stage.moveLimit, 4 + kDefaultSlack);
    EXPECT_EQ(stage.hint, "コード「" + code + "」のステージです。4 手でクリアできます。");
    EXPECT_EQ(run.stages[1].name, "mystage");
    ASSERT_EQ(run.messages.size(), 4u) << ::testing::PrintToString(run.messages);
    EXPECT_NE(run.messages[0].find(damaged + ": コードが壊れています"), std::string::npos);
    EXPECT_NE(run.messages[1].find("新しい形式"), std::string::npos);
    EXPECT_NE(run.messages[2].find("クリアできません"), std::string::npos);
    EXPECT_NE(run.messages[3].find("見つかりません"), std::string::npos);

    folder.Write(code, kOtherGood);
    const CustomRun named = BuildCustomRun({folder.Path(code)}, kDefaultSlack);
    ASSERT_EQ(named.stages.size(), 1u);
    EXPECT_EQ(named.stages[0].board, RedBelowGoal(2));
    EXPECT_EQ(ShortStageCode("T2abcdefghij"), "T2abcdefghij");

    // A code too long for the help panel is shortened there too: a goal beside a red piece in
    // a field of holes, floors and pieces at random, which the shaped model cannot shrink.
    BoardCells dense;
    StageRandom random(5);
    constexpr CellCode kinds[] = {Hole, Floor, GreenPiece, YellowPiece, StarPiece, PurplePiece};
    for (CellCode& cell : dense.cells) cell = kinds[random.Below(6)];
    dense.at(0, 0) = Target;
    dense.at(1, 0) = RedPiece;
    const std::string longCode = EncodeStageCode(dense);
    ASSERT_GT(longCode.size(), 40u);
    const auto fromCode = CustomStageOfCode(longCode, kDefaultSlack);
    ASSERT_TRUE(std::holds_alternative<CustomStage>(fromCode)) << std::get<std::string>(fromCode);
    EXPECT_EQ(
        std::get<CustomStage>(fromCode).hint.rfind("コード「" + longCode.substr(0, 38) + "…」", 0),
        0u);
}

// A link to the page that plays a code, and the two lines the page copies, are that code, as an
// argument and as a paste; a link without a code is refused as a bad code, never a missing file.
TEST(CustomRunCodes, ALinkAndThePagesTwoLinesAreTheirCode) {
    const std::string code = EncodeStageCode(RedBelowGoal(5));
    const std::string link = "https://games.example.org/tessary/index.html#" + code;
    for (const std::string& text : {link, "#" + code, code + "\n" + link}) {
        SCOPED_TRACE(text);
        const CustomRun run = BuildCustomRun({text}, kDefaultSlack);
        ASSERT_EQ(run.stages.size(), 1u) << ::testing::PrintToString(run.messages);
        EXPECT_EQ(run.stages[0].board, RedBelowGoal(5));
        EXPECT_EQ(run.stages[0].name, code.substr(0, 10) + "…");
        const auto pasted = CustomStageOfCode(text, kDefaultSlack);
        ASSERT_TRUE(std::holds_alternative<CustomStage>(pasted)) << std::get<std::string>(pasted);
        EXPECT_EQ(std::get<CustomStage>(pasted).board, RedBelowGoal(5));
    }
    const CustomRun run =
        BuildCustomRun({link.substr(0, link.find('#') + 1) + "bonus"}, kDefaultSlack);
    EXPECT_TRUE(run.stages.empty());
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("ステージのコードではありません"), std::string::npos)
        << run.messages[0];
}

// A run of two custom stages through the controller, as the window drives it.
class CustomGame : public ::testing::Test, protected testing::RecordedGame {
protected:
    CustomGame() {
        std::vector<CustomStage> stages(2);
        stages[0] = {"first", RedBelowGoal(5), 6, 1, CustomStageHint("first", 4)};
        stages[1] = {"second", RedBelowGoal(2), 5, 1, CustomStageHint("second", 4)};
        game.UseStages(std::make_unique<CustomStages>(std::move(stages)));
        view.files["tessary.yen"] = " 1234 \r\n 5 \r\n";
        // The built-in game is running: a custom run must open all the same.
        view.instanceFree = false;
    }
    void ClearColumn(int column) {
        for (int row = 15; row > 11; --row) {
            game.BoardPress(kLeftButton, (column - 10) * 40 + 20, (row - 10) * 40 + 20);
            game.BoardPress(kLeftButton, (column - 10) * 40 + 20, (row - 11) * 40 + 20);
        }
    }
    void Tick(int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(view.timerEnabled);
            game.EffectTick();
        }
    }
};

TEST_F(CustomGame, PlaysEveryStageToTheScoreBoxWithoutTheRecordOrTheLock) {
    ASSERT_TRUE(game.OpenGame());
    EXPECT_TRUE(view.reads.empty());
    EXPECT_TRUE(view.messages.empty()) << "no first-start notice without a record";
    EXPECT_EQ(view.caption, "Tessary");

    game.StartRun();
    EXPECT_EQ(view.caption, "Tessary  - stage 1 / 0 point - first");
    EXPECT_EQ(game.state().MoveLimit, 6);
    EXPECT_EQ(game.state().TargetsLeft, 1);
    EXPECT_EQ(game.state().PlayGrid.at(15, 15), RedPiece);
    EXPECT_EQ(game.state().PlayGrid.at(15, 11), Target);
    EXPECT_EQ(game.state().PlayGrid.at(9, 9), Hole);
    game.ExplainCell(-1, -1);
    // The first stage of a run that may take moves back says so.
    EXPECT_EQ(view.helpText,
              "問題ファイル「first」のステージです。4 手でクリアできます。H でヒント、S で解き方、"
              "Ctrl+Z で一手戻ります。");

    ClearColumn(15);
    EXPECT_EQ(game.state().Score, 2);
    Tick(8);
    EXPECT_EQ(view.caption, "Tessary  - stage 2 / 2 point - second");
    EXPECT_EQ(game.state().MoveLimit, 5);
    EXPECT_EQ(game.state().PlayGrid.at(12, 15), RedPiece);
    EXPECT_EQ(game.state().PlayGrid.at(15, 15), Floor) << "nothing of the first stage is left";

    ClearColumn(12);
    Tick(8);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].title, "あなたのスコアは 3 でした。");
    EXPECT_EQ(view.messages[0].text,
              "選んだステージはここまでです。\r\nできあがったステージは、ぜひ投稿してください！");
    EXPECT_EQ(view.messages[0].caption, "Tessary  - stage 3 / 3 point -");
    Tick(1);
    EXPECT_EQ(game.state().EffectState, kEffectIdle);
    EXPECT_EQ(view.helpText.find("Hiscore"), std::string::npos);
    EXPECT_TRUE(view.enabled(MenuItem::Start));

    game.CloseGame();
    EXPECT_TRUE(view.writes.empty());
    EXPECT_EQ(view.files["tessary.yen"], " 1234 \r\n 5 \r\n");
}

TEST_F(CustomGame, ContinueNamesTheStageItGoesBackTo) {
    ASSERT_TRUE(game.OpenGame());
    game.state().StageNo = 2;
    game.ContinueRun();
    EXPECT_EQ(view.caption, "Tessary  - continued - second");
    EXPECT_EQ(game.state().PlayGrid.at(12, 15), RedPiece);
}

// Files still being checked while the run is played: the first stage plays as soon as it is
// there, the advance past the last one checked waits, and the run ends once no more will come.
TEST_F(CustomGame, StagesThatArriveWhileTheRunIsPlayedAreWaitedFor) {
    auto stages = std::make_unique<CustomStages>(std::vector<CustomStage>{}, true);
    CustomStages& growing = *stages;
    game.UseStages(std::move(stages));
    ASSERT_TRUE(game.OpenGame());
    EXPECT_FALSE(view.enabled(MenuItem::Start)) << "nothing to start yet";
    EXPECT_TRUE(view.waitingShown);

    growing.Add({"first", RedBelowGoal(5), 6, 1, CustomStageHint("first", 4)});
    game.StagesAdded();
    EXPECT_TRUE(view.enabled(MenuItem::Start));
    EXPECT_FALSE(view.waitingShown);
    game.StartRun();
    ClearColumn(15);
    Tick(8);
    EXPECT_TRUE(view.waitingShown);
    EXPECT_TRUE(game.WaitingForStages());
    EXPECT_EQ(game.state().InputMode, kInputLocked);
    EXPECT_FALSE(view.enabled(MenuItem::GiveUp));
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_TRUE(view.messages.empty());

    // The hint of the first stage stays valid while others are added behind it.
    for (int i = 0; i < 40; ++i)
        growing.Add({"second", RedBelowGoal(2), 5, 1, CustomStageHint("second", 4)});
    game.StagesAdded();
    EXPECT_FALSE(view.waitingShown);
    EXPECT_EQ(view.caption, "Tessary  - stage 2 / 2 point - second");
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece);
    EXPECT_EQ(game.state().PlayGrid.at(12, 15), RedPiece);
    EXPECT_TRUE(view.enabled(MenuItem::GiveUp));
    EXPECT_EQ(CustomStages(std::vector<CustomStage>{}).StageName(1), "");
    EXPECT_EQ(game.stages().StageName(1), "first");

    // Checking stops (all checked, or cancelled): the run ends where the checked stages end.
    growing.NoMoreToCome();
    game.state().StageNo = 41;
    ClearColumn(12);
    Tick(8);
    EXPECT_FALSE(view.waitingShown);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text,
              "選んだステージはここまでです。\r\nできあがったステージは、ぜひ投稿してください！");
}

TEST_F(CustomGame, NothingCheckedAndNoMoreToComeOffersNoStart) {
    auto stages = std::make_unique<CustomStages>(std::vector<CustomStage>{}, true);
    CustomStages& growing = *stages;
    game.UseStages(std::move(stages));
    ASSERT_TRUE(game.OpenGame());
    growing.NoMoreToCome();
    game.StagesAdded();
    EXPECT_FALSE(view.waitingShown);
    EXPECT_FALSE(view.enabled(MenuItem::Start));
}

// The pasted stage is proved aside, as a window runs the solver off its thread; the run takes it
// only if the board still may when the proof comes back, and never after a cancel.
TEST_F(CustomGame, APastedCodeIsCheckedAsideAndTakenOnlyWhileTheBoardMayTakeIt) {
    ASSERT_TRUE(game.OpenGame());
    game.StartRun();
    view.holdRuns = true;
    const std::string code = EncodeStageCode(RedBelowGoal(8));
    game.PasteStageCode(code);
    ASSERT_EQ(view.runs, std::vector<std::string>{"貼り付けたコードのステージ"});
    EXPECT_EQ(view.caption, "Tessary  - stage 1 / 0 point - first") << "nothing before the proof";
    view.FinishRuns(true);
    EXPECT_EQ(view.caption, "Tessary  - stage 2 / 0 point - " + code.substr(0, 10) + "…");

    game.PasteStageCode(code);
    view.FinishRuns(false);
    EXPECT_EQ(game.state().StageNo, 2) << "a cancelled check plays nothing";

    game.PasteStageCode(code);
    game.GiveUp();  // the mosaic starts while the proof runs
    view.FinishRuns(true);
    EXPECT_EQ(game.state().StageNo, 2);
    EXPECT_TRUE(view.messages.empty());
}

// A pasted code joins the run after the stage on the board and is played at once; the stage
// after it is still the one that came next before.
TEST_F(CustomGame, APastedCodeIsPlayedAtOnceAndTheRunGoesOnAfterIt) {
    ASSERT_TRUE(game.OpenGame());
    game.StartRun();
    const std::string code = EncodeStageCode(RedBelowGoal(8));
    game.PasteStageCode("  " + code + "\n");
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.caption, "Tessary  - stage 2 / 0 point - " + code.substr(0, 10) + "…");
    EXPECT_EQ(game.state().PlayGrid.at(18, 15), RedPiece);
    EXPECT_EQ(game.state().PlayGrid.at(15, 15), Floor);
    EXPECT_EQ(game.state().MoveLimit, 6);
    EXPECT_EQ(game.state().MovesUsed, 0);
    game.ExplainCell(-1, -1);
    EXPECT_EQ(view.helpText, "コード「" + code + "」のステージです。4 手でクリアできます。");

    ClearColumn(18);
    Tick(8);
    EXPECT_EQ(view.caption, "Tessary  - stage 3 / 2 point - second");
    EXPECT_EQ(game.state().PlayGrid.at(12, 15), RedPiece);

    // After an advance, too: the pause is over once the next stage is on the board.
    game.PasteStageCode(code);
    EXPECT_EQ(view.caption, "Tessary  - stage 4 / 2 point - " + code.substr(0, 10) + "…");
    EXPECT_EQ(game.state().PlayGrid.at(18, 15), RedPiece);
}

TEST_F(CustomGame, APasteBeforeTheRunStartsItWithThePastedStage) {
    ASSERT_TRUE(game.OpenGame());
    game.PasteStageCode(EncodeStageCode(RedBelowGoal(8)));
    EXPECT_EQ(game.state().StageNo, 1);
    EXPECT_EQ(game.state().PlayGrid.at(18, 15), RedPiece);
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece);
    EXPECT_FALSE(view.enabled(MenuItem::Start));
    EXPECT_TRUE(view.enabled(MenuItem::GiveUp));
    EXPECT_EQ(game.stages().StageCount(), 3);
}

// While files are still being checked, a pasted stage ends either wait: for a first stage, and
// at the advance to a stage not checked yet, where it is that stage.
TEST_F(CustomGame, APasteEndsTheWaitForStagesStillBeingChecked) {
    auto stages = std::make_unique<CustomStages>(std::vector<CustomStage>{}, true);
    CustomStages& growing = *stages;
    game.UseStages(std::move(stages));
    ASSERT_TRUE(game.OpenGame());
    ASSERT_TRUE(view.waitingShown);
    game.PasteStageCode(EncodeStageCode(RedBelowGoal(5)));
    EXPECT_FALSE(view.waitingShown);
    EXPECT_FALSE(game.WaitingForStages());
    EXPECT_EQ(game.state().StageNo, 1);
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece);
    EXPECT_EQ(game.state().PlayGrid.at(15, 15), RedPiece);

    ClearColumn(15);
    Tick(8);
    ASSERT_TRUE(game.WaitingForStages());
    const std::string code = EncodeStageCode(RedBelowGoal(8));
    game.PasteStageCode(code);
    EXPECT_FALSE(game.WaitingForStages());
    EXPECT_FALSE(view.waitingShown);
    EXPECT_EQ(view.caption, "Tessary  - stage 2 / 2 point - " + code.substr(0, 10) + "…");
    EXPECT_EQ(game.state().PlayGrid.at(18, 15), RedPiece);
    EXPECT_EQ(game.state().InputMode, kInputChoosePiece);
    EXPECT_TRUE(view.enabled(MenuItem::GiveUp));

    // A file checked later comes after it.
    growing.Add({"second", RedBelowGoal(2), 5, 1, CustomStageHint("second", 4)});
    game.StagesAdded();
    EXPECT_EQ(game.stages().StageName(3), "second");
}

// A bad code or a stage the solver cannot clear: a warning, and the stage on the board stays.
TEST_F(CustomGame, APasteThatCannotBePlayedIsAWarningAndChangesNothing) {
    ASSERT_TRUE(game.OpenGame());
    game.StartRun();
    game.BoardPress(kLeftButton, 5 * 40 + 20, 5 * 40 + 20);
    const GameState before = game.state();
    std::string damaged = EncodeStageCode(RedBelowGoal(8));
    damaged[3] = damaged[3] == 'A' ? 'B' : 'A';
    for (const std::string& text :
         {damaged, std::string("hello"), EncodeStageCode(WalledIn()), std::string()}) {
        SCOPED_TRACE(text);
        view.messages.clear();
        game.PasteStageCode(text);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(view.messages[0].text.rfind("貼り付けたコードのステージは遊べません。\r\n", 0),
                  0u);
        EXPECT_EQ(game.state().PlayGrid, before.PlayGrid);
        EXPECT_EQ(game.state().InputMode, before.InputMode);
        EXPECT_EQ(game.stages().StageCount(), 2);
    }
}

// The built-in run takes no pasted stage at all: nothing is shown and nothing changes.
TEST(BuiltInGame, IgnoresAPastedCode) {
    testing::RecordedGame recorded;
    ASSERT_TRUE(recorded.game.OpenGame());
    recorded.view.messages.clear();
    recorded.game.StartRun();
    const GameState before = recorded.game.state();
    const std::string caption = recorded.view.caption;
    recorded.game.PasteStageCode(EncodeStageCode(RedBelowGoal(8)));
    recorded.game.PasteStageCode("hello");
    EXPECT_TRUE(recorded.view.messages.empty());
    EXPECT_EQ(recorded.game.state().PlayGrid, before.PlayGrid);
    EXPECT_EQ(recorded.view.caption, caption);
    EXPECT_EQ(recorded.game.stages().StageCount(), kStageCount);
}

}  // namespace
}  // namespace tessary
