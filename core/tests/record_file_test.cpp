// The record file's text form: what the tolerant reader makes of odd text, and the exact bytes.
#include "record_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace tessary {
namespace {

struct ParseCase {
    const char* name;
    std::string text;
    RecordValues expected;
};

// Names the case in test listings instead of dumping its bytes, which differ from run to run.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class RecordParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RecordParse, ReadsTwoFieldsAndCountsTheUnreadableAsZero) {
    EXPECT_EQ(ParseRecordFile(GetParam().text), GetParam().expected) << GetParam().name;
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Texts, RecordParse,
    ::testing::Values(
        ParseCase{"written form", " 4711 \r\n 57 \r\n", {4711, 57}},
        ParseCase{"bare lines", "12\n34", {12, 34}}, ParseCase{"commas", "12,34", {12, 34}},
        ParseCase{"runs of mixed separators", " ,\t12 , \r\n\r\n 34,", {12, 34}},
        ParseCase{"plus sign", "+12 +34", {12, 34}},
        ParseCase{"leading zeros", "0012 007", {12, 7}},
        ParseCase{"only separators", " \r\n , ", {0, 0}},
        ParseCase{"one number", " 12 \r\n", {12, 0}},
        ParseCase{"a third field is never read", "1 2 x", {1, 2}},
        ParseCase{"words", "best score", {0, 0}}, ParseCase{"word then number", "flag 9", {0, 9}},
        ParseCase{"digits glued to text", "12abc 3x4", {0, 0}},
        ParseCase{"negative", "-5 -1", {0, 0}}, ParseCase{"lone and double signs", "- +-3", {0, 0}},
        ParseCase{"largest 16-bit value", "32767 32767", {32767, 32767}},
        ParseCase{"just past the 16-bit range", "32768 65536", {0, 0}},
        ParseCase{"far past any integer", "99999999999999999999 5", {0, 5}},
        ParseCase{"decimal point", "1.5 2", {0, 2}}, ParseCase{"NUL bytes", "\0\0\0 \0"s, {0, 0}},
        ParseCase{"NUL inside a number", "1\0002 3"s, {0, 3}},
        // Editors that save "UTF-8 with BOM" put the mark before the first number.
        ParseCase{"byte-order mark", "\xEF\xBB\xBF 1 \r\n 57 \r\n", {1, 57}},
        ParseCase{"byte-order mark glued to the number",
                  "\xEF\xBB\xBF"
                  "12 34",
                  {12, 34}},
        ParseCase{"byte-order mark after the start",
                  " \xEF\xBB\xBF"
                  "12 34",
                  {0, 34}},
        ParseCase{"half a byte-order mark",
                  "\xEF\xBB"
                  "12 34",
                  {0, 34}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(RecordFormat, WritesEachNumberWithItsSignPositionAndCrLf) {
    EXPECT_EQ(FormatRecordFile(4711, 57), " 4711 \r\n 57 \r\n");
    EXPECT_EQ(FormatRecordFile(1, 0), " 1 \r\n 0 \r\n");
    EXPECT_EQ(FormatRecordFile(5000, 32767), " 5000 \r\n 32767 \r\n");
    // Never written by the game, but the sign position must hold the sign, not add to it.
    EXPECT_EQ(FormatRecordFile(-32768, -7), "-32768 \r\n-7 \r\n");
}

TEST(RecordFormat, WhatIsWrittenReadsBackTheSame) {
    for (const RecordValues values :
         {RecordValues{1, 0}, RecordValues{5000, 32767}, RecordValues{2345, 57}}) {
        EXPECT_EQ(ParseRecordFile(FormatRecordFile(values.RecordFlag, values.HiScore)), values);
    }
}

}  // namespace
}  // namespace tessary
