// Where the editor is looked for: beside the game, then absolute search-path entries only.
#include "editor_lookup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tessary {
namespace {

// One row of the table: the inputs of EditorCandidates and the exact list it must return. The test
// compares whole vectors, so the order of the candidates counts, and so does a missing or surplus
// one. Since `windows` is an argument, the rows for both path styles run on whichever system
// builds the tests.
struct LookupCase {
    const char* name;
    const char* programDirectory;
    const char* searchPath;
    bool windows;
    std::vector<std::string> expected;
};
// Test listings name each case rather than dumping its bytes, which differ from run to run.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class EditorLookup : public ::testing::TestWithParam<LookupCase> {};

// A relative or empty entry must yield nothing. Of ":.:./bin:bin::/usr/bin:" just /usr/bin is
// absolute, so one candidate follows the one beside the game.
TEST_P(EditorLookup, NeverNamesTheCurrentDirectory) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(EditorCandidates(c.programDirectory, c.searchPath, c.windows), c.expected);
}

// The Windows row splits at semicolons, which leaves the colon of a drive letter alone. Three of
// its five entries are absolute, the network share among them, and the trailing slash of "D:/bin/"
// is not doubled when the file name is added.
INSTANTIATE_TEST_SUITE_P(
    Paths, EditorLookup,
    ::testing::Values(LookupCase{"BesideFirstThenPathInOrder",
                                 "/opt/t/bin",
                                 "/usr/local/bin:/usr/bin",
                                 false,
                                 {"/opt/t/bin/LATTICE", "/usr/local/bin/LATTICE",
                                  "/usr/bin/LATTICE"}},
                      LookupCase{"RelativeAndEmptyEntriesDropped",
                                 "/opt/t/bin",
                                 ":.:./bin:bin::/usr/bin:",
                                 false,
                                 {"/opt/t/bin/LATTICE", "/usr/bin/LATTICE"}},
                      LookupCase{"DuplicatesKeptOnce",
                                 "/usr/bin",
                                 "/usr/bin:/bin:/usr/bin/",
                                 false,
                                 {"/usr/bin/LATTICE", "/bin/LATTICE"}},
                      LookupCase{"NoProgramDirectory", "", "/bin", false, {"/bin/LATTICE"}},
                      LookupCase{"RelativeProgramDirectory", "build/game", "", false, {}},
                      LookupCase{"WindowsSuffixAndSeparators",
                                 "C:\\Games\\Tessary",
                                 ".;C:\\Tools;tools;\\\\server\\share;D:/bin/",
                                 true,
                                 {"C:\\Games\\Tessary\\LATTICE.exe", "C:\\Tools\\LATTICE.exe",
                                  "\\\\server\\share\\LATTICE.exe", "D:/bin/LATTICE.exe"}}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tessary
