// Turning the game's arguments into the stages of a custom run, with a message for each one
// that cannot be played.
#include "custom_run.h"

#include <algorithm>
#include <filesystem>
#include <variant>

#include "bonus_set.h"
#include "code_text.h"
#include "command_line.h"
#include "printable_text.h"
#include "problem_file_reader.h"
#include "record_file.h"
#include "replay_code.h"
#include "stage_check.h"
#include "stage_code.h"

namespace tessary {
namespace {

// Whole as far as the help panel has room for it beside the rest: every shipped stage's code.
std::string CodeStageHint(const std::string& code, int leastMoves) {
    // Counted in bytes: a code of 40 is shown whole, one of 41 as its first 38 and the ellipsis.
    constexpr std::size_t kWhole = 40, kKept = 38;
    const std::string shown = code.size() <= kWhole ? code : code.substr(0, kKept) + "…";
    return "コード「" + shown + "」のステージです。" + std::to_string(leastMoves) +
           " 手でクリアできます。";
}

// `name` is printable already; a code stage's hint gives the code.
CustomStage StageOf(const BoardCells& board, const StageCheck& check, const std::string& name,
                    int slack, bool fromCode) {
    CustomStage stage;
    stage.name = name;
    stage.board = board;
    // The sum is made as int and capped before the cast, since a value above 32767 does not fit
    // the 16-bit field. With 12 least moves and a slack of 5 the limit is 17.
    stage.moveLimit = static_cast<std::int16_t>(std::min(check.leastMoves + slack, 32767));
    stage.targets = static_cast<std::int16_t>(check.targets);
    stage.leastMoves = static_cast<std::int16_t>(std::min(check.leastMoves, 32767));
    stage.hint = fromCode ? CodeStageHint(EncodeStageCode(board), check.leastMoves)
                          : CustomStageHint(name, check.leastMoves);
    return stage;
}

// A replay's moves go with its stage, whose limit lets all of them be played.
void WithReplay(CustomStage& stage, std::vector<BoardMove> moves) {
    const auto count = static_cast<std::int16_t>(std::min<std::size_t>(moves.size(), 32767));
    // Raises the limit but does not lower it: a limit of 12 with a replay of 20 moves becomes 20,
    // and an empty replay leaves it at 12.
    stage.moveLimit = std::max(stage.moveLimit, count);
    stage.replay = std::move(moves);
}

// The path may be any text the player typed, so it is made printable here; `why` goes in as it is
// and must be printable already.
std::string Line(const std::string& path, const std::string& why) {
    return PrintableText(path) + ": " + why;
}

}  // namespace

// Reads the arguments once from left to right. A bad option or value ends the reading at once with
// its message, so `parsed` then holds what came before it. A repeated option overwrites the
// earlier value. What depends on several arguments together is tested after the loop, so the order
// they were given in does not matter there.
GameArguments ParseGameArguments(const std::vector<std::string>& arguments) {
    GameArguments parsed;
    bool pathsOnly = false;
    bool slackGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as paths, and after "--" so does anything else,
        // which lets a file whose name starts with '-' be named.
        if (pathsOnly || argument.empty() || argument.front() != '-' || argument == "-") {
            parsed.paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            pathsOnly = true;
            continue;
        }
        if (argument == "--bonus") {
            parsed.bonus = true;
            continue;
        }
        if (argument == "--daily") {
            parsed.daily = true;
            continue;
        }
        if (argument == "--least-moves" && i + 1 < arguments.size()) {
            const std::optional<int> least =
                ParseNumberIn(std::string_view(arguments[++i]), 1, 32767);
            if (!least) {
                parsed.error = "--least-moves には 1 以上の手数を指定してください: " +
                               PrintableText(arguments[i]);
                return parsed;
            }
            parsed.leastMoves = *least;
            continue;
        }
        std::optional<std::string> value;
        if (argument.starts_with("--slack=")) {
            // 8 is the length of "--slack=". Both spellings leave their text in `value` and share
            // the range check below; "--slack=" with nothing after it gives an empty text to that
            // check.
            value = argument.substr(8);
        } else if (argument == "--slack") {
            if (i + 1 >= arguments.size()) {
                parsed.error = "--slack のあとに手数の余裕を 0 から " + std::to_string(kMaxSlack) +
                               " の数で指定してください。";
                return parsed;
            }
            value = arguments[++i];
        } else {
            parsed.error = UnknownOptionMessage(PrintableText(argument));
            return parsed;
        }
        const std::optional<int> slack = ParseNumberIn(std::string_view(*value), 0, kMaxSlack);
        if (!slack) {
            parsed.error = "--slack には 0 から " + std::to_string(kMaxSlack) +
                           " の数を指定してください: " + PrintableText(*value);
            return parsed;
        }
        parsed.slack = *slack;
        slackGiven = true;
    }
    // Left to the built-in stages it would change nothing; better to say so than to ignore it.
    if (slackGiven && parsed.paths.empty() && !parsed.bonus && !parsed.daily) {
        parsed.error = "--slack は問題ファイルかフォルダーと一緒に指定してください。";
    }
    // Runs after the slack test and replaces its message when both apply, so one error is
    // reported.
    if (parsed.leastMoves && (parsed.paths.size() != 1 || parsed.bonus || parsed.daily)) {
        parsed.error = "--least-moves は問題ファイルひとつと一緒に指定してください。";
    }
    return parsed;
}

