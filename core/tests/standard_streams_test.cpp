// A program started without standard input, output or error gets them back on /dev/null.
#include "standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tessary {
namespace {

bool IsDevNull(int descriptor) {
    struct stat opened {};
    struct stat null {};
    return ::fstat(descriptor, &opened) == 0 && ::stat("/dev/null", &null) == 0 &&
           S_ISCHR(opened.st_mode) && opened.st_rdev == null.st_rdev;
}

// Each of the three closed alone, and all of them: the next file opened never takes their place.
TEST(StandardStreams, ClosedOnesAreOpenedOnDevNullAndOpenOnesAreLeftAlone) {
    for (const int closed : {0, 1, 2, -1}) {
        SCOPED_TRACE(closed < 0 ? std::string("all three")
                                : "descriptor " + std::to_string(closed));
        const pid_t child = ::fork();
        if (child == 0) {
            int report[2];
            if (::pipe(report) != 0) ::_exit(10);
            // The pipe stands for a stream that is open and must stay what it is.
            for (int descriptor = 0; descriptor <= 2; ++descriptor) {
                if (closed < 0 || descriptor == closed) {
                    ::close(descriptor);
                } else if (::dup2(report[1], descriptor) < 0) {
                    ::_exit(11);
                }
            }
            OpenClosedStandardStreams();
            for (int descriptor = 0; descriptor <= 2; ++descriptor) {
                const bool shouldBeNull = closed < 0 || descriptor == closed;
                if (IsDevNull(descriptor) != shouldBeNull) ::_exit(20 + descriptor);
            }
            const int next = ::open("/dev/null", O_RDONLY);
            ::_exit(next > 2 ? 0 : 30);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "20 + n: descriptor n wrong; 30: a file took one";
    }
}

// What a program prints where it cannot go, into a full disk or a standard output that was
// closed at its start, is noticed at its end and said on standard error, in one line.
TEST(StandardStreams, OutputThatDidNotGetOutIsSaidAtTheEnd) {
    const struct {
        const char* where;  // standard output's file, or nothing for a closed one
        bool written;       // something is printed at all
        const char* says;
        bool longText = false;  // more than the stream's buffer, written in one call
    } cases[] = {
        {"/dev/full", true,
         "prog: 標準出力に書き込めませんでした (ディスクに空きがありません)。\n"},
        {"/dev/full", true, "prog: 標準出力に書き込めませんでした (ディスクに空きがありません)。\n",
         true},
        {nullptr, true, "prog: 標準出力に書き込めませんでした (書き込み先が閉じられています)。\n"},
        {"/dev/null", true, ""},
        {nullptr, false, ""},
    };
    for (const auto& [where, written, says, longText] : cases) {
        SCOPED_TRACE(std::string(where ? where : "closed") + (written ? ", written" : "") +
                     (longText ? ", a long text" : ""));
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        std::fflush(stdout);  // else the child would flush the test's own pending lines
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            if (::dup2(report[1], 2) < 0) ::_exit(10);
            ::close(1);
            if (where && ::open(where, O_WRONLY) != 1) ::_exit(11);
            OpenClosedStandardStreams();
            if (written && longText) WriteStandardOutput(std::string(64 * 1024, 'x'));
            if (written && !longText) std::printf("the answer\n");
            ::_exit(StandardOutputWritten("prog") ? 0 : 1);
        }
        ::close(report[1]);
        std::string said;
        char buffer[256];
        for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(got));
        ::close(report[0]);
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), *says ? 1 : 0);
        EXPECT_EQ(said, says);
    }
}

}  // namespace
}  // namespace tessary
