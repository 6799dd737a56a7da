// The editor's command line: which file it opens, which it leaves with a line, which options it
// refuses.
#include "editor_arguments.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(EditorArguments, OpenTheFirstFileNameTheOthersAndRefuseUnknownOptions) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<std::string> file;
        std::vector<std::string> notOpened;
        std::optional<std::string> error;
    } cases[] = {
        {"nothing", {}, std::nullopt, {}, std::nullopt},
        {"one file", {"mystage"}, "mystage", {}, std::nullopt},
        {"three files", {"a", "b", "c"}, "a", {"b", "c"}, std::nullopt},
        {"unknown option", {"--bogus"}, std::nullopt, {}, "不明なオプションです: --bogus"},
        {"short option after a file", {"a", "-x"}, std::nullopt, {}, "不明なオプションです: -x"},
        {"dash is a file", {"-"}, "-", {}, std::nullopt},
        {"after --", {"--", "--bogus", "--"}, "--bogus", {"--"}, std::nullopt},
        {"-- between files", {"a", "--", "-b"}, "a", {"-b"}, std::nullopt},
        // A line break in a name would start a line of its own on standard error.
        {"control characters", {"a", "b\nc"}, "a", {"b?c"}, std::nullopt},
        {"control characters in an option",
         {"--x\ty"},
         std::nullopt,
         {},
         "不明なオプションです: --x?y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorArguments parsed = ParseEditorArguments(c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        if (c.error) continue;
        EXPECT_EQ(parsed.file, c.file);
        ASSERT_EQ(parsed.messages.size(), c.notOpened.size());
        for (std::size_t i = 0; i < c.notOpened.size(); ++i) {
            EXPECT_EQ(parsed.messages[i].rfind(c.notOpened[i] + ": 開きませんでした。", 0), 0u)
                << parsed.messages[i];
        }
    }
}

}  // namespace
}  // namespace tessary
