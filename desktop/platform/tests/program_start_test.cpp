// Which argument lists the windowed programs answer themselves, and their no-display line.
#include "program_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

// The arguments leave out the program's own name, so "none" is an empty list. The name becomes the
// end of the test's name, so it must be unique and hold only letters, digits or underscores.
struct RequestCase {
    const char* name;
    std::vector<std::string_view> arguments;
    InformationRequest expected;
};

class InformationRequestTest : public testing::TestWithParam<RequestCase> {};

TEST_P(InformationRequestTest, FindsTheFirstRequestBeforeTheEndOfOptions) {
    EXPECT_EQ(FindInformationRequest(GetParam().arguments), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, InformationRequestTest,
    testing::Values(
        RequestCase{"none", {}, InformationRequest::None},
        RequestCase{"help", {"--help"}, InformationRequest::Help},
        RequestCase{"shortHelp", {"-h"}, InformationRequest::Help},
        RequestCase{"version", {"--version"}, InformationRequest::Version},
        RequestCase{"firstWins", {"--version", "--help"}, InformationRequest::Version},
        // Toolkit options before it are left alone, and so is what comes after "--".
        RequestCase{"afterToolkitOption", {"-platform", "xcb", "--help"}, InformationRequest::Help},
        RequestCase{"afterEndOfOptions", {"--", "--help"}, InformationRequest::None},
        RequestCase{
            "otherWordsStay", {"stage1", "-help", "--versions", "help"}, InformationRequest::None}),
    [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// Each case gives the arguments before the call, the expected answer, and the arguments that
// should be left, program name included.
TEST(LauncherOption, IsTakenOutBeforeTheEndOfOptionsOnly) {
    struct Case {
        std::vector<std::string> given;
        bool found;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{"tessary"}, false, {"tessary"}},
        {{"tessary", "--from-launcher"}, true, {"tessary"}},
        {{"LATTICE", "--from-launcher", "stage", "--from-launcher"}, true, {"LATTICE", "stage"}},
        // After "--" it is a file's name.
        {{"LATTICE", "--", "--from-launcher"}, false, {"LATTICE", "--", "--from-launcher"}},
        {{"tessary", "--from-launcherx", "-from-launcher"},
         false,
         {"tessary", "--from-launcherx", "-from-launcher"}},
    };
    for (const Case& c : cases) {
        // A copy, because the call needs writable argument pointers and the case is const. The
        // strings must not be added to or moved after this, since argv points into them.
        std::vector<std::string> storage = c.given;
        std::vector<char*> argv;
        for (std::string& argument : storage) argv.push_back(argument.data());
        // The list ends in a null pointer that argc does not count, as the one given to main does.
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        // The call also lowers argc. In the "stage" case it goes in as 4 and comes out as 2, with
        // both options gone and "stage" moved up to argv[1].
        EXPECT_EQ(TakeLauncherOption(argc, argv.data()), c.found) << c.given.back();
        EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + argc), c.left);
        // The closing null has to move down with the arguments, to argv[2] in that case, for code
        // that walks the list to its null instead of counting.
        EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
    }
}

TEST(NoDisplayMessageTest, IsOneLineNamingTheProgramAndTheDisplayItCouldNotReach) {
    // With no display named there is nothing to quote, so the sentence differs from the one that
    // shows the DISPLAY value.
    EXPECT_EQ(NoDisplayMessage("tessary", ""),
              "tessary: ウィンドウを開く画面がありません。デスクトップの中で起動してください。");
    EXPECT_EQ(NoDisplayMessage("LATTICE", ":7"),
              "LATTICE: 画面 (DISPLAY=:7) に接続できません。デスクトップの中で起動してください。");
}

}  // namespace
}  // namespace tessary