// Makes the list of entries in the order of the paths, a folder giving one entry for each file in
// it. Problem files are not read here: that is left to Check, which takes an entry by its index. A
// text that is refused becomes an entry with a message, so it keeps its place among the others.
CustomRunChecks::CustomRunChecks(const std::vector<std::string>& paths, int slack,
                                 std::optional<int> leastMoves, const std::string& bonusFolder)
    : slack_(slack), leastMoves_(paths.size() == 1 ? leastMoves : std::nullopt) {
    for (const std::string& path : paths) {
        std::error_code error;
        // A text is tried as a code when nothing of that name exists, so an existing file wins
        // over a code spelled the same. The link itself is looked at, not its target: a link that
        // leads nowhere counts as existing and is treated as a file.
        if (std::filesystem::symlink_status(path, error).type() ==
            std::filesystem::file_type::not_found) {
            if (CarriesReplayCode(path)) {
                AddReplay(path);
                continue;
            }
            // What is not a code at all stays the missing file it is.
            const auto decoded = DecodeStageCodeText(path);
            if (const auto* board = std::get_if<BoardCells>(&decoded)) {
                entries_.push_back(
                    {path, ShortStageCode(EncodeStageCode(*board)), -1, false, {}, *board, {}});
                continue;
            }
            // The board was ruled out just above, so the variant holds the error and this get
            // cannot throw.
            const StageCodeError& refused = std::get<StageCodeError>(decoded);
            if (refused.kind != StageCodeError::Kind::NotACode) {
                entries_.push_back({path, {}, -1, false, refused.message, {}, {}});
                continue;
            }
        }
        if (std::filesystem::is_directory(path, error)) {
            // The bonus folder is known by its exact text, so the same folder spelled another way
            // is an ordinary one. An empty `bonusFolder` matches no path.
            AddFolder(path, !bonusFolder.empty() && path == bonusFolder);
        } else {
            entries_.push_back(
                {path, std::filesystem::path(path).filename().string(), -1, false, {}, {}, {}});
        }
    }
    // A proved count holds for one file named as such, never for what a folder happens to hold.
    if (entries_.size() != 1 || entries_[0].folder >= 0) leastMoves_.reset();
}

void CustomRunChecks::AddReplay(const std::string& code) {
    auto decoded = DecodeReplayCodeText(code);
    if (const auto* refused = std::get_if<StageCodeError>(&decoded)) {
        entries_.push_back({code, {}, -1, false, refused->message, {}, {}});
        return;
    }
    Replay& replay = std::get<Replay>(decoded);
    entries_.push_back(
        {code, ShortStageCode(EncodeStageCode(replay.board)), -1, false, {}, replay.board, {}});
    // Keyed by the index of the entry just added, which Check uses to find the moves again; this
    // has to follow the push_back. The board was copied into the entry, and the moves are taken
    // out of `decoded`.
    replays_[Count() - 1] = std::move(replay.moves);
}

// Adds today first and then goes back: 3 days give today, yesterday and the day before. The boards
// are not found here but in Check, through the kept finder, so `find` must stay usable until then.
// A second call replaces the finder for the earlier days too.
void CustomRunChecks::AddDailyStages(const CalendarDay& today, int days, DailyStageFinder find) {
    findDaily_ = find;
    for (int back = 0; back < days; ++back) {
        const CalendarDay day = DaysBefore(today, back);
        entries_.push_back({DailyStageName(day), DailyStageName(day), -1, true, {}, {}, day});
    }
    leastMoves_.reset();
}

