// Parsing the generator's options, writing its stages without replacing any file, reporting.
#include "generate_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "command_line.h"
#include "printable_text.h"
#include "daily_stage.h"
#include "problem_file.h"
#include "stage_code.h"
#include "stage_generator.h"
#include "system_error_text.h"

namespace tessary {
namespace {

// Runs the two modes of the command line that make stages. RunGenerateCommand parses the arguments
// into a GenerateRequest, prepares the output folder, picks a seed if none was given, and hands
// GenerateStages two callbacks: one writes and prints a kept stage, the other counts the boards
// drawn and, on a terminal, redraws a progress line. RunDailyCommand settles on a calendar day,
// finds its stage, and prints the code and a description. AsksToGenerate and AsksForDaily look
// over the raw arguments beforehand, so that the caller can pick the mode. The values returned by
// both commands are exit statuses.
constexpr int kAllWritten = 0;
constexpr int kFewerFound = 1;
constexpr int kBadInput = 2;
// The upper bound of --generate; the check and its error message both use it, so they stay in
// step.
constexpr int kMostStagesAsked = 1000;

// The defaults stand for options that are not given. seedGiven is kept beside the seed because 0
// and every other 64-bit value is a legal seed, so no value could mean "none".
struct GenerateRequest {
    int count = 0;
    GeneratorOptions options;
    bool seedGiven = false;
    std::string folder = ".";
};

// Messages quote arguments and paths as they were typed, so the whole text goes through
// PrintableText before it reaches the terminal.
void Complain(const std::string& message) {
    std::fprintf(stderr, "tessary-solve: %s\n", PrintableText(message).c_str());
}

// The names of a table of choices, as a usage line lists them: "patch, mirror, ...".
template <typename Names>
std::string ChoiceList(const Names& names) {
    std::string list;
    for (const auto& entry : names) {
        if (!list.empty()) list += ", ";
        list += entry.name;
    }
    return list;
}

// Checks one option and stores its value. A false return means the reason has already been
// printed, so callers just stop. A field is written only after its value has passed, and a
// repeated option overwrites the earlier one.
bool ApplyOption(std::string_view name, std::string_view value, GenerateRequest& request) {
    if (name == "--generate") {
        const auto count = ParseNumberIn<int>(value, 1, kMostStagesAsked);
        if (!count) {
            Complain("--generate には 1 から " + std::to_string(kMostStagesAsked) +
                     " の数を指定してください: " + std::string(value));
            return false;
        }
        request.count = *count;
    } else if (name == "--moves") {
        // "7-12" splits at the dash into 7 and 12. "9" has no dash: substr(0, npos) is then the
        // whole value and the upper end copies the lower, which asks for exactly 9 moves.
        const auto dash = value.find('-');
        const auto fewest = ParseNumberIn<int>(value.substr(0, dash), 1, 60);
        const auto most = dash == std::string_view::npos
                              ? fewest
                              : ParseNumberIn<int>(value.substr(dash + 1), 1, 60);
        if (!fewest || !most || *fewest > *most) {
            Complain("--moves には 7-12 のように 1 から 60 の手数の範囲を指定してください: " +
                     std::string(value));
            return false;
        }
        // Only the upper end is compared, so a range that starts too low but reaches
        // kLeastGeneratedMoves is accepted; one that lies wholly below it could never yield a
        // stage.
        if (*most < kLeastGeneratedMoves) {
            Complain("最少手数が " + std::to_string(kLeastGeneratedMoves - 1) +
                     " 手以下のステージは作れません (3 種類のコマを動かすので、少なくとも " +
                     std::to_string(kLeastGeneratedMoves) +
                     " 手かかります): " + std::string(value));
            return false;
        }
        request.options.fewestMoves = *fewest;
        request.options.mostMoves = *most;
    } else if (name == "--seed") {
        const auto seed = ParseNumberIn<std::uint64_t>(value, 0, UINT64_MAX);
        if (!seed) {
            Complain("--seed には 0 以上の整数を指定してください: " + std::string(value));
            return false;
        }
        request.options.seed = *seed;
        request.seedGiven = true;
    } else if (name == "--max-positions") {
        const auto positions = ParseNumberIn<std::uint64_t>(value, 1, 4'000'000'000);
        if (!positions) {
            Complain("--max-positions には 1 から 4000000000 の数を指定してください: " +
                     std::string(value));
            return false;
        }
        request.options.positionsPerCheck = *positions;
    } else if (name == "--out") {
        if (value.empty()) {
            Complain("--out には書き出すフォルダを指定してください");
            return false;
        }
        request.folder = std::string(value);
    } else if (name == "--motif") {
        // "any" is stored as an empty motif, which also undoes a --motif given earlier on the
        // line.
        if (value == "any") {
            request.options.motif.reset();
        } else if (const auto motif = MotifNamed(value)) {
            request.options.motif = *motif;
        } else {
            Complain("--motif には " + ChoiceList(kMotifNames) +
                     " か any を指定してください: " + std::string(value));
            return false;
        }
    } else if (name == "--idea") {
        const auto idea = IdeaNamed(value);
        if (!idea) {
            Complain("--idea には " + ChoiceList(kIdeaNames) +
                     " のどれかを指定してください: " + std::string(value));
            return false;
        }
        request.options.idea = *idea;
    } else if (name == "--stage" || name == "--limit" || name == "--all-stages") {
        // These options belong to the solving mode. Naming them here gives a clearer answer than
        // calling them unknown.
        Complain("--generate と一緒には使えないオプションです: " + std::string(name));
        return false;
    } else {
        Complain(UnknownOptionMessage(name));
        return false;
    }
    return true;
}

// Each option here takes exactly one value, after "=" or as the next argument: "--moves=7-12" and
// "--moves 7-12" give the same pair. The split is at the first "=", so "--out=a=b" means the
// folder "a=b".
bool ParseRequest(int argc, char** argv, GenerateRequest& request) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string_view name = argument, value;
        const auto equals = argument.find('=');
        if (equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else if (i + 1 < argc && argument.rfind("--", 0) == 0) {
            // The next argument is taken as the value whatever it looks like, and the loop skips
            // it.
            value = argv[++i];
        } else {
            // Two cases end up here: an option that is the last argument and has no value, and a
            // bare word, which would be a file to solve.
            Complain(argument.rfind("--", 0) == 0
                         ? std::string(argument) + " のあとに値を指定してください"
                         : "--generate と一緒にファイルは指定できません: " + std::string(argument));
            return false;
        }
        if (!ApplyOption(name, value, request)) return false;
    }
    return true;
}

}  // namespace

// Success is the empty optional; otherwise the text says why. Both failure paths after the open
// delete the file, which is right only because the open proved that this call created it.
std::optional<std::string> WriteNewFile(const std::string& path, const std::string& bytes) {
    // O_EXCL makes the test for an existing file and the creation one step. A separate check
    // beforehand would leave a gap in which another program could create the name.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0)
        return errno == EEXIST ? std::string("同じ名前のファイルがすでにあります")
                               : SystemErrorText(errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered. If 200 of 312 go through, the next round offers
        // the remaining 112 from offset 200.
        const ssize_t step = ::write(file, bytes.data() + written, bytes.size() - written);
        // A signal arrived before anything was written; nothing is lost by trying again.
        if (step < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, since repeating a write that makes no progress could loop
        // for ever.
        if (step <= 0) {
            // The text is made first because close and unlink may overwrite errno.
            const std::string why = SystemErrorText(errno);
            ::close(file);
            ::unlink(path.c_str());
            return why;
        }
        written += static_cast<std::size_t>(step);
    }
    // Some file systems report a failed write only at close, so the file is not counted as written
    // before this succeeds.
    if (::close(file) != 0) {
        const std::string why = SystemErrorText(errno);
        ::unlink(path.c_str());
        return why;
    }
    return std::nullopt;
}

namespace {

// Makes `folder` and any folder above it that is missing (0755, as mkdir -p), before a single
// stage is generated, so that a wrong name costs no generating; says what it made. False, with
// the reason already reported, when the stages could not be written there.
bool PrepareFolder(const std::string& folder) {
    std::string made;
    // The search starts at 1 so that the leading slash of an absolute path does not give an empty
    // first part. "out/a/b" yields "out", "out/a", and then, with end at npos, the whole path.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        // An existing name is accepted whatever it is; the stat after the loop decides whether the
        // last one is a folder.
        if (::mkdir(part.c_str(), 0755) == 0) {
            made = part;
        } else if (errno != EEXIST) {
            Complain(part + ": 書き出す先のフォルダを作れませんでした (" + SystemErrorText(errno) +
                     ")");
            return false;
        }
        if (end == std::string::npos) break;
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        Complain(folder + ": 書き出す先がフォルダではありません");
        return false;
    }
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        Complain(folder + ": 書き出す先のフォルダに書き込めません (" + SystemErrorText(errno) +
                 ")");
        return false;
    }
    if (!made.empty()) std::printf("フォルダ %s を作りました。\n", PrintableText(folder).c_str());
    return true;
}

// A missing greedyMoves is worded as getting stuck instead of as a number. snprintf bounds the
// line to the buffer, so an overlong one would be cut.
std::string Describe(const StageQuality& quality) {
    char line[256];
    const std::string greedy = quality.greedyMoves ? std::to_string(*quality.greedyMoves) + " 手"
                                                   : std::string("行き詰まる");
    std::snprintf(line, sizeof line,
                  "%d 手  目的地 %d  動くコマ %d 種  動かないコマ %d  近い順に送ると %s  "
                  "最短の解 %d 通り  難しさ %.1f",
                  quality.leastMoves, quality.goals, quality.kindsMoved, quality.decoys,
                  greedy.c_str(), quality.shortestSolutions, quality.difficulty);
    return line;
}

// The side table of a stage: its motif and its idea, by their names and in words.
std::string MotifAndIdea(const GeneratedStage& stage) {
    std::string words = "  形 " + std::string(MotifWordsOf(stage.motif)) + " (" +
                        std::string(MotifNameOf(stage.motif)) + ")";
    if (stage.idea)
        words += "  ねらい " + std::string(IdeaWordsOf(*stage.idea)) + " (" +
                 std::string(IdeaNameOf(*stage.idea)) + ")";
    return words;
}

}  // namespace

