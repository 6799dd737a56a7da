// Reading a problem file's bytes from disk without ever blocking on a device or a pipe.
#pragma once

#include <string>
#include <variant>

namespace tessary {

// What went wrong, in Japanese for the stage maker ("ファイルが見つかりません。").
struct ReadFailure {
    std::string reason;
};

// The bytes of the regular file `path`, at most kProblemFileMaxBytes of them, or why not. The
// file is opened without waiting for anything and checked once open, before any read: a
// directory, a pipe or a device is refused, so a wrong name never hangs the caller, whatever
// stands under the name when it is opened. A file longer than any problem file is refused
// without reading it all.
std::variant<std::string, ReadFailure> ReadProblemFileBytes(const std::string& path);

}  // namespace tessary
