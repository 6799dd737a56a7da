// A program started without standard input, output or error gets them back on /dev/null.
#include "standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace tessary