// rfind(prefix, 0) == 0 tests for a prefix: "--generate=5" matches and "--generated" does not. The
// scan ends at "--" because file names follow it.
bool AsksToGenerate(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;
        if (argument == "--generate" || argument.rfind("--generate=", 0) == 0) return true;
    }
    return false;
}

bool AsksForDaily(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;
        if (argument == "--daily" || argument.rfind("--daily=", 0) == 0) return true;
    }
    return false;
}

int RunDailyCommand(int argc, char** argv) {
    std::optional<std::string_view> date;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The date may follow "=", whose prefix is 8 characters long, or stand as a bare word. A
        // bare word is accepted only while no date is set, so a second one is refused.
        if (argument.rfind("--daily=", 0) == 0) {
            date = argument.substr(8);
        } else if (argument != "--daily" && !date && argument.rfind("--", 0) != 0) {
            date = argument;
        } else if (argument != "--daily") {
            Complain("--daily と一緒には使えない引数です: " + std::string(argument));
            return kBadInput;
        }
    }
    CalendarDay day = UtcDayOf(std::time(nullptr));
    if (date) {
        const auto parsed = ParseCalendarDay(*date);
        if (!parsed) {
            Complain("--daily には 2027-01-03 のように 1970 年からの日付を指定してください: " +
                     std::string(*date));
            return kBadInput;
        }
        day = *parsed;
    }
    const DailyStage daily = FindDailyStage(day);
    std::printf("%s\n", EncodeStageCode(daily.stage.board).c_str());
    std::printf("%s: %s%s\n", DailyStageName(day).c_str(), Describe(daily.stage.quality).c_str(),
                MotifAndIdea(daily.stage).c_str());
    return kAllWritten;
}

