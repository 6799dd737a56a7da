// The best-score record file "tessary.yen": its tolerant reader and its exact written form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

inline constexpr std::string_view kRecordFileName = "tessary.yen";

// The written file is about a dozen bytes; anything far larger is not a record file of ours,
// and reading it whole would only cost memory at every start.
inline constexpr std::size_t kRecordFileMaxBytes = 4096;

struct RecordValues {
    // 0 means the game has never been closed, which is what brings up the first-start notice.
    std::int16_t RecordFlag = 0;
    std::int16_t HiScore = 0;

    friend bool operator==(const RecordValues&, const RecordValues&) = default;
};

// Reads the first two fields of `text`, fields being separated by any run of spaces, tabs,
// commas or line breaks. A field counts only when it is a whole number (an optional '+' and
// decimal digits) from 0 to 32767; anything else, a missing field included, counts as 0.
// Negative numbers count as 0 too: the game never writes one, and a negative best score would
// be "beaten" by a run worth no points. A UTF-8 byte-order mark at the very start is skipped.
RecordValues ParseRecordFile(std::string_view text);

// The exact bytes of the file: each number as its sign position (a space, or '-' when
// negative), the digits and one space, each line ended by CR LF.
std::string FormatRecordFile(std::int16_t recordFlag, std::int16_t hiScore);

// A number with its sign position, as captions, titles and the record file show it: " 57".
std::string SignedNumberText(int value);

}  // namespace tessary
