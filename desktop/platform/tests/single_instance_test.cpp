// The lock keeps out a second copy, never the next start after a crash, and lives where no
// other user can reach it.
#include "single_instance.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "file_contents.h"
#include "unprivileged.h"

namespace {
// Runs once, just before the next lock is taken: what other copies do at that moment.
std::function<void()> beforeNextLock;
}  // namespace

// Stands in for the C library's own, which it calls, so that a test can act between a lock
// file's open and its lock.
extern "C" int flock(int fd, int operation) noexcept {
    if (std::function<void()> act = std::exchange(beforeNextLock, nullptr)) act();
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace tessary {
namespace {

using testing::GiveToUnprivileged;
using testing::Put;
using testing::Read;
using testing::RunUnprivileged;

mode_t ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<SingleInstance>("tessary", dir.path());
    ASSERT_TRUE(first->acquire());
    // A second lock object stands for a second copy: the lock refuses it even in one process.
    SingleInstance second("tessary", dir.path());
    EXPECT_FALSE(second.acquire());
    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstance, ACopyInAnotherProcessHoldsItUntilItEnds) {
    QTemporaryDir dir;
    int ready[2], finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance held("tessary", dir.path());
        const char answer = held.acquire() ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &answer, 1);
        char done;
        n = ::read(finish[0], &done, 1);
        ::_exit(0);  // ends without any clean-up, as a crash would
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    SingleInstance instance("tessary", dir.path());
    EXPECT_FALSE(instance.acquire());
    ASSERT_EQ(::write(finish[1], "x", 1), 1);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(instance.acquire());
    for (int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
}

TEST(SingleInstance, ProgramsDoNotBlockEachOther) {
    QTemporaryDir dir;
    SingleInstance game("tessary", dir.path());
    SingleInstance editor("LATTICE", dir.path());
    EXPECT_TRUE(game.acquire());
    EXPECT_TRUE(editor.acquire());
}

struct BrokenLock {
    const char* name;
    // Leaves something at `lock` (with a witness file in `aside` where it needs one); false to
    // skip where it cannot be made.
    std::function<bool(const QString& lock, const QString& aside)> make;
};

void PrintTo(const BrokenLock& c, std::ostream* out) { *out << c.name; }

class TakenOver : public ::testing::TestWithParam<BrokenLock> {};

// Whatever a crash, another machine or another user left, the next start opens its window, and
// the lock it then holds keeps out a second copy.
TEST_P(TakenOver, TheNextStartRunsAndHoldsTheLock) {
    QTemporaryDir dir;
    QTemporaryDir aside;
    ASSERT_TRUE(dir.isValid() && aside.isValid());
    SingleInstance instance("tessary", dir.path());
    if (!GetParam().make(instance.lockFilePath(), aside.path()))
        GTEST_SKIP() << "cannot lay out this case here";
    EXPECT_TRUE(instance.acquire());
    EXPECT_FALSE(SingleInstance("tessary", dir.path()).acquire());
    const QFileInfo lock(instance.lockFilePath());
    EXPECT_TRUE(lock.isFile() && !lock.isSymLink());
    // Another user's file would be theirs to lock, to keep us out, or to remove under us.
    EXPECT_EQ(lock.ownerId(), ::geteuid());
    // A link is replaced, never followed: what it pointed at is left alone.
    EXPECT_EQ(Read(aside.filePath("target")), QByteArray("precious"));
}

const auto Content = [](QByteArray bytes) {
    return [bytes](const QString& lock, const QString& aside) {
        return Put(aside + "/target", "precious") && Put(lock, bytes);
    };
};

INSTANTIATE_TEST_SUITE_P(
    Locks, TakenOver,
    ::testing::Values(
        // What a kill during the lock's creation really leaves.
        BrokenLock{"Empty", Content("")},
        BrokenLock{"Garbage", Content(QByteArray("\xff\xfe not a lock \0\0", 17))},
        BrokenLock{"OfADeadProcess",
                   Content("999999999\ntessary\n" + QSysInfo::machineHostName().toUtf8() + "\n")},
        // Process 1 is alive here, but not as a holder of this lock.
        BrokenLock{"OfALiveProcessThatDoesNotHoldIt",
                   Content("1\ntessary\n" + QSysInfo::machineHostName().toUtf8() + "\n")},
        BrokenLock{"NamingAnotherMachine", Content("1\ntessary\nsomewhere-else.example\n")},
        BrokenLock{"LinkToAFile",
                   [](const QString& lock, const QString& aside) {
                       return Put(aside + "/target", "precious") &&
                              QFile::link(aside + "/target", lock);
                   }},
        BrokenLock{"DanglingLink",
                   [](const QString& lock, const QString& aside) {
                       return Put(aside + "/target", "precious") &&
                              QFile::link(aside + "/gone", lock);
                   }},
        BrokenLock{"OfAnotherUser",
                   [](const QString& lock, const QString& aside) {
                       return ::geteuid() == 0 && Put(aside + "/target", "precious") &&
                              Put(lock, "1\ntessary\n\n") && GiveToUnprivileged(lock);
                   }},
        BrokenLock{"NamedPipe",
                   [](const QString& lock, const QString& aside) {
                       return Put(aside + "/target", "precious") &&
                              ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0;
                   }}),
    [](const ::testing::TestParamInfo<BrokenLock>& info) { return info.param.name; });

TEST(SingleInstance, ALockFileReplacedBetweenItsOpenAndItsLockIsNotTheLock) {
    QTemporaryDir dir;
    SingleInstance late("tessary", dir.path());
    std::optional<SingleInstance> other;
    beforeNextLock = [&] {
        // The copy that held it ends and removes it; another starts and takes a new one.
        ASSERT_TRUE(QFile::remove(late.lockFilePath()));
        other.emplace("tessary", dir.path());
        ASSERT_TRUE(other->acquire());
    };
    EXPECT_FALSE(late.acquire());
    EXPECT_FALSE(beforeNextLock);
}

struct ForeignLockCase {
    const char* name;
    mode_t folderMode;  // without its write bit, nothing in it can be removed
    bool lockMovesToTheFallback;
};

void PrintTo(const ForeignLockCase& c, std::ostream* out) { *out << c.name; }

class ForeignLock : public ::testing::TestWithParam<ForeignLockCase> {};

// Another user's lock file that the user may not even open: removed where the folder lets us,
// else the lock is taken in the fallback folder; a second copy is refused either way.
TEST_P(ForeignLock, IsReplacedOrAvoidedAndStillKeepsOutASecondCopy) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs the superuser to lay out";
    QTemporaryDir dir;
    QTemporaryDir fallback;
    ASSERT_TRUE(dir.isValid() && fallback.isValid());
    const QString lock = dir.filePath("tessary.lock");
    // The test's own user stands for the other one: the copies run as "nobody".
    ASSERT_TRUE(Put(lock, "1\ntessary\n\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), GetParam().folderMode), 0);
    ASSERT_TRUE(GiveToUnprivileged(dir.path()) && GiveToUnprivileged(fallback.path()));
    const QString expectedLock =
        GetParam().lockMovesToTheFallback ? fallback.filePath("tessary.lock") : lock;
    const int result = RunUnprivileged([&] {
        SingleInstance first("tessary", dir.path(), fallback.path());
        if (!first.acquire()) return 1;
        if (first.lockFilePath() != expectedLock) return 2;
        if (!QFileInfo::exists(expectedLock)) return 3;
        SingleInstance second("tessary", dir.path(), fallback.path());
        if (second.acquire()) return 4;
        return 0;
    });
    EXPECT_EQ(result, 0) << "1: refused, 2: elsewhere, 3: no file, 4: a second copy ran";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ForeignLock,
    ::testing::Values(ForeignLockCase{"InTheUsersFolder", 0700, false},
                      ForeignLockCase{"InAFolderTheUserCannotWrite", 0500, true}),
    [](const ::testing::TestParamInfo<ForeignLockCase>& info) { return info.param.name; });

TEST(SingleInstance, ALockThatCannotBeMadeDoesNotStopTheProgram) {
    QTemporaryDir dir;
    // A regular file where the lock's folder should be: no lock file can be made inside.
    const QString notADirectory = dir.filePath("runtime");
    ASSERT_TRUE(Put(notADirectory, ""));
    SingleInstance instance("tessary", notADirectory);
    EXPECT_TRUE(instance.acquire());
}

struct FolderCase {
    const char* name;
    // Prepares the runtime folder; returns what it should be called, or nothing to skip.
    std::function<bool(const QString& runtime)> makeRuntime;
    bool runtimeIsUsed;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class LockFolder : public ::testing::TestWithParam<FolderCase> {};

// The runtime folder only when nobody else can write it; else a private folder in the cache,
// never the shared temporary folder.
TEST_P(LockFolder, IsOneOnlyTheUserCanWrite) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString runtime = root.filePath("runtime");
    const QString cache = root.filePath("home/.cache");
    if (!GetParam().makeRuntime(runtime)) GTEST_SKIP() << "cannot lay out this case here";
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    SingleInstance instance("tessary");
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("XDG_CACHE_HOME", savedCache);

    const QString expectedFolder = GetParam().runtimeIsUsed ? runtime : cache + "/tessary";
    EXPECT_EQ(instance.lockFilePath(), expectedFolder + "/tessary.lock");
    EXPECT_EQ(ModeOf(expectedFolder), mode_t(0700));
    EXPECT_TRUE(instance.acquire());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LockFolder,
    ::testing::Values(FolderCase{"PrivateRuntimeFolder",
                                 [](const QString& runtime) {
                                     return ::mkdir(runtime.toUtf8(), 0700) == 0;
                                 },
                                 true},
                      FolderCase{"RuntimeFolderOthersCanWrite",
                                 [](const QString& runtime) {
                                     return ::mkdir(runtime.toUtf8(), 0700) == 0 &&
                                            ::chmod(runtime.toUtf8(), 01777) == 0;
                                 },
                                 false},
                      FolderCase{"RuntimeFolderOthersCanList",
                                 [](const QString& runtime) {
                                     return ::mkdir(runtime.toUtf8(), 0700) == 0 &&
                                            ::chmod(runtime.toUtf8(), 0755) == 0;
                                 },
                                 false},
                      FolderCase{"RuntimeFolderOfAnotherUser",
                                 [](const QString& runtime) {
                                     return ::geteuid() == 0 &&
                                            ::mkdir(runtime.toUtf8(), 0700) == 0 &&
                                            GiveToUnprivileged(runtime);
                                 },
                                 false},
                      FolderCase{"RuntimeFolderIsALink",
                                 [](const QString& runtime) {
                                     return ::mkdir((runtime + ".real").toUtf8(), 0700) == 0 &&
                                            QFile::link(runtime + ".real", runtime);
                                 },
                                 false},
                      FolderCase{"NoRuntimeFolder", [](const QString&) { return true; }, false}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// Sets the environment's runtime and cache folders for one scope, and puts them back after.
class BaseFolders {
public:
    BaseFolders(const QByteArray& runtime, const QByteArray& cache)
        : runtime_(qgetenv("XDG_RUNTIME_DIR")), cache_(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("XDG_CACHE_HOME", cache);
    }
    ~BaseFolders() {
        qputenv("XDG_RUNTIME_DIR", runtime_);
        qputenv("XDG_CACHE_HOME", cache_);
    }

private:
    QByteArray runtime_, cache_;
};

// What stands at the lock's path that no lock can be had in: every copy meets in the cache's
// private folder instead, and the second is refused there, rather than both running.
TEST(LockFolder, ALockThatCannotBeHadInTheRuntimeFolderIsTakenInTheCache) {
    QTemporaryDir root;
    const QByteArray runtime = QFile::encodeName(root.filePath("runtime"));
    const QByteArray cache = QFile::encodeName(root.filePath("cache"));
    ASSERT_EQ(::mkdir(runtime.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((runtime + "/tessary.lock").constData(), 0700), 0);
    BaseFolders folders(runtime, cache);
    SingleInstance first("tessary");
    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.held());
    EXPECT_EQ(first.lockFilePath(), cache + "/tessary/tessary.lock");
    SingleInstance second("tessary");
    EXPECT_FALSE(second.acquire());
}

// Folders whose names are no UTF-8 are the folders they name, byte for byte; a relative one is
// no base folder at all.
TEST(LockFolder, FolderNamesAreTakenAsTheirBytes) {
    QTemporaryDir root;
    const QByteArray base = QFile::encodeName(root.path());
    const QByteArray runtime = base + "/run\xff";
    ASSERT_EQ(::mkdir(runtime.constData(), 0700), 0);
    {
        BaseFolders folders(runtime, base + "/cache");
        SingleInstance instance("tessary");
        ASSERT_TRUE(instance.acquire());
        EXPECT_EQ(instance.lockFilePath(), runtime + "/tessary.lock");
    }
    const QByteArray cache = base + "/cache\xfe";
    {
        BaseFolders folders("relative/run", cache);
        SingleInstance instance("tessary");
        ASSERT_TRUE(instance.acquire());
        EXPECT_EQ(instance.lockFilePath(), cache + "/tessary/tessary.lock");
        struct stat info {};
        EXPECT_EQ(::lstat((cache + "/tessary").constData(), &info), 0);
    }
}

TEST(LockFolder, ThePrivateFolderIsTightenedOrRefusedButNeverShared) {
    QTemporaryDir root;
    const QString cache = root.filePath("cache");
    const QByteArray cacheBytes = QFile::encodeName(cache);
    ASSERT_TRUE(QDir().mkpath(cache + "/tessary"));
    ASSERT_EQ(::chmod(QFile::encodeName(cache + "/tessary").constData(), 0755), 0);
    EXPECT_EQ(PrivateLockDirectory({}, cacheBytes), cacheBytes + "/tessary");
    EXPECT_EQ(ModeOf(cache + "/tessary"), mode_t(0700));

    if (::geteuid() == 0) {
        ASSERT_TRUE(GiveToUnprivileged(cache + "/tessary"));
        EXPECT_EQ(PrivateLockDirectory({}, cacheBytes), QByteArray());
    }
    const QString linked = root.filePath("linked");
    ASSERT_TRUE(QDir().mkpath(linked));
    ASSERT_TRUE(QFile::link(root.path(), linked + "/tessary"));
    EXPECT_EQ(PrivateLockDirectory({}, QFile::encodeName(linked)), QByteArray());
    EXPECT_EQ(PrivateLockDirectory({}, {}), QByteArray());
}

}  // namespace
}  // namespace tessary
