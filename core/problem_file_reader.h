// Reading a problem file's bytes from disk without ever blocking on a device or a pipe.
#pragma once

#include <string>
#include <variant>

namespace tessary {

// What went wrong, in Japanese for the stage maker ("ファイルが見つかりません。").
struct ReadFailure {
    std::string reason;
};

// The bytes of the regular file `path`, at most kProblemFileMaxBytes of them, or why not. A
// folder, a pipe or a device is refused before it is opened, so a wrong name never hangs the
// caller, and a file longer than any problem file is refused without reading it all.
std::variant<std::string, ReadFailure> ReadProblemFileBytes(const std::string& path);

}  // namespace tessary
