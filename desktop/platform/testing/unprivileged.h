// Running part of a test as an ordinary user, so that file permissions bind under root too.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <functional>

namespace tessary::testing {

// The account "nobody": never the one running the tests, so also "another user".
inline constexpr uid_t kOtherUser = 65534;

// Runs `body` in a child process as "nobody" when the test runs as root, else as it is; returns
// what `body` returns (0..254), or -1 when the child did not end by itself.
inline int RunUnprivileged(const std::function<int()>& body) {
    if (::geteuid() != 0) return body();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(255);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

// Hands `path` (not following a link) to the user RunUnprivileged runs as; nothing to do when
// the test already runs as that user.
inline bool GiveToUnprivileged(const QString& path) {
    if (::geteuid() != 0) return true;
    return ::lchown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
}

}  // namespace tessary::testing