void CustomRunChecks::AddFolder(const std::string& folder, bool bonus) {
    // Each name taken once: a sort that asked every path for its name again would spend most of
    // a large folder's listing making names.
    struct Listed {
        std::string name, path;
    };
    std::vector<Listed> files;
    std::error_code error;
    // A folder that cannot be opened sets `error` and skips the loop; a failure while stepping
    // ends it. Either way the whole folder becomes one message, even if some files were already
    // listed.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Hidden entries are the desktop's and the version control's, subfolders are the
        // player's own order and the record file is the game's: none of them is a stage, and a
        // play folder holds them all.
        if (name.empty() || name.front() == '.' || name == kRecordFileName) continue;
        // The entry's own type where the folder gives it, a link followed: no file is opened.
        std::error_code kind;
        if (it->is_directory(kind)) continue;
        files.push_back({name, it->path().string()});
    }
    if (error || files.empty()) {
        entries_.push_back(
            {folder,
             {},
             -1,
             false,
             error ? "フォルダーを読めません。" : "問題ファイルがひとつもありません。",
             {},
             {}});
        return;
    }
    // A directory is listed in no particular order, so sorting gives the stages a fixed one. Names
    // compare character by character: "stage10" comes before "stage2".
    std::sort(files.begin(), files.end(),
              [](const Listed& a, const Listed& b) { return a.name < b.name; });
    // The folder is pushed after its entries, so its index is taken from the size beforehand.
    const int index = static_cast<int>(folders_.size());
    for (Listed& file : files)
        entries_.push_back({std::move(file.path), std::move(file.name), index, bonus, {}, {}, {}});
    // Count() - 1 is now the folder's last file, where Take decides whether the folder held any
    // problem file. `files` is not empty here, so that entry belongs to this folder.
    folders_.push_back({folder, Count() - 1, 0});
}

// Gives either a stage or a message for one entry, trying its kinds in order: refused text, day,
// code, file. It counts nothing; the result has to go to Take for that. An index outside the list
// throws from at().
CheckedFile CustomRunChecks::Check(int index, const SolveOptions& options) const {
    const Entry& entry = entries_.at(static_cast<std::size_t>(index));
    CheckedFile checked;
    if (entry.message) {
        checked.message = Line(entry.path, *entry.message);
        return checked;
    }
    if (entry.day) {
        const BoardCells board = findDaily_(*entry.day).stage.board;
        const StageCheck check = CheckStage(board, options);
        if (!check.playable) {
            checked.message = Line(entry.path, check.verdict + "ステージから外しました。");
        } else {
            checked.stage = StageOf(board, check, entry.name, slack_, false);
            // StageOf has written the hint of a problem file, which this replaces.
            checked.stage->hint = DailyStageHint(*entry.day, check.leastMoves);
            checked.stage->bonus = true;
        }
        return checked;
    }
    if (entry.code) {
        const StageCheck check = CheckStage(*entry.code, options);
        if (!check.playable) {
            checked.message = Line(entry.path, check.verdict + "ステージから外しました。");
        } else {
            checked.stage = StageOf(*entry.code, check, entry.name, slack_, true);
            // The moves are copied, not moved, as the object is const here; checking the same
            // index again gives the same replay.
            if (const auto moves = replays_.find(index); moves != replays_.end())
                WithReplay(*checked.stage, moves->second);
        }
        return checked;
    }
    auto read = ReadProblemFileBytes(entry.path);
    if (const auto* failure = std::get_if<ReadFailure>(&read)) {
        checked.message = Line(entry.path, failure->reason);
        return checked;
    }
    const auto parsed = ParseProblemFile(std::get<std::string>(read));
    if (const auto* error = std::get_if<ProblemFileError>(&parsed)) {
        // In a folder a file of another kind is to be expected, so the line says it was skipped;
        // for a file named by itself the reason stands alone.
        checked.message =
            Line(entry.path, entry.folder >= 0
                                 ? "問題ファイルではないので飛ばしました (" + error->message + ")"
                                 : error->message);
        return checked;
    }
    // Set before the board is checked: a file that parses counts as a problem file even if its
    // stage is then left out, so Take does not call its folder empty.
    checked.problemFile = true;
    const BoardCells& board = std::get<BoardCells>(parsed);
    StageCheck check;
    // With a count given, the solver is not run and the board is taken as playable. A board
    // without targets still goes to CheckStage, whatever count was given.
    if (leastMoves_ && *leastMoves_ > 0 && CountTargets(board) > 0) {
        check.playable = true;
        check.targets = CountTargets(board);
        check.leastMoves = *leastMoves_;
    } else {
        check = CheckStage(board, options);
    }
    if (!check.playable) {
        checked.message = Line(entry.path, check.verdict + "ステージから外しました。");
        return checked;
    }
    // A file's name comes raw from the disk, so it is made printable here. Codes had that done in
    // ShortStageCode when their entries were made.
    checked.stage = StageOf(board, check, PrintableText(entry.name), slack_, false);
    checked.stage->bonus = entry.bonus;
    return checked;
}

