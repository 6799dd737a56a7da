// Where one of the project's programs is looked for when another one starts it, and in which
// order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Whether this build's programs are Windows programs: their files end in ".exe", and paths and
// the search list are written the Windows way.
#ifdef _WIN32
inline constexpr bool kWindowsPrograms = true;
#else
inline constexpr bool kWindowsPrograms = false;
#endif

// `name` as the platform names its executable: with ".exe" on Windows.
std::string ProgramFileName(std::string_view name, bool windows);

// Full paths to try for the program file `fileName`, first match wins: beside the running
// program, then each directory of the search path. Only absolute directories count: an empty or
// relative entry (".", "bin") would name the current directory, where anybody may have put a
// program of that name. Duplicates are dropped, keeping the first.
std::vector<std::string> ProgramCandidates(std::string_view fileName,
                                           std::string_view programDirectory,
                                           std::string_view searchPath, bool windows);

// What a program says when it found the program file `fileName` in none of those places.
// `wanted` and `self` are what the player calls the two programs ("ゲーム", "エディタ");
// `retry` is how to try again, as the end of a sentence ("もう一度選んでください").
std::string ProgramNotStartedMessage(std::string_view wanted, std::string_view fileName,
                                     std::string_view self, std::string_view programDirectory,
                                     std::string_view retry);

// What a program says when it found the program file at `path` but could not start it: advice
// to put the file in place would send the user looking for nothing. `retry` as above.
std::string ProgramFoundButNotStartedMessage(std::string_view wanted, std::string_view path,
                                             std::string_view retry);

}  // namespace tessary
