// The editor's command line: the problem file it opens at start, and what it says of the rest.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessary {

struct EditorArguments {
    // The first file named, opened once the window is there.
    std::optional<std::string> file;
    // One line for each further file, which the editor does not open; no program name. Names
    // in lines show control characters as '?', as everywhere else.
    std::vector<std::string> messages;
    // Set when the arguments cannot be used: what is wrong, in Japanese.
    std::optional<std::string> error;
};

// The arguments after the program's name, with the toolkit's own and --help and --version
// already taken out. Any other argument that begins with "-" is an unknown option, except "-"
// itself; after "--" everything is a file.
EditorArguments ParseEditorArguments(const std::vector<std::string>& arguments);

}  // namespace tessary
