// The whole-file writer on a real disk: what it refuses, what it follows, what it tidies up.
#include "whole_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "file_contents.h"
#include "unprivileged.h"

namespace tessary {
namespace {

using testing::GiveToUnprivileged;
using testing::Put;
using testing::Read;
using testing::RunUnprivileged;

// Lays out links, pipes, sockets, folders and half-written files in a temporary folder, calls
// WriteWholeFile and checks both the failure it reports and what is then on disk. The fixture
// WholeFileWriter makes a "play" folder for the target path and an "elsewhere" folder for what
// links lead to; Listing and Describe turn their entries into text, so one string comparison also
// shows a stray temporary file. Another user's files are laid out only as the superuser, through
// GiveToUnprivileged, and RunUnprivileged does a write without the superuser's freedom to ignore
// permissions.
QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// What a path is, without following it: its type, where a link points, a file's bytes.
std::string Describe(const QString& path) {
    struct stat info {};
    if (::lstat(Encoded(path).constData(), &info) != 0) return "missing";
    // symLinkTarget gives an absolute path even for a relative link. Returning here also means
    // that a loop or a dangling link is described without being followed.
    if (S_ISLNK(info.st_mode)) return "link to " + QFile::symLinkTarget(path).toStdString();
    if (S_ISREG(info.st_mode)) return "file " + Read(path).toStdString();
    if (S_ISDIR(info.st_mode)) return "folder";
    if (S_ISFIFO(info.st_mode)) return "pipe";
    if (S_ISCHR(info.st_mode)) return "device";
    if (S_ISSOCK(info.st_mode)) return "socket";
    return "other";
}

// Every entry of a folder with what it is, hidden ones and temporary files included.
std::string Listing(const QString& folder) {
    std::string listing;
    // Without QDir::System the list would leave out pipes, sockets, devices and dangling links,
    // which are what many cases lay out. The default order is by name, so expected listings can be
    // written down as fixed text.
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                      QDir::Hidden | QDir::System)) {
        listing += name.toStdString() + ": " + Describe(folder + "/" + name) + "\n";
    }
    return listing;
}

// The target path is only named here, not created: each test starts with two empty folders and
// puts at the path what it needs. A failed ASSERT in SetUp keeps the test's body from running.
class WholeFileWriter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath("play");
        outside = root.filePath("elsewhere");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(QDir().mkdir(outside));
        path = folder + "/tessary.yen";
    }
    // The line "--" parts the two folders, so an entry that moved from one to the other changes
    // the text.
    std::string State() const { return Listing(folder) + "--\n" + Listing(outside); }

    QTemporaryDir root;
    QString folder, outside, path;
};

struct RefusedCase {
    const char* name;
    // Lays out `path` (in `folder`) and whatever it points at in `outside`; false to skip.
    std::function<bool(const QString& path, const QString& outside)> make;
    WriteFailure expected;
};

// GoogleTest finds this by the parameter's type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// WholeFileWriter already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RefusedTarget : public WholeFileWriter, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTarget, IsLeftExactlyAsItWasWithTheReason) {
    if (!GetParam().make(path, outside)) GTEST_SKIP() << "cannot lay out this case here";
    // Taken after the layout and before the write, so the comparison covers the types, link
    // targets and file bytes of the entries in both folders, and any temporary file left by the
    // refused write.
    const std::string before = State();
    const WriteResult result = WriteWholeFile(path, " 4711 \r\n 57 \r\n");
    EXPECT_EQ(result.failure, GetParam().expected);
    EXPECT_EQ(State(), before);
}

