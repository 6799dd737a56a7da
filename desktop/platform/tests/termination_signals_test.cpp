// Signals that end the session arrive in the event loop, and the exit hook runs only while set.
#include "termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace tessary {
namespace {

TEST(TerminationSignals, ArriveInTheEventLoopAndLeaveTheDefaultBehind) {
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    std::vector<int> received;
    {
        TerminationSignals endSignals;
        QObject::connect(&endSignals, &TerminationSignals::received,
                         [&](int signalNumber) { received.push_back(signalNumber); });
        ASSERT_EQ(::raise(SIGTERM), 0);  // without the handler this ends the test program
        ASSERT_EQ(::raise(SIGHUP), 0);
        EXPECT_TRUE(received.empty()) << "a handler must do nothing but note the signal";
        for (int round = 0; round < 100 && received.size() < 2; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGHUP}));
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// exit() in a child, as the toolkit calls it when the display's connection breaks.
bool ChildLeavesFile(const QString& path, bool clearAgain) {
    const pid_t child = ::fork();
    if (child == 0) {
        SetLastWords([&] {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write("kept");
        });
        if (clearAgain) SetLastWords(nullptr);
        std::exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && QFile::exists(path);
}

TEST(LastWords, RunAtExitOnlyWhileSet) {
    QTemporaryDir dir;
    EXPECT_TRUE(ChildLeavesFile(dir.filePath("set"), false));
    EXPECT_FALSE(ChildLeavesFile(dir.filePath("cleared"), true));
}

}  // namespace
}  // namespace tessary
