// tessary-solve: least moves and one move list for problem files, built-in stages and codes;
// stage codes in and out.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "code_text.h"
#include "command_line.h"
#include "game_state.h"
#include "generate_command.h"
#include "move_patterns.h"
#include "pieces.h"
#include "printable_text.h"
#include "problem_file.h"
#include "problem_file_reader.h"
#include "replay_code.h"
#include "solver.h"
#include "stage_catalogue.h"
#include "stage_check.h"
#include "stage_code.h"
#include "standard_streams.h"
#include "window_port.h"

namespace {

using namespace tessary;

// Solves boards from problem files, stage codes and built-in stages, and converts between boards,
// stage codes and replay codes. Run first offers the command line to the generating and daily
// modes; otherwise ParseArguments turns it into Options, a list of jobs with shared search limits.
// Apart from --decode, which is answered at once, each job goes to SolveFile, SolveStage,
// EncodeJob or CheckReplay, and Combine merges the statuses into one. The stage table and move
// patterns are built once before the first job. Answers go to standard output and errors to
// standard error, and main checks at the end that the output was really written.
constexpr std::string_view kProgram = "tessary-solve";

// Exit statuses; with several boards the most serious one wins, in this order.
constexpr int kSolved = 0;
constexpr int kNoSolution = 1;
constexpr int kBadInput = 2;
constexpr int kBudgetReached = 3;

// The exit statuses are not numbered by seriousness: kBadInput is 2 yet outranks kBudgetReached,
// which is 3. Comparing the raw numbers would therefore pick the wrong one.
int Severity(int status) {
    switch (status) {
        case kBadInput:
            return 3;
        case kBudgetReached:
            return 2;
        case kNoSolution:
            return 1;
        default:
            return 0;
    }
}

// Keeps the more serious status. Jobs ending in 1, 3, 0 and 2 take the overall status through 1,
// 3, 3 and 2.
void Combine(int& overall, int status) {
    if (Severity(status) > Severity(overall)) overall = status;
}

// The usage text around the two options that name the number of built-in stages.
constexpr std::string_view kHelpBeforeStages =
    R"(使い方: tessary-solve [オプション] ファイル|コード...
       tessary-solve [オプション] --stage N
       tessary-solve [オプション] --all-stages
       tessary-solve --encode ファイル|N...
       tessary-solve --replay ファイル|コード|N...
       tessary-solve --decode コード [--out ファイル]
       tessary-solve --generate N [--moves MIN-MAX] [--seed S] [--motif 形] [--idea ねらい]
       tessary-solve --daily [YYYY-MM-DD]

問題ファイル (エディタの出力) やステージのコード、組み込みのステージを解き、クリアできる
最少の手数と、その手数で解ける手順をひとつ表示します。問題ファイルとコードでは、ある目的地を
すべて使い切るとクリアです。組み込みのステージでは、そのステージの目的地の数と
制限手数 (MoveLimit) を使い、最少手数の横に制限手数を表示します。
目的地がひとつもない問題ファイルは、ゲームと同じく最初の 1 手でクリアになるものとして
答え、標準エラー出力に警告を出します。

オプション:
)";
constexpr std::string_view kHelpAfterStages =
    R"(  --limit N          N 手までの解だけを探す (指定しなければ手数に上限なし)
  --memory MB        探索が使うメモリの上限 (MB、既定 1024)
  --time S           探索にかける時間の上限 (秒、既定は上限なし)
  --max-positions N  探索で覚える局面の数の上限 (既定は上限なし、1 局面およそ 30〜70 バイト)
  --generate N       よいステージを新しく N 個作り、問題ファイル gen-S-1... に書く
                     (--moves 7-12: 最少手数の範囲 (60 手まで。3 手未満のステージはない)、
                     --seed S: 種、--out DIR: 書き出す先)
                     ひとつのステージに盤面を 20000 個試しても見つからなければ、そこで打ち切る
                     --motif 形: 盤面の形。patch (既定: ばらばらの床)、mirror (左右対称)、
                     point (点対称)、rooms (廊下でつながる部屋)、ring (額縁)、islands (島)、
                     bands (斜めの帯)、letter (文字の形)、stripes (平行な通路)、
                     field (穴の並ぶ広場)、any (patch 以外から盤面ごとに選ぶ)
                     --idea ねらい: any (既定)、greedy (近い順では行き詰まる)、
                     clear (先に道をあける)、few (最短の道は少ない)、
                     first (最初の一手が見えにくい)
  --daily [日付]     その日 (YYYY-MM-DD、既定は今日、UTC) の「今日のステージ」のコードを表示する
  --encode           解く代わりに、問題ファイル・ステージ番号 N・--stage N ごとに
                     ステージのコード (T2 で始まる短い英数字) を 1 行ずつ表示する
  --replay           解く代わりに、最少手数の手順を手順のコード (R1 で始まる) で表示する
  --decode コード    コードの盤面を問題ファイル (312 バイト) にして標準出力に書く
  --out ファイル     --decode の問題ファイルをこのファイルに書く (あるファイルは上書きしない)
  --help             この説明を表示して終了
  --version          版を表示して終了
  --                 これより後はすべてファイル名として扱う (コードとしては読まない)