// Must be called once for each index, in rising order: it counts the problem files of a folder and
// judges the count at the folder's last entry. For a folder of three files that do not parse, the
// third call returns two lines, its own and the one for the folder.
std::vector<std::string> CustomRunChecks::Take(int index, const CheckedFile& checked) {
    std::vector<std::string> lines;
    if (checked.message) lines.push_back(*checked.message);
    const int folder = entries_.at(static_cast<std::size_t>(index)).folder;
    if (folder < 0) return lines;
    Folder& listed = folders_[static_cast<std::size_t>(folder)];
    if (checked.problemFile) ++listed.problemFiles;
    if (index == listed.last && listed.problemFiles == 0)
        lines.push_back(Line(listed.path, "問題ファイルがひとつもありません。"));
    return lines;
}

// Checks and takes each entry in turn, which keeps the order Take needs. Messages and stages go to
// separate lists, so a stage's place in its list need not be its entry's index.
CustomRun BuildCustomRun(const std::vector<std::string>& paths, int slack,
                         const SolveOptions& options) {
    CustomRunChecks checks(paths, slack);
    CustomRun run;
    for (int i = 0; i < checks.Count(); ++i) {
        CheckedFile checked = checks.Check(i, options);
        for (std::string& line : checks.Take(i, checked)) run.messages.push_back(std::move(line));
        if (checked.stage) run.stages.push_back(std::move(*checked.stage));
    }
    return run;
}

std::string ShortStageCode(std::string_view code) {
    constexpr std::size_t kWhole = 12, kKept = 10;
    // The code is cut before it is made printable, and the ellipsis is added afterwards so that
    // PrintableText does not see it. A code of 12 bytes stays whole; one of 13 keeps 10.
    std::string shown =
        PrintableText(std::string(code.size() <= kWhole ? code : code.substr(0, kKept)));
    if (code.size() > kWhole) shown += "…";
    return shown;
}

// Returns the stage, or the reason it cannot be played as plain text without the code in front,
// unlike the lines from Check.
std::variant<CustomStage, std::string> CustomStageOfCode(std::string_view code, int slack,
                                                         const SolveOptions& options) {
    std::vector<BoardMove> replay;
    BoardCells board;
    if (CarriesReplayCode(code)) {
        auto decoded = DecodeReplayCodeText(code);
        if (const auto* error = std::get_if<StageCodeError>(&decoded)) return error->message;
        board = std::get<Replay>(decoded).board;
        replay = std::move(std::get<Replay>(decoded).moves);
    } else {
        const auto decoded = DecodeStageCodeText(code);
        if (const auto* error = std::get_if<StageCodeError>(&decoded)) return error->message;
        board = std::get<BoardCells>(decoded);
    }
    const StageCheck check = CheckStage(board, options);
    if (!check.playable) return check.verdict;
    // The name comes from the board encoded again, not from the text given, so a replay code and
    // the plain code of its board give the same name.
    CustomStage stage = StageOf(board, check, ShortStageCode(EncodeStageCode(board)), slack, true);
    // For a plain stage code `replay` is empty, which leaves the limit as StageOf set it.
    WithReplay(stage, std::move(replay));
    return stage;
}

std::string StageListHeading(const CustomStage& stage) {
    // The flag is tested before the name, so a player's own file called "daily-1" gets no heading.
    if (!stage.bonus) return {};
    if (stage.name.starts_with("daily-")) return "日替わりステージ";
    if (const auto chapter = BonusChapterOf(stage.name))
        return "第" + std::to_string(*chapter) + "章";
    return {};
}

std::string DailyStageHint(const CalendarDay& day, int leastMoves) {
    return std::to_string(day.year) + "年" + std::to_string(day.month) + "月" +
           std::to_string(day.day) + "日の「今日のステージ」です。" + std::to_string(leastMoves) +
           " 手でクリアできます。";
}

std::string CustomStageHint(const std::string& name, int leastMoves) {
    return "問題ファイル「" + name + "」のステージです。" + std::to_string(leastMoves) +
           " 手でクリアできます。";
}

}  // namespace tessary