// symlink stores the target as written and does not check that it exists. Dangling links, loops,
// relative targets and links made before their target all rely on this.
bool Link(const QString& target, const QString& link) {
    return ::symlink(Encoded(target).constData(), Encoded(link).constData()) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTarget,
    ::testing::Values(
        RefusedCase{"LinkToADevice",
                    [](const QString& path, const QString& outside) {
                        // A device of our own making, never a real one: the old writer
                        // replaced whatever node the link reached.
                        const QString device = outside + "/null";
                        // Making a device node needs privileges; where the system refuses, the
                        // case returns false and is skipped.
                        return ::mknod(Encoded(device).constData(), S_IFCHR | 0666,
                                       makedev(1, 3)) == 0 &&
                               Link(device, path);
                    },
                    WriteFailure::SpecialFile},
        RefusedCase{"NamedPipe",
                    [](const QString& path, const QString&) {
                        // A plain open of a pipe for writing waits until someone reads from it, so
                        // a writer that opened the target before looking at its type would hang
                        // here instead of failing.
                        return ::mkfifo(Encoded(path).constData(), 0600) == 0;
                    },
                    WriteFailure::SpecialFile},
        RefusedCase{"LinkToANamedPipe",
                    [](const QString& path, const QString& outside) {
                        return ::mkfifo(Encoded(outside + "/pipe").constData(), 0600) == 0 &&
                               Link(outside + "/pipe", path);
                    },
                    WriteFailure::SpecialFile},
        RefusedCase{"Socket",
                    [](const QString& path, const QString&) {
                        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                        sockaddr_un address{};
                        address.sun_family = AF_UNIX;
                        const QByteArray name = Encoded(path);
                        // The name must be shorter than sun_path, which leaves room for its ending
                        // zero; that zero is there already because the address starts out zeroed.
                        // A longer temporary path skips the case.
                        if (fd < 0 || name.size() >= int(sizeof address.sun_path)) return false;
                        std::memcpy(address.sun_path, name.constData(), name.size());
                        // Binding creates the socket's entry in the folder, and the entry stays
                        // after the descriptor is closed, so the write meets a socket that nobody
                        // listens on.
                        const bool bound =
                            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                        ::close(fd);
                        return bound;
                    },
                    WriteFailure::SpecialFile},
        RefusedCase{"DanglingLink",
                    [](const QString& path, const QString& outside) {
                        // Refusing also means that "gone" is not created at the far end of the
                        // link; the comparison of both folders would show it.
                        return Link(outside + "/gone", path);
                    },
                    WriteFailure::UnsafeLink},
        RefusedCase{"RelativeChainEndingNowhere",
                    [](const QString& path, const QString& outside) {
                        // Each relative target counts from the folder of the link that holds it:
                        // from "play", "../elsewhere/hop" reaches the second link, and from
                        // "elsewhere", "gone" names a file that is not there.
                        return Link("../elsewhere/hop", path) && Link("gone", outside + "/hop");
                    },
                    WriteFailure::UnsafeLink},
        RefusedCase{"LinkOfAnotherUser",
                    [](const QString& path, const QString& outside) {
                        // Only the superuser can give a link away; as anyone else the case is
                        // another user's to lay out.
                        return ::geteuid() == 0 && Put(outside + "/mine", "precious") &&
                               Link(outside + "/mine", path) && GiveToUnprivileged(path);
                    },
                    WriteFailure::UnsafeLink},
        RefusedCase{"LinkToAFolder",
                    [](const QString& path, const QString& outside) { return Link(outside, path); },
                    WriteFailure::IsDirectory},
        RefusedCase{"LoopOfLinks",
                    [](const QString& path, const QString& outside) {
                        // The path leads to "b" and "b" leads back to the path, so following the
                        // links reaches no file, and a writer that walks them itself needs an end
                        // to its steps.
                        return Link(outside + "/b", path) && Link(path, outside + "/b");
                    },
                    WriteFailure::UnsafeLink},
        RefusedCase{"Folder",
                    [](const QString& path, const QString&) {
                        return QDir().mkdir(path) && Put(path + "/keep", "k");
                    },
                    WriteFailure::IsDirectory},
        RefusedCase{"ReadOnlyFile",
                    [](const QString& path, const QString&) {
                        // The superuser could open this file for writing, and replacing it by a
                        // rename asks only for rights on the folder. The refusal must therefore
                        // come from looking at the file's mode, not from a failed system call.
                        return Put(path, "old") &&
                               QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
                    },
                    WriteFailure::WriteProtected}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(WholeFileWriter, FollowsTheUsersOwnLinkToARegularFileAndKeepsTheLink) {
    ASSERT_TRUE(Put(outside + "/record", "old"));
    // Owner-only access differs from what a new file gets under a usual umask, so the check at the
    // end shows that the mode of the old record was carried over.
    ASSERT_TRUE(QFile::setPermissions(outside + "/record", QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(Link(outside + "/record", path));
    EXPECT_TRUE(WriteWholeFile(path, "new bytes").ok());
    EXPECT_EQ(State(), "tessary.yen: link to " + (outside + "/record").toStdString() +
                           "\n--\nrecord: file new bytes\n");
    // permissions() also reports what the current user may do, hence the User flags beside the
    // Owner flags set above. A Group or Other flag would fail the comparison.
    EXPECT_EQ(QFile::permissions(outside + "/record"),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// The second text has 6 bytes and the first 17, so a tail left from the earlier file would show in
// the listing.
TEST_F(WholeFileWriter, CreatesAMissingFileAndReplacesAnOldOneWhole) {
    EXPECT_TRUE(WriteWholeFile(path, "first, and longer").ok());
    EXPECT_TRUE(WriteWholeFile(path, "second").ok());
    EXPECT_EQ(Listing(folder), "tessary.yen: file second\n");
}

TEST_F(WholeFileWriter, FailuresSayWhyAndWhetherTheEarlierFileIsThere) {
    // A file-size limit fails the write as a full disk does, for the superuser too.
    const auto writeWithLimit = [&](const QString& target) {
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. It is
        // ignored before the limit drops and restored after the limit is lifted, so the write gets
        // an error to report instead.
        const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved;
        // The text written has 14 bytes, so 4 go through and the rest fail. Only the soft limit is
        // lowered, which lets an ordinary user raise it again; it holds for the whole process, so
        // it is put back before any check prints.
        tight.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &tight);
        const WriteResult result = WriteWholeFile(target, " 4711 \r\n 57 \r\n");
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previousHandler);
        return result;
    };
    ASSERT_TRUE(Put(path, " 1 \r\n 42 \r\n"));
    WriteResult result = writeWithLimit(path);
    EXPECT_EQ(result.failure, WriteFailure::DiskFull);
    EXPECT_TRUE(result.earlierFileKept);
    result = writeWithLimit(folder + "/new");
    EXPECT_EQ(result.failure, WriteFailure::DiskFull);
    EXPECT_FALSE(result.earlierFileKept);
    // The old record ends in its own line break and Listing adds another, hence the "\n\n". That
    // "new" is absent shows that the failed write left neither the file nor a temporary one.
    EXPECT_EQ(Listing(folder), "tessary.yen: file  1 \r\n 42 \r\n\n");

    result = WriteWholeFile(folder + "/no such folder/tessary.yen", "x");
    EXPECT_EQ(result.failure, WriteFailure::CannotCreate);
    EXPECT_FALSE(result.earlierFileKept);

    // Another user's link is left alone, and with it the record it leads to, when there is one.
    if (::geteuid() == 0) {
        ASSERT_TRUE(Put(outside + "/linked", " 1 \r\n 9 \r\n"));
        for (const auto& [name, target, kept] : {std::tuple{"theirs", "/linked", true},
                                                 std::tuple{"theirs-to-nothing", "/gone", false}}) {
            // GiveToUnprivileged changes the owner of the link itself; the folder and the record
            // "linked" stay with the test's user. The link's owner alone is thus the reason for
            // refusing the first case, though the record behind it could be written.
            const QString link = folder + "/" + name;
            ASSERT_TRUE(Link(outside + target, link) && GiveToUnprivileged(link));
            result = WriteWholeFile(link, "x");
            EXPECT_EQ(result.failure, WriteFailure::UnsafeLink) << name;
            EXPECT_EQ(result.earlierFileKept, kept) << name;
        }
        EXPECT_EQ(Read(outside + "/linked"), QByteArray(" 1 \r\n 9 \r\n"));
    }
}

// A folder that refuses new files, holding the file to be written: the in-place write is taken
// there and only where it is asked for.
TEST_F(WholeFileWriter, InPlaceOnlyWhereTheFolderRefusesNewFilesAndOnlyWhenAsked) {
    const QString closed = folder + "/closed";
    ASSERT_TRUE(QDir().mkdir(closed));
    const QString stage = closed + "/stage", locked = closed + "/locked";
    ASSERT_TRUE(Put(stage, "the old stage, longer than the new one"));
    ASSERT_TRUE(Put(locked, "read-only"));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner));
    // The temporary folder is open to its owner only. The execute bit for others lets "nobody"
    // pass through root and "play" to reach "closed" without being able to list them.
    ASSERT_TRUE(QFile::setPermissions(
        root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(
        folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
    for (const QString& entry : {closed, stage, locked}) ASSERT_TRUE(GiveToUnprivileged(entry));
    // The write bit goes last, once the files are in place and handed over. Without it no
    // temporary file can be made in "closed", yet "stage" itself stays writable, which is the
    // situation the fallback is for.
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));

    const auto write = [](const QString& target, InPlaceFallback fallback) {
        // The superuser ignores the folder's mode, so the write has to run as an ordinary user.
        // Only a small number comes back from a child process, hence the failure as an int; -1
        // would mean that the child did not finish.
        return RunUnprivileged(
            [&] { return static_cast<int>(WriteWholeFile(target, "new", fallback).failure); });
    };
    EXPECT_EQ(write(stage, InPlaceFallback::Never), int(WriteFailure::CannotCreate));
    EXPECT_EQ(Read(stage), "the old stage, longer than the new one");
    EXPECT_EQ(write(stage, InPlaceFallback::WhenFolderRefusesNewFiles), int(WriteFailure::None));
    // The old text has 38 bytes and the new one 3, so writing in place must also cut the file to
    // its new length.
    EXPECT_EQ(Read(stage), "new");
    // The fallback does not override the file's own protection: "locked" is readable only. The
    // missing file below cannot be written in place either, because there is nothing to open and
    // the folder takes no new entry.
    EXPECT_EQ(write(locked, InPlaceFallback::WhenFolderRefusesNewFiles),
              int(WriteFailure::WriteProtected));
    EXPECT_EQ(write(closed + "/missing", InPlaceFallback::WhenFolderRefusesNewFiles),
              int(WriteFailure::CannotCreate));
    // An ordinary user needs the write bit back for the temporary folder to be cleared away
    // afterwards. The checks on the writes are EXPECTs, so this line is reached even when one of
    // them fails.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Listing(closed), "locked: file read-only\nstage: file new\n");
}

// What a copy killed between making its temporary file and renaming it leaves behind.
class Leftovers : public WholeFileWriter {
protected:
    // A process number that was used and is gone.
    static pid_t DeadProcess() {
        const pid_t child = ::fork();
        // The ended child keeps its number until it is waited for, and would still look like an
        // existing process; waiting releases the number before it is returned.
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }
    // Sets a file's times to an hour ago, before this test program started.
    static void Age(const QString& entry) {
        timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        // The first entry is the access time and the second the modification time. The change time
        // cannot be set and stays at now, so only these two make a file look old. NOFOLLOW dates a
        // link itself instead of its target.
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, Encoded(entry).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
};

TEST_F(Leftovers, AKilledWriteLeavesANameThatSaysWhoseItIs) {
    // The file-size limit with its default action kills the writer in the middle of its write.
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit none{0, 0};
        // The default action of SIGXFSZ may also write a core file, which this prevents.
        setrlimit(RLIMIT_CORE, &none);
        rlimit tight{4, 4};
        setrlimit(RLIMIT_FSIZE, &tight);
        // A child inherits an ignored signal as ignored, and the write would then return an error
        // and get to tidy up. The default action makes the kill certain once the 14 bytes pass the
        // limit of 4.
        signal(SIGXFSZ, SIG_DFL);
        WriteWholeFile(path, " 4711 \r\n 57 \r\n");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was expected to be cut off";
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The one entry is the temporary file: the kill came before the rename, so "tessary.yen"
    // itself does not exist.
    ASSERT_EQ(left.size(), 1);
    // The name is made of the target's name, a fixed marker, the writer's process number and six
    // more characters. A child numbered 4321 could leave "tessary.yen.tessary-tmp.4321.Ab3dEf",
    // from which a later write can tell whose it was.
    const QString expectedStart = "tessary.yen.tessary-tmp." + QString::number(child) + ".";
    EXPECT_TRUE(left[0].startsWith(expectedStart)) << left[0].toStdString();
    EXPECT_EQ(left[0].size(), expectedStart.size() + 6);
}

TEST_F(Leftovers, OnlyOurOwnOldOnesOfGoneProcessesAreRemoved) {
    const QString dead = QString::number(DeadProcess());
    const QString stem = folder + "/tessary.yen.tessary-tmp.";
    const QString removed[] = {
        stem + dead + ".Ab3dEf",
        stem + dead + ".zzzzzz",
        // Older than this process: an earlier one that had the same number, before a restart.
        stem + QString::number(::getpid()) + ".Ab3dEf",
    };
    // These are aged by an hour like the removed ones, so it is not their age that keeps them. The
    // near misses have five or seven characters at the end instead of six, or a letter after the
    // process number.
    const QString kept[] = {
        stem + "1.Ab3dEf",         // process 1 is alive: another copy's write, perhaps
        stem + dead + ".Ab3dE",    // not our pattern
        stem + dead + ".Ab3dEfg",  // not our pattern
        stem + dead + "x.Ab3dEf",  // not our pattern
        folder + "/other.tessary-tmp." + dead + ".Ab3dEf",  // another file's
        folder + "/tessary.yen.Ab3dEf",  // the toolkit's pattern, not ours to judge
    };
    for (const QString& entry : removed) ASSERT_TRUE(Put(entry, "x"));
    for (const QString& entry : kept) ASSERT_TRUE(Put(entry, "x"));
    const QString young = stem + dead + ".young1";  // newer than this process: not judged
    // The last parts "young1", "folder" and "link12" have six characters and the process is gone,
    // so their names fit the pattern. What must keep these entries is their age or their not being
    // regular files.
    const QString folderOfThatName = stem + dead + ".folder";
    const QString linkOfThatName = stem + dead + ".link12";
    ASSERT_TRUE(QDir().mkdir(folderOfThatName));
    ASSERT_TRUE(Link(outside + "/target", linkOfThatName));
    ASSERT_TRUE(Put(outside + "/target", "t"));
    // Making an entry stamps it with the present time, so the ageing comes after all of these are
    // laid out.
    for (const QString& entry : removed) Age(entry);
    for (const QString& entry : kept) Age(entry);
    Age(folderOfThatName);
    Age(linkOfThatName);
    ASSERT_TRUE(Put(young, "x"));
    // Set the young one into the future, so it is younger than this process for certain.
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec += 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, Encoded(young).constData(), times, 0), 0);
    if (::geteuid() == 0) {
        // Name, age and dead process all fit here, so the owner is the one thing that keeps this
        // file. The superuser could delete it, which means the writer has to compare owners
        // itself.
        const QString othersFile = stem + dead + ".others";
        ASSERT_TRUE(Put(othersFile, "x"));
        Age(othersFile);
        ASSERT_TRUE(GiveToUnprivileged(othersFile));
    }

    // The tidying is part of an ordinary successful write to the same target; no separate call
    // starts it.
    ASSERT_TRUE(WriteWholeFile(path, "new").ok());
    for (const QString& entry : removed)
        EXPECT_FALSE(QFileInfo::exists(entry)) << entry.toStdString();
    for (const QString& entry : kept) EXPECT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();
    EXPECT_TRUE(QFileInfo::exists(young));
    EXPECT_TRUE(QFileInfo(folderOfThatName).isDir());
    // isSymLink looks at the link itself, while exists() would follow it and answer for the
    // target.
    EXPECT_TRUE(QFileInfo(linkOfThatName).isSymLink());
    if (::geteuid() == 0) {
        EXPECT_TRUE(QFileInfo::exists(stem + dead + ".others"));
    }
    EXPECT_EQ(Read(path), "new");
}

}  // namespace
}  // namespace tessary
