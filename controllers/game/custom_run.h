// A custom run: the game's arguments, and the problem files and stage codes they name turned
// into stages.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "daily_stage.h"
#include "solver.h"
#include "stage_source.h"

namespace tessary {

// The median slack of the built-in stored stages over their least counts.
inline constexpr int kDefaultSlack = 2;
inline constexpr int kMaxSlack = 99;

struct GameArguments {
    // problem files, folders and stage codes, in the order given
    std::vector<std::string> paths;
    int slack = kDefaultSlack;
    // --bonus: the bonus stages shipped with the game, played after the paths given.
    bool bonus = false;
    // --daily: the stage of the day, then those of the days before it, played after the rest.
    bool daily = false;
    // --least-moves N, which only the editor gives: the least count it has just proved for the
    // one file named, so that the game need not solve the board again.
    std::optional<int> leastMoves;
    // Set when the arguments cannot be used: what is wrong, in Japanese.
    std::optional<std::string> error;
};

// The arguments after the program's name, with the toolkit's own already taken out. "--slack N"
// and "--slack=N" set the slack, which needs a path or "--bonus" to apply to; "--bonus" asks for
// the bonus stages; after "--" everything is a path.
GameArguments ParseGameArguments(const std::vector<std::string>& arguments);

struct CustomRun {
    std::vector<CustomStage> stages;
    // One line for each path or folder entry left out, saying which and why; no program name.
    std::vector<std::string> messages;
};

// What checking one file of a custom run came to: a stage to play, or a line saying why not.
struct CheckedFile {
    std::optional<CustomStage> stage;
    std::optional<std::string> message;
    bool problemFile = false;  // it was one, whether or not it can be played
};

// A custom run checked one file at a time, so that a window can play the first stage while the
// others are still being checked, and can stop part way. Made on one thread; Check may then run
// on another while the first calls Take.
class CustomRunChecks {
public:
    // Lists what the paths name, reading no file yet: a folder gives its entries in name order,
    // leaving out without a word hidden names, subfolders and the game's record file. A path
    // that names nothing on disk is read as a stage code.
    // `leastMoves`, when given, is the least count of the run's one file, already proved.
    // The stages of `bonusFolder`, when it is one of the paths, are the bonus set's, whose clears
    // the game remembers.
    CustomRunChecks(const std::vector<std::string>& paths, int slack,
                    std::optional<int> leastMoves = std::nullopt,
                    const std::string& bonusFolder = {});

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::string& PathOf(int index) const {
        return entries_.at(static_cast<std::size_t>(index)).path;
    }
    // Adds the stages of `days` days, `today` first and then each day before it, after the
    // entries listed so far. Each is made by `find` (FindDailyStage: the generator) only when
    // checked; its clear is remembered beside the bonus stages', under the day's name. The
    // generator is handed in rather than called here, so that a front end without days (the
    // page, whose size has a budget) does not carry it.
    using DailyStageFinder = DailyStage (*)(const CalendarDay&);
    void AddDailyStages(const CalendarDay& today, int days, DailyStageFinder find);

    // Reads file `index` (or decodes the code) and has the solver clear it: TargetsLeft is the
    // number of goal squares and MoveLimit the least count plus the slack.
    CheckedFile Check(int index, const SolveOptions& options = {}) const;
    // The lines for the file just checked, and for its folder when it was the folder's last and
    // the folder held no problem file. Called for each index in order.
    std::vector<std::string> Take(int index, const CheckedFile& checked);

private:
    struct Entry {
        std::string path;
        std::string name;
        int folder = -1;     // the folder it was listed from, or -1
        bool bonus = false;  // listed from the bonus folder
        // a folder that could not be listed or was empty, or a code that was refused
        std::optional<std::string> message;
        std::optional<BoardCells> code;  // the board of a stage code, named by the code
        std::optional<CalendarDay> day;  // the stage of that day, made when checked
    };
    struct Folder {
        std::string path;
        int last = 0;  // index of its last entry
        int problemFiles = 0;
    };
    void AddFolder(const std::string& folder, bool bonus);
    // A replay code: its stage, checked as a stage code's is, with its moves; or why not.
    void AddReplay(const std::string& code);

    int slack_;
    std::optional<int> leastMoves_;
    DailyStageFinder findDaily_ = nullptr;
    std::vector<Entry> entries_;
    // The moves of the entries that are replay codes, by index.
    std::map<int, std::vector<BoardMove>> replays_;
    std::vector<Folder> folders_;
};

// Every file of CustomRunChecks checked in turn: the stages that can be played and a message for
// each one left out.
CustomRun BuildCustomRun(const std::vector<std::string>& paths, int slack,
                         const SolveOptions& options = {});

// How many days' stages --daily lists: today's and those before it.
inline constexpr int kDailyStagesListed = 30;

// The hint of a custom stage: which file it is and in how few moves it can be cleared.
std::string CustomStageHint(const std::string& name, int leastMoves);

// Where a stage stands in the stage list: 「第2章」 for a stage of the bonus set's second chapter,
// 「日替わりステージ」 for a day's stage, nothing for any other.
std::string StageListHeading(const CustomStage& stage);

// The hint of a day's stage: which day it is and in how few moves it can be cleared.
std::string DailyStageHint(const CalendarDay& day, int leastMoves);

// A stage code as a caption names it: whole up to 12 characters, else its first 10 and "…".
// The hint gives it whole up to 40 characters (every built-in and bonus stage), else 38 and "…".
std::string ShortStageCode(std::string_view code);

// The stage a code holds with its limits, as a custom run plays it, or why it cannot be played:
// the refusal of a bad code or the solver's verdict, one Japanese line.
std::variant<CustomStage, std::string> CustomStageOfCode(std::string_view code, int slack,
                                                         const SolveOptions& options = {});

}  // namespace tessary
