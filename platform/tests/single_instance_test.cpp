// The lock keeps out a second copy and does not keep out the next start after a crash.
#include "single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

namespace tessary {
namespace {

TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<SingleInstance>("tessary", dir.path());
    ASSERT_TRUE(first->acquire());
    // A second lock object stands for a second copy: QLockFile refuses it even in one process.
    SingleInstance second("tessary", dir.path());
    EXPECT_FALSE(second.acquire());
    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstance, ProgramsDoNotBlockEachOther) {
    QTemporaryDir dir;
    SingleInstance game("tessary", dir.path());
    SingleInstance editor("LATTICE", dir.path());
    EXPECT_TRUE(game.acquire());
    EXPECT_TRUE(editor.acquire());
}

TEST(SingleInstance, LockOfACrashedCopyIsTakenOver) {
    QTemporaryDir dir;
    SingleInstance instance("tessary", dir.path());
    // What a crashed copy leaves: a lock naming a process that no longer runs.
    QFile stale(instance.lockFilePath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999999\ntessary\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    EXPECT_TRUE(instance.acquire());
}

TEST(SingleInstance, ALockThatCannotBeMadeDoesNotStopTheProgram) {
    QTemporaryDir dir;
    // A regular file where the runtime directory should be: no lock file can be made inside.
    const QString notADirectory = dir.filePath("runtime");
    QFile file(notADirectory);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SingleInstance instance("tessary", notADirectory);
    EXPECT_TRUE(instance.acquire());
}

}  // namespace
}  // namespace tessary