int RunGenerateCommand(int argc, char** argv) {
    GenerateRequest request;
    if (!ParseRequest(argc, argv, request)) return kBadInput;
    if (!PrepareFolder(request.folder)) return kBadInput;
    if (!request.seedGiven) {
        // A new set on every call, and the seed printed so that it can be made again.
        request.options.seed = static_cast<std::uint64_t>(std::time(nullptr));
        std::printf("種: %llu (--seed %llu で同じステージをもう一度作れます)\n",
                    static_cast<unsigned long long>(request.options.seed),
                    static_cast<unsigned long long>(request.options.seed));
    }
    // The progress line, on a terminal only: a file or a pipe gets the stage lines alone.
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    // The steady clock is used because setting the system time must not disturb the rate or the
    // redraw interval.
    const auto started = std::chrono::steady_clock::now();
    auto shown = started;
    bool lineShown = false;
    // Wipes the progress line before other output, which would otherwise run on from it on the
    // same terminal. It does nothing when no line is showing, so a redirected standard error gets
    // no escape codes.
    const auto clearLine = [&] {
        if (!lineShown) return;
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
        lineShown = false;
    };
    GeneratorProgress progress;
    // Set inside the callback and tested before the stage count below, so that a failed write is
    // not reported as a search that found too little.
    bool writeFailed = false;
    // The callbacks hold references to locals of this function, so they are valid only while it
    // runs. Seed 42 and number 3 give the file name "gen-42-3".
    progress.kept = [&](int number, const GeneratedStage& stage) {
        const std::string name =
            "gen-" + std::to_string(request.options.seed) + "-" + std::to_string(number);
        const std::string path = request.folder + "/" + name;
        clearLine();
        if (const auto why = WriteNewFile(path, FormatProblemFile(stage.board))) {
            Complain(path + ": 書き込めませんでした (" + *why + ")");
            writeFailed = true;
            return false;
        }
        std::printf("%s: %s%s\n", PrintableText(path).c_str(), Describe(stage.quality).c_str(),
                    MotifAndIdea(stage).c_str());
        // Output to a pipe or file is buffered in blocks; flushing lets a reader see each stage
        // once it is written.
        std::fflush(stdout);
        return true;
    };
    std::uint64_t drawnInAll = 0;
    if (showProgress) {
        progress.drawn = [&](int kept, std::uint64_t drawn) {
            // Recorded before the early return, so the total in the closing message is current
            // even when the line was not redrawn.
            drawnInAll = drawn;
            const auto now = std::chrono::steady_clock::now();
            // Allows at most four redraws a second. As `shown` begins at `started`, the first
            // comes after 250 ms, which also keeps the division by `seconds` below away from zero.
            if (now - shown < std::chrono::milliseconds(250)) return;
            shown = now;
            const double seconds = std::chrono::duration<double>(now - started).count();
            std::fprintf(stderr, "\rステージ %d / %d 個  試した盤面 %llu 個  (毎秒 %.0f 個)\x1b[K",
                         kept, request.count, static_cast<unsigned long long>(drawn),
                         static_cast<double>(drawn) / seconds);
            std::fflush(stderr);
            lineShown = true;
        };
    } else {
        progress.drawn = [&](int, std::uint64_t drawn) { drawnInAll = drawn; };
    }
    const std::vector<GeneratedStage> stages =
        GenerateStages(request.count, request.options, progress);
    clearLine();
    if (writeFailed) return kBadInput;
    if (static_cast<int>(stages.size()) < request.count) {
        std::printf(
            "盤面を %d 個試しても最少手数 %d〜%d 手のよいステージが見つからなかったので、"
            "打ち切りました (試した盤面は全部で %llu 個)。よいステージは %d 個のうち %zu 個しか"
            "見つかりませんでした。--moves の範囲を広げるか、別の --seed を試してください。\n",
            request.options.candidatesPerStage, request.options.fewestMoves,
            request.options.mostMoves, static_cast<unsigned long long>(drawnInAll), request.count,
            stages.size());
        return kFewerFound;
    }
    return kAllWritten;
}

}  // namespace tessary
