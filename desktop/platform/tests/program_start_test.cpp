// Which argument lists the windowed programs answer themselves, and their no-display line.
#include "program_start.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

// Runs FindInformationRequest over a table of argument lists and compares the request it reports,
// then checks the text NoDisplayMessage builds with and without a display. Each row of the table
// becomes a test of its own, named after the row's first field, so a new row needs a unique name
// made of letters and digits.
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

// An empty display name selects the wording that leaves DISPLAY out; ":7" is put into the line as
// given. Neither expected text ends in a line break, so adding one is left to the caller.
TEST(NoDisplayMessageTest, IsOneLineNamingTheProgramAndTheDisplayItCouldNotReach) {
    EXPECT_EQ(NoDisplayMessage("tessary", ""),
              "tessary: ウィンドウを開く画面がありません。デスクトップの中で起動してください。");
    EXPECT_EQ(NoDisplayMessage("LATTICE", ":7"),
              "LATTICE: 画面 (DISPLAY=:7) に接続できません。デスクトップの中で起動してください。");
}

}  // namespace
}  // namespace tessary
