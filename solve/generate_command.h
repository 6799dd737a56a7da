// `tessary-solve --generate`: new stages from a seed, written as problem files.
#pragma once

#include <optional>
#include <string>

namespace tessary {

// Whether the command line asks for new stages (--generate before any "--").
bool AsksToGenerate(int argc, char** argv);

// Parses the generator's options, writes the stages and prints one line for each. Exit status:
// 0 every stage asked for was written, 1 fewer good stages were found, 2 a usage or write error.
int RunGenerateCommand(int argc, char** argv);

// Whether the command line asks for the stage of a day (--daily before any "--").
bool AsksForDaily(int argc, char** argv);

// Prints the code of the day's stage (today in UTC, or the YYYY-MM-DD given) and, on a second
// line, what it is. Exit status: 0, or 2 for a bad date or another argument.
int RunDailyCommand(int argc, char** argv);

// Creates `path` with `bytes`; an existing file of that name is never replaced. Why not, when
// the file was not written (nothing of it is left behind then).
std::optional<std::string> WriteNewFile(const std::string& path, const std::string& bytes);

}  // namespace tessary
