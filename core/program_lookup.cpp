// Building a program's candidate paths from the running program's directory and the search path.
#include "program_lookup.h"

#include <algorithm>
#include <cctype>

namespace tessary {
namespace {

// Judges by the text alone, without asking the file system. On Windows, "C:bin" and "\bin" are
// refused, as both still depend on the current drive or directory.
bool IsAbsoluteDirectory(std::string_view directory, bool windows) {
    if (!windows) return !directory.empty() && directory.front() == '/';
    // A drive letter with its root ("C:\", "C:/") or a network share ("\\server\share").
    if (directory.size() >= 3 && std::isalpha(static_cast<unsigned char>(directory[0])) &&
        directory[1] == ':' && (directory[2] == '\\' || directory[2] == '/'))
        return true;
    // Both leading separators must be the same character: "\\" and "//" pass, a mixed pair does
    // not.
    return directory.size() >= 2 && (directory[0] == '\\' || directory[0] == '/') &&
           directory[1] == directory[0];
}

// `directory` must not be empty, because back() is read without a check; the caller's absolute
// test ensures it. "/" and "game" give "/game", with no doubled separator.
std::string Join(std::string_view directory, std::string_view name, bool windows) {
    std::string path(directory);
    const char separator = windows ? '\\' : '/';
    if (path.back() != '/' && path.back() != separator) path += separator;
    path += name;
    return path;
}

}  // namespace

// The ending is added without looking for one, so `name` comes without it.
std::string ProgramFileName(std::string_view name, bool windows) {
    std::string fileName(name);
    if (windows) fileName += ".exe";
    return fileName;
}

// Builds paths only; whether a file exists at one of them is left to the caller. The result can be
// empty when no directory is absolute.
std::vector<std::string> ProgramCandidates(std::string_view fileName,
                                           std::string_view programDirectory,
                                           std::string_view searchPath, bool windows) {
    std::vector<std::string> candidates;
    const auto add = [&](std::string_view directory) {
        if (!IsAbsoluteDirectory(directory, windows)) return;
        std::string path = Join(directory, fileName, windows);
        // Compares joined paths as text, so "/usr/bin" and "/usr/bin/" count as one, while Windows
        // spellings differing in case stay separate.
        if (std::find(candidates.begin(), candidates.end(), path) == candidates.end())
            candidates.push_back(std::move(path));
    };
    // Added before the search path, so that a copy beside the running program comes first.
    add(programDirectory);
    const char listSeparator = windows ? ';' : ':';
    while (true) {
        const std::size_t end = searchPath.find(listSeparator);
        add(searchPath.substr(0, end));
        // The last entry has no separator after it. Leaving here also keeps npos + 1, which is 0,
        // from reaching remove_prefix, where the loop would never advance. An empty search path
        // makes one pass, whose empty entry `add` drops.
        if (end == std::string_view::npos) break;
        searchPath.remove_prefix(end + 1);
    }
    return candidates;
}

// `retry` follows a comma and gets its full stop here, so it is passed without one.
std::string ProgramNotStartedMessage(std::string_view wanted, std::string_view fileName,
                                     std::string_view self, std::string_view programDirectory,
                                     std::string_view retry) {
    std::string text;
    text.append(wanted).append("「").append(fileName).append("」を起動できませんでした。\r\n");
    text.append("探した場所：").append(self).append("と同じフォルダ（").append(programDirectory);
    text.append("）と、環境変数 PATH のフォルダ。\r\n");
    text.append(fileName).append(" を").append(self).append("と同じフォルダに置いてから、");
    text.append(retry).append("。");
    return text;
}

// Shows the full path, so the user can tell which of the candidates was found.
std::string ProgramFoundButNotStartedMessage(std::string_view wanted, std::string_view path,
                                             std::string_view retry) {
    std::string text;
    text.append(wanted).append("「").append(path).append("」は見つかりましたが、\r\n");
    text.append("起動できませんでした。\r\nしばらくしてから、").append(retry).append("。");
    return text;
}

}  // namespace tessary
