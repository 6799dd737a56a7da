// Which bonus stages the player has cleared: the small file the game keeps beside its play data.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "problem_file.h"

namespace tessary {

// The file's name in the game's data folder; never the record file's.
inline constexpr std::string_view kClearedStagesFileName = "bonus-cleared";
// Far more than any bonus set: a larger file is not one the game wrote.
inline constexpr std::size_t kClearedStagesMaxBytes = 64 * 1024;

// A stage is known by its name and its board together, so a bonus set that changes between
// versions never shows a new board as cleared: "bonus-07 3f2a9c01".
std::string ClearedStageKey(std::string_view name, const BoardCells& board);

// Whether `keys` hold a clear of the bonus or daily stage `name` with `board`: its own key, or
// for a stage of the bonus set, the key of a stage of the set (of this version or an earlier
// one) under another number with the same board, since a set that is made anew may keep a
// board at another place. Another board under the same name was never cleared.
bool HoldsClear(const std::set<std::string>& keys, std::string_view name, const BoardCells& board);

// The keys the file holds. A file that is not exactly what FormatClearedStages writes (another
// first line, a line that is no key, too large) reads as nothing cleared.
std::set<std::string> ParseClearedStages(std::string_view bytes);
std::string FormatClearedStages(const std::set<std::string>& keys);

}  // namespace tessary
