// A custom run: the game's arguments, and the problem files and stage codes they name turned
// into stages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// Reads every problem file named (a folder: its problem files in name order, hidden names
// skipped) and keeps those the solver can clear: TargetsLeft is the number of goal squares and
// MoveLimit the least count plus `slack`. A path that names nothing on disk is read as a stage
// code. Everything else is left out with a message.
CustomRun BuildCustomRun(const std::vector<std::string>& paths, int slack,
                         const SolveOptions& options = {});

// The hint of a custom stage: which file it is and in how few moves it can be cleared.
std::string CustomStageHint(const std::string& name, int leastMoves);

// A stage code as a caption names it: whole up to 12 characters, else its first 10 and "…".
// The hint gives it whole up to 40 characters (every built-in and bonus stage), else 38 and "…".
std::string ShortStageCode(std::string_view code);

// The stage a code holds with its limits, as a custom run plays it, or why it cannot be played:
// the refusal of a bad code or the solver's verdict, one Japanese line.
std::variant<CustomStage, std::string> CustomStageOfCode(std::string_view code, int slack,
                                                         const SolveOptions& options = {});

}  // namespace tessary
