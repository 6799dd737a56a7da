// What starting another program of the project needs from the system, for both windows.
#pragma once

#include <string>
#include <vector>

namespace tessary {

// Absolute directory of the running program.
std::string RunningProgramDirectory();
// The program search list as the environment gives it (PATH).
std::string ProgramSearchPathOfEnvironment();
bool IsExecutableFile(const std::string& path);
// Starts `path` as a process of its own in the current directory, waiting for nothing; false
// when it did not start.
bool StartProgramDetached(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tessary
