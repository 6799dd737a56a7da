// Turning the game's arguments into the stages of a custom run, with a message for each one
// that cannot be played.
#include "custom_run.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <variant>

#include "problem_file_reader.h"
#include "stage_check.h"

namespace tessary {
namespace {

// Names go into captions, the help panel and message boxes: a control character would break
// their lines or hide what follows.
std::string Printable(std::string text) {
    for (char& character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7f) character = '?';
    }
    return text;
}

std::optional<int> ParseSlack(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || value < 0 || value > kMaxSlack) return std::nullopt;
    return value;
}

class RunBuilder {
public:
    RunBuilder(int slack, const SolveOptions& options) : slack_(slack), options_(options) {}

    void AddPath(const std::string& path) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            AddFolder(path);
        } else {
            AddFile(path, std::filesystem::path(path).filename().string(), false);
        }
    }

    CustomRun Finish() { return std::move(run_); }

private:
    void Leave(const std::string& path, const std::string& why) {
        run_.messages.push_back(Printable(path) + ": " + why);
    }

    // Returns true when the file was a problem file, whether or not it could be played.
    bool AddFile(const std::string& path, const std::string& name, bool inFolder) {
        auto read = ReadProblemFileBytes(path);
        if (const auto* failure = std::get_if<ReadFailure>(&read)) {
            Leave(path, failure->reason);
            return false;
        }
        const auto parsed = ParseProblemFile(std::get<std::string>(read));
        if (const auto* error = std::get_if<ProblemFileError>(&parsed)) {
            Leave(path, inFolder ? "問題ファイルではないので飛ばしました (" + error->message + ")"
                                 : error->message);
            return false;
        }
        const BoardCells& board = std::get<BoardCells>(parsed);
        const StageCheck check = CheckStage(board, options_);
        if (!check.playable) {
            Leave(path, check.verdict + "ステージから外しました。");
            return true;
        }
        CustomStage stage;
        stage.name = Printable(name);
        stage.board = board;
        stage.moveLimit = static_cast<std::int16_t>(std::min(check.leastMoves + slack_, 32767));
        stage.targets = static_cast<std::int16_t>(check.targets);
        stage.leastMoves = static_cast<std::int16_t>(std::min(check.leastMoves, 32767));
        stage.hint = CustomStageHint(stage.name, check.leastMoves);
        run_.stages.push_back(std::move(stage));
        return true;
    }

    void AddFolder(const std::string& folder) {
        std::vector<std::filesystem::path> entries;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            // Hidden entries are the desktop's and the version control's, never stages.
            if (!name.empty() && name.front() != '.') entries.push_back(it->path());
        }
        if (error) {
            Leave(folder, "フォルダーを読めません。");
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
        int problemFiles = 0;
        for (const std::filesystem::path& entry : entries) {
            std::error_code kind;
            if (std::filesystem::is_directory(entry, kind)) {
                Leave(entry.string(), "フォルダーなので飛ばしました。");
                continue;
            }
            if (AddFile(entry.string(), entry.filename().string(), true)) ++problemFiles;
        }
        if (problemFiles == 0) Leave(folder, "問題ファイルがひとつもありません。");
    }

    int slack_;
    const SolveOptions& options_;
    CustomRun run_;
};

}  // namespace

GameArguments ParseGameArguments(const std::vector<std::string>& arguments) {
    GameArguments parsed;
    bool pathsOnly = false;
    bool slackGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
        std::optional<std::string> value;
        if (argument.starts_with("--slack=")) {
            value = argument.substr(8);
        } else if (argument == "--slack") {
            if (i + 1 >= arguments.size()) {
                parsed.error = "--slack のあとに手数の余裕を 0 から " + std::to_string(kMaxSlack) +
                               " の数で指定してください。";
                return parsed;
            }
            value = arguments[++i];
        } else {
            parsed.error = "知らないオプションです: " + Printable(argument);
            return parsed;
        }
        const std::optional<int> slack = ParseSlack(*value);
        if (!slack) {
            parsed.error = "--slack には 0 から " + std::to_string(kMaxSlack) +
                           " の数を指定してください: " + Printable(*value);
            return parsed;
        }
        parsed.slack = *slack;
        slackGiven = true;
    }
    // Left to the built-in stages it would change nothing; better to say so than to ignore it.
    if (slackGiven && parsed.paths.empty() && !parsed.bonus) {
        parsed.error = "--slack は問題ファイルかフォルダーと一緒に指定してください。";
    }
    return parsed;
}

CustomRun BuildCustomRun(const std::vector<std::string>& paths, int slack,
                         const SolveOptions& options) {
    RunBuilder builder(slack, options);
    for (const std::string& path : paths) builder.AddPath(path);
    return builder.Finish();
}

std::string CustomStageHint(const std::string& name, int leastMoves) {
    return "問題ファイル「" + name + "」のステージです。" + std::to_string(leastMoves) +
           " 手でクリアできます。";
}

}  // namespace tessary
