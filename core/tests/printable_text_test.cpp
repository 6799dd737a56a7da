// Outside text shown in a caption or a box: every character that would break the line, hide
// what follows or reorder what is drawn becomes '?', one for each character; the rest stays.
#include "printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary {
namespace {

struct ShownCase {
    std::string text, shown;
};

TEST(PrintableText, ReplacesEachInvisibleCharacterAndKeepsTheRest) {
    const ShownCase cases[] = {
        {"stage-01", "stage-01"},
        {"ステージ一", "ステージ一"},
        {"a\x01"
         "b\tc\nd\x7f",
         "a?b?c?d?"},
        // C1 controls: NEL would break the line in a box as a newline does.
        {"a\xc2\x85"
         "b\xc2\x9b"
         "c",
         "a?b?c"},
        // A right-to-left override shows "abc" + U+202E + "txt.exe" as "abcexe.txt".
        {"abc\xe2\x80\xae"
         "txt.exe",
         "abc?txt.exe"},
        {"\xe2\x81\xa6"
         "x\xe2\x81\xa9",
         "?x?"},
        {"a\xe2\x80\x8b"
         "b\xc2\xad"
         "c\xe2\x80\xa8"
         "d",
         "a?b?c?d"},
        // No UTF-8: the bytes stay for the window's replacement character, and the next
        // character after them is still read as one.
        {"n\xff", "n\xff"},
        {"\xc2"
         "a\xc2\x85",
         "\xc2"
         "a?"},
        {"\xe2\x80", "\xe2\x80"},
        // Spaces that show as spaces stay.
        {"a\xc2\xa0"
         "b\xe2\x80\xaf"
         "c",
         "a\xc2\xa0"
         "b\xe2\x80\xaf"
         "c"},
    };
    for (const ShownCase& c : cases) EXPECT_EQ(PrintableText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace tessary