ステージのコード:
  ある名前のファイルもフォルダもない引数は、コードとして読みます。コードは盤面だけを
  持ち、書き間違いや途中で切れたものは読まずに断ります。ブラウザ版でコードを遊ぶ
  リンク (…/index.html#T2…) も、そのコードとして読みます。

手順のコード:
  R1 で始まる引数は手順のコード (ステージとその手) として読み、その手を動かして、
  クリアするかどうかと手数を表示します。終了コードはクリアなら 0、でなければ 1 です。

手順の書き方:
  ステージ 4: 9 手 (制限 11 手)
     1. 赤いコマ (5,1) -> (4,1)  目的地に入って消える (残り 2)
     2. 緑のコマ (3,3) -> (4,2)
  座標は問題ファイルと同じ (列,行) で、左上が (0,0)、右下が (9,9) です。
  各手は、そのコマが最初のマスから次のマスへ跳ぶことを表します。目的地に入った
  コマは目的地とともに消え、「残り」はまだ使い切る必要のある目的地の数です。

終了コード:
  0  すべて解けた
  1  制限手数 (または --limit) 以内の解がない
  2  ファイルや引数、コードが正しくない、または結果を書き込めなかった
  3  探索の上限 (メモリ、時間、局面の数) に達して打ち切った
  複数を解いたときは 2、3、1、0 の順に重いものを返します。
)";

// The number of stages is inserted from kStageCount, so the help and the accepted range cannot
// drift apart.
std::string HelpText() {
    const std::string count = std::to_string(kStageCount);
    return std::string(kHelpBeforeStages) + "  --stage N          組み込みのステージ N (1〜" +
           count + ") を解く。何度でも指定できます\n  --all-stages       組み込みの " + count +
           " ステージをすべて解く\n" + std::string(kHelpAfterStages);
}

// One board to work on. A stage above 0 selects a built-in stage and leaves `file` unused; 0 means
// that `file` names the board.
struct Job {
    std::string file;  // empty for a built-in stage; a file name or a stage code
    int stage = 0;
    bool fileOnly = false;  // after "--": never read as a code
};

// What ParseArguments gathers for Run. The optionals tell an option that was not given from one
// given an empty or zero value. `limit` repeats search.moveLimit so that Report can print it.
struct Options {
    std::vector<Job> jobs;
    bool encode = false;
    bool replay = false;  // --replay: the replay code of the shortest solution, for each job
    std::optional<std::string> decode;  // the code of --decode
    std::optional<std::string> out;     // the file of --out
    std::optional<int> limit;
    SolveOptions search;  // the limits of every search, from --limit, --memory, --time...
};

// An argument is shown as the game shows a name: a control character in it would act on the
// terminal (clear it, move the cursor) instead of being seen.
void Error(std::string_view where, std::string_view message) {
    // A string_view need not end in a zero byte, so its length is passed as the precision, which
    // printf expects as an int.
    std::fprintf(stderr, "%.*s: %s: %.*s\n", static_cast<int>(kProgram.size()), kProgram.data(),
                 PrintableText(std::string(where)).c_str(), static_cast<int>(message.size()),
                 message.data());
}

