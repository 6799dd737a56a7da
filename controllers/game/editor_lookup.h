// Where the game looks for the editor program, and in which order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// "LATTICE", with ".exe" on Windows.
std::string EditorProgramName(bool windows);

// Full paths to try, first match wins: beside the game's own program, then each directory of
// the search path. Only absolute directories count: an empty or relative entry (".", "bin")
// would name the current directory, where anybody may have put a program of that name.
// Duplicates are dropped, keeping the first.
std::vector<std::string> EditorCandidates(std::string_view programDirectory,
                                          std::string_view searchPath, bool windows);

}  // namespace tessary