// The whole line is filtered here, because usage messages quote the offending argument inside
// their text.
void UsageError(std::string_view message) {
    std::fprintf(stderr, "%s\n", PrintableText(UsageErrorLine(kProgram, message)).c_str());
}

constexpr std::uint64_t kMostMemoryMegabytes = 1'000'000;
constexpr int kMostSeconds = 1'000'000;

// Sets what --stage, --limit, --memory, --time or --max-positions (`name`) asks for; false on a
// usage error, already reported.
bool ApplyNumberOption(std::string_view name, std::string_view value, Options& options) {
    if (name == "--stage") {
        const auto stage = ParseNumberIn<int>(value, 1, kStageCount);
        if (!stage) {
            UsageError("--stage には 1 から " + std::to_string(kStageCount) +
                       " のステージ番号を指定してください: " + std::string(value));
            return false;
        }
        // Each --stage adds a job, so the option can be repeated and the stages are solved in the
        // order given.
        options.jobs.push_back({"", *stage});
    } else if (name == "--limit") {
        // A value that does not parse leaves `limit` empty, which is what the test below looks at.
        // 0 is allowed and differs from no limit.
        options.limit = ParseNumberIn<int>(value, 0, 10000);
        if (!options.limit) {
            UsageError("--limit には 0 から 10000 の手数を指定してください: " + std::string(value));
            return false;
        }
        options.search.moveLimit = options.limit;
    } else if (name == "--memory") {
        const auto megabytes = ParseNumberIn<std::uint64_t>(value, 1, kMostMemoryMegabytes);
        if (!megabytes) {
            UsageError("--memory には 1 から " + std::to_string(kMostMemoryMegabytes) +
                       " の MB 数を指定してください: " + std::string(value));
            return false;
        }
        // Shifting by 20 turns megabytes into bytes: 1024 becomes 1,073,741,824.
        options.search.memoryBytes = *megabytes << 20;
    } else if (name == "--time") {
        const auto seconds = ParseNumberIn<int>(value, 1, kMostSeconds);
        if (!seconds) {
            UsageError("--time には 1 から " + std::to_string(kMostSeconds) +
                       " の秒数を指定してください: " + std::string(value));
            return false;
        }
        options.search.timeLimit = std::chrono::seconds(*seconds);
    } else {
        // Only --max-positions is left for this branch, since ParseArguments lets no name through
        // but the five handled here.
        const auto positions = ParseNumberIn<std::uint64_t>(value, 1, std::uint64_t{4'000'000'000});
        if (!positions) {
            UsageError("--max-positions には 1 から 4000000000 の数を指定してください: " +
                       std::string(value));
            return false;
        }
        options.search.maxPositions = *positions;
    }
    return true;
}

// Returns false on a usage error, already reported.
bool ParseArguments(int argc, char** argv, Options& options, bool& stop) {
    // Set by "--" and never cleared: every later argument becomes a job marked fileOnly, even one
    // that begins with a dash.
    bool filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // An empty argument and a lone "-" also count as names, not options. Testing for empty
        // first keeps argument[0] within bounds.
        if (filesOnly || argument.empty() || argument[0] != '-' || argument == "-") {
            options.jobs.push_back({std::string(argument), 0, filesOnly});
            continue;
        }
        if (argument == "--") {
            filesOnly = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            WriteStandardOutput(HelpText());
            // `stop` tells the caller that the request is already answered. Later arguments are
            // not looked at, and the checks after the loop are skipped.
            stop = true;
            return true;
        }
        if (argument == "--version") {
            std::printf("%.*s %s\n", static_cast<int>(kProgram.size()), kProgram.data(),
                        TESSARY_VERSION);
            stop = true;
            return true;
        }
        if (argument == "--encode") {
            options.encode = true;
            continue;
        }
        if (argument == "--replay") {
            options.replay = true;
            continue;
        }
        if (argument == "--all-stages") {
            // Duplicates are kept: "--stage 3 --all-stages" solves stage 3 twice.
            for (int stage = 1; stage <= kStageCount; ++stage) options.jobs.push_back({"", stage});
            continue;
        }
        std::string_view name = argument, value;
        bool hasValue = false;
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        // These two take their value as text; the other names that pass the test below take a
        // number, checked in ApplyNumberOption.
        const bool takesText = name == "--decode" || name == "--out";
        if (name != "--stage" && name != "--limit" && name != "--max-positions" &&
            name != "--memory" && name != "--time" && !takesText) {
            // A file whose name begins with "-" (the editor's name box allows it) reads as an
            // option; say how to name it as a file.
            struct stat file {};
            // The whole argument is looked up, including anything after "=", because a file name
            // may contain that sign.
            if (::stat(std::string(argument).c_str(), &file) == 0) {
                UsageError(UnknownOptionMessage(argument) + " (ファイルなら -- のあとに書くか、./" +
                           std::string(argument) + " と書いてください)");
                return false;
            }
            UsageError(UnknownOptionMessage(argument));
            return false;
        }
        // Asks whether "=" was present, not whether the value is empty. "--out=" thus keeps its
        // empty value and does not swallow the next argument.
        if (!hasValue) {
            if (i + 1 >= argc) {
                UsageError(std::string(name) +
                           (name == "--decode" ? " のあとにコードを"
                            : name == "--out"  ? " のあとにファイル名を"
                                               : " のあとに数を") +
                           "指定してください");
                return false;
            }
            value = argv[++i];
        }
        if (name == "--decode") {
            options.decode = std::string(value);
        } else if (name == "--out") {
            options.out = std::string(value);
        } else if (!ApplyNumberOption(name, value, options)) {
            return false;
        }
    }
    // Combinations are checked only after the loop, so the order of the options does not matter.
    // --decode has to return here, because it has no jobs and would fail the check for an empty
    // list below.
    if (options.decode) {
        // A bare word beside --decode was stored as a job, so a second code is caught by this
        // test.
        if (!options.jobs.empty() || options.encode || options.replay) {
            UsageError("--decode にはコードをひとつだけ指定してください");
            return false;
        }
        return true;
    }
    if (options.out) {
        UsageError("--out は --decode と一緒に指定してください");
        return false;
    }
    if (options.encode && options.replay) {
        UsageError("--encode と --replay は一緒に指定できません");
        return false;
    }
    if (options.jobs.empty()) {
        UsageError(options.encode || options.replay
                       ? "コードにするファイルかステージ番号を指定してください"
                       : "解くファイルかコード、--stage N か --all-stages を指定してください");
        return false;
    }
    return true;
}

// Falls back to a general word when the cell code belongs to no known kind, so a move can still be
// printed.
std::string_view PieceName(CellCode piece) {
    const PieceKindInfo* kind = PieceKindOf(piece);
    return kind ? kind->name : "コマ";
}

// Prints the outcome for one board under `title` and returns its exit status.
int Report(const std::string& title, const SolveResult& result, int targetsLeft,
           std::optional<int> stageLimit, std::optional<int> searchLimit,
           const SolveOptions& search) {
    // The two limits differ. searchLimit has already bounded the search, while stageLimit is only
    // compared with the answer afterwards, so a solution beyond it can still be found and shown.
    std::string limits;
    if (stageLimit) limits += " (制限 " + std::to_string(*stageLimit) + " 手)";
    if (searchLimit) limits += " (--limit " + std::to_string(*searchLimit) + ")";

    if (result.outcome == SolveOutcome::Solved) {
        // Too long a solution is printed in full but counts as unsolved: 12 moves against a limit
        // of 11 add the note and return kNoSolution.
        const bool overLimit = stageLimit && result.moves > *stageLimit;
        std::printf("%s: %d 手%s%s\n", title.c_str(), result.moves, limits.c_str(),
                    overLimit ? "  制限手数を超えています" : "");
        int left = targetsLeft;
        int number = 0;
        for (const SolverMove& move : result.solution) {
            std::printf("  %2d. %.*s %s", ++number, static_cast<int>(PieceName(move.piece).size()),
                        PieceName(move.piece).data(), FormatMove(MoveOf(move)).c_str());
            // The decrement in the condition is complete before `left` is read as the result, so 3
            // prints as 2. A count that would fall below zero is shown as 0.
            if (move.usesUpTarget)
                std::printf("  目的地に入って消える (残り %d)", --left < 0 ? 0 : left);
            std::printf("\n");
        }
        return overLimit ? kNoSolution : kSolved;
    }
    if (result.outcome == SolveOutcome::NoSolution) {
        // Separates a board proved to have no solution of any length from one where only lengths
        // up to provedImpossibleUpTo were ruled out.
        if (result.unsolvable) {
            std::printf("%s: 何手かけても解けません%s\n", title.c_str(), limits.c_str());
        } else {
            std::printf("%s: %d 手以内の解はありません%s\n", title.c_str(),
                        result.provedImpossibleUpTo, limits.c_str());
        }
        return kNoSolution;
    }
    // Running out of the machine's memory is not a limit the user set, so it gets its own wording
    // and reports the positions stored.
    const bool machine = result.limitReached == SearchLimit::MachineMemory;
    if (machine) {
        std::printf("%s: 局面 %llu 個でメモリが足りなくなったので探索を打ち切りました%s。",
                    title.c_str(), static_cast<unsigned long long>(result.positionsStored),
                    limits.c_str());
    } else {
        std::printf("%s: %s に達したので探索を打ち切りました%s。", title.c_str(),
                    LimitInWords(result, search).c_str(), limits.c_str());
    }
    // 0 is a real result here; with a negative value nothing was ruled out and the sentence is
    // dropped.
    if (result.provedImpossibleUpTo >= 0)
        std::printf("%d 手以下の解がないことまでは確かめました。", result.provedImpossibleUpTo);
    // The line begun above is still open; every branch finishes it with advice that fits the
    // limit. The default speaks of --memory.
    switch (result.limitReached) {
        case SearchLimit::Positions:
            std::printf("--max-positions で上限を上げてください。\n");
            break;
        case SearchLimit::Time:
            std::printf("--time で上限を延ばしてください。\n");
            break;
        case SearchLimit::MachineMemory:
            std::printf("メモリの多い環境でもう一度試してください。\n");
            break;
        default:
            std::printf("--memory で上限を上げてください。\n");
            break;
    }
    return kBudgetReached;
}

// The board of a file, or of a stage code when nothing of that name exists; none after the
// reason is reported. An argument that is neither is reported as a missing file.
std::optional<BoardCells> BoardOf(const Job& job) {
    const std::string& name = job.file;
    struct stat info {};
    // Only a name that does not exist is tried as a code. When stat fails for another reason, such
    // as a forbidden folder, the reader below reports it. errno is tested straight after stat,
    // before another call can change it.
    if (!job.fileOnly && ::stat(name.c_str(), &info) != 0 && errno == ENOENT) {
        const auto decoded = DecodeStageCodeText(name);
        if (const auto* board = std::get_if<BoardCells>(&decoded)) return *board;
        const StageCodeError& error = std::get<StageCodeError>(decoded);
        // A damaged code is reported as a code. Text that does not look like one falls through to
        // the file reader, whose error then speaks of the file.
        if (error.kind != StageCodeError::Kind::NotACode) {
            Error(name, error.message);
            return std::nullopt;
        }
    }
    auto read = ReadProblemFileBytes(name);
    if (const auto* failure = std::get_if<ReadFailure>(&read)) {
        Error(name, failure->reason);
        return std::nullopt;
    }
    const auto parsed = ParseProblemFile(std::get<std::string>(read));
    if (const auto* error = std::get_if<ProblemFileError>(&parsed)) {
        Error(name, error->message);
        return std::nullopt;
    }
    return std::get<BoardCells>(parsed);
}

// A problem file carries no goal count or move limit of its own: every target on the board must be
// used up, and Report is given no stage limit.
int SolveFile(const Job& job, const Options& options) {
    const std::string& name = job.file;
    const std::optional<BoardCells> read = BoardOf(job);
    if (!read) return kBadInput;
    const BoardCells& board = *read;
    const int goals = CountTargets(board);
    // The game clears a board without goals by its first move, whatever the move. The answer
    // stands, but a stage maker has most likely forgotten to paint the goals.
    if (goals == 0)
        Error(name,
              "警告: 目的地がひとつもありません。目的地 (「1」のマス) を置き忘れていませんか。");
    const SolveResult result = SolveBoard(board, goals, options.search);
    return Report(PrintableText(name), result, goals, std::nullopt, options.limit, options.search);
}

// The goal count comes from the stage and not from counting targets on the board, since a stage
// may set its own number. The stage's move limit goes only to Report and does not bound the
// search.
int SolveStage(int stage, const Options& options) {
    const BuiltInStageBoard built = BuiltInStageBoardOf(stage);
    const SolveResult result = SolveBoard(built.board, built.targetsLeft, options.search);
    return Report("ステージ " + std::to_string(stage), result, built.targetsLeft, built.moveLimit,
                  options.limit, options.search);
}

// A whole number names a built-in stage unless a file of that name exists. `replay`: the
// replay code of the shortest solution instead of the stage code.
int EncodeJob(Job job, bool replay, const Options& options) {
    // Only a name made entirely of digits is taken as a stage number, so "12a" stays a file or
    // code. After "--", or when a file called "12" exists, the file wins.
    if (job.stage == 0 && !job.fileOnly && !job.file.empty() &&
        job.file.find_first_not_of("0123456789") == std::string::npos &&
        ::access(job.file.c_str(), F_OK) != 0) {
        const auto stage = ParseNumberIn<int>(job.file, 1, kStageCount);
        if (!stage) {
            Error(job.file,
                  "組み込みのステージの番号は 1 から " + std::to_string(kStageCount) + " です。");
            return kBadInput;
        }
        // `job` was passed by value, so this leaves the caller's list untouched.
        job.stage = *stage;
    }
    std::optional<BoardCells> board;
    if (job.stage > 0) {
        board = BuiltInStageBoardOf(job.stage).board;
    } else {
        board = BoardOf(job);
    }
    if (!board) return kBadInput;
    // A stage code needs only the board, so nothing is solved on this path.
    if (!replay) {
        std::printf("%s\n", EncodeStageCode(*board).c_str());
        return kSolved;
    }
    // Targets are counted from the board even for a built-in stage. CheckReplay counts them the
    // same way, so both sides agree on what clearing means.
    const int goals = CountTargets(*board);
    const SolveResult result = SolveBoard(*board, goals, options.search);
    // A solution without moves is refused as well, for there would be nothing to put in the code.
    if (result.outcome != SolveOutcome::Solved || result.solution.empty()) {
        const std::string title =
            job.stage > 0 ? "ステージ " + std::to_string(job.stage) : PrintableText(job.file);
        // Said on standard error: standard output holds only codes.
        const int status =
            result.outcome == SolveOutcome::BudgetReached ? kBudgetReached : kNoSolution;
        Error(title, status == kBudgetReached
                         ? "探索の上限に達したので、手順のコードを作れませんでした。"
                         : "クリアする手順がないので、手順のコードを作れません。");
        return status;
    }
    std::vector<BoardMove> moves;
    for (const SolverMove& move : result.solution) moves.push_back(MoveOf(move));
    std::printf("%s\n", EncodeReplayCode(*board, moves).value_or("").c_str());
    return kSolved;
}

// Plays the moves of a replay code by the rules and says whether they clear its stage, in how
// many moves beside the least count: 0 when they clear it, 1 when not, 2 for a damaged code.
int CheckReplay(const std::string& text, const Options& options) {
    const auto decoded = DecodeReplayCodeText(text);
    if (const auto* error = std::get_if<StageCodeError>(&decoded)) {
        Error(text, error->message);
        return kBadInput;
    }
    const Replay& replay = std::get<Replay>(decoded);
    // This gives the verdict; the loop further down plays the same moves again only to print them.
    const ReplayOutcome outcome = PlayReplay(replay);
    const int goals = CountTargets(replay.board);
    // --limit is lifted so that the least count can be found even when it lies beyond it. The
    // memory, time and position limits still hold, so the search may end without an answer.
    SolveOptions unlimited = options.search;
    unlimited.moveLimit = std::nullopt;
    const SolveResult least = SolveBoard(replay.board, goals, unlimited);
    std::string leastText;
    if (least.outcome == SolveOutcome::Solved) {
        leastText = "最少 " + std::to_string(least.moves) + " 手";
    } else if (least.outcome == SolveOutcome::NoSolution) {
        leastText = "このステージは解けません";
    } else {
        leastText = "最少手数は探索の上限までに確かめられませんでした";
    }
    if (outcome.clears) {
        std::printf("手順: %d 手でクリアします (%s)\n", outcome.moves, leastText.c_str());
    } else {
        std::printf("手順: %d 手ではクリアしません。目的地が %d 個残ります (%s)\n", outcome.moves,
                    outcome.targetsLeft, leastText.c_str());
    }
    // A working copy, changed move by move, so that each piece can be named from the square it
    // stands on at that moment.
    BoardCells position = replay.board;
    int left = goals;
    int number = 0;
    for (const BoardMove& move : replay.moves) {
        // The piece and the target have to be read before PlayReplayMove changes the position.
        const CellCode piece = position.at(move.fromColumn, move.fromRow);
        const bool usesUpTarget = position.at(move.toColumn, move.toRow) == Target;
        PlayReplayMove(position, move);
        std::printf("  %2d. %.*s %s", ++number, static_cast<int>(PieceName(piece).size()),
                    PieceName(piece).data(), FormatMove(move).c_str());
        if (usesUpTarget) std::printf("  目的地に入って消える (残り %d)", --left);
        std::printf("\n");
    }
    // The status rests on the replay alone; whether the solver found the least count does not
    // affect it.
    return outcome.clears ? kSolved : kNoSolution;
}

int DecodeCode(const std::string& code, const std::optional<std::string>& out) {
    const auto decoded = DecodeStageCodeText(code);
    if (const auto* error = std::get_if<StageCodeError>(&decoded)) {
        Error(code, error->message);
        return kBadInput;
    }
    const std::string file = FormatProblemFile(std::get<BoardCells>(decoded));
    if (!out) {
        // Writes the bytes exactly as formatted, with no newline added. A failure here is not
        // tested at once but by the check in main.
        std::fwrite(file.data(), 1, file.size(), stdout);
        return kSolved;
    }
    // An existing file is refused, not replaced, and that counts as bad input.
    if (const auto why = WriteNewFile(*out, file)) {
        Error(*out, "書き込めませんでした (" + *why + ")。");
        return kBadInput;
    }
    return kSolved;
}

int Run(int argc, char** argv) {
    // These modes have options of their own that ParseArguments would reject, so they must be
    // recognised before it runs. If both are asked for, generating comes first.
    if (AsksToGenerate(argc, argv)) return RunGenerateCommand(argc, argv);
    if (AsksForDaily(argc, argv)) return RunDailyCommand(argc, argv);
    Options options;
    bool stop = false;
    if (!ParseArguments(argc, argv, options, stop)) return kBadInput;
    if (stop) return kSolved;

    // Decoding solves nothing and returns before the tables are built.
    if (options.decode) return DecodeCode(*options.decode, options.out);

    // Both builds come before the first job, because the jobs below look up built-in stages and
    // run the solver.
    BuildStageTable();
    BuildMovePatterns();
    int overall = kSolved;
    for (const Job& job : options.jobs) {
        // With --encode or --replay every job is turned into a code, so an argument holding a
        // replay code is not played in that case. Otherwise it is played unless it came after "--"
        // or a file of that name exists.
        if (options.encode || options.replay) {
            Combine(overall, EncodeJob(job, options.replay, options));
        } else if (job.stage == 0 && !job.fileOnly && CarriesReplayCode(job.file) &&
                   ::access(job.file.c_str(), F_OK) != 0) {
            Combine(overall, CheckReplay(job.file, options));
        } else {
            Combine(overall,
                    job.stage > 0 ? SolveStage(job.stage, options) : SolveFile(job, options));
        }
        // Nobody reads what comes next: no use solving on.
        if (StandardOutputError() != 0) break;
    }
    return overall;
}

}  // namespace

int main(int argc, char** argv) {
    // Else the first file opened could take the number of a closed standard output.
    OpenClosedStandardStreams();
    // The status is held back until the output has been checked: buffered text may fail to be
    // written only after Run has returned, and kBadInput then replaces even a solved result.
    const int status = Run(argc, argv);
    // A result or a problem file that never reached its reader is lost: worse than any answer.
    if (!StandardOutputWritten(kProgram)) return kBadInput;
    return status;
}
