// Writing problem files on a real disk: exact bytes, replacement, and failures that harm nothing.
#include "problem_file_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <functional>

#include "problem_file.h"

namespace tessary {
namespace {

// WriteProblemFile() resolves names against the current directory, so each test moves into a
// temporary folder and can then compare that folder's entire listing with what it expects.
class ProblemFileWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString previousDirectory = QDir::currentPath();
    const QByteArray stage = QByteArray::fromStdString(FormatProblemFile(BoardCells{}));

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    // Runs before the members are destroyed, so the process has left the folder by the time
    // QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previousDirectory); }

    // A failed ASSERT returns from this helper alone; the test is marked as failed but carries on.
    // The bytes are flushed when `file` closes at the end of the scope.
    static void Put(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // An unreadable file yields a marker instead of an empty array, so it cannot pass for an empty
    // file.
    static QByteArray Read(const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    // Every entry of the folder, temporary files included, with the bytes of each regular file.
    QMap<QString, QByteArray> Snapshot() const {
        QMap<QString, QByteArray> entries;
        const QDir folder(dir.path());
        // Hidden and System are needed to list dot files, pipes and broken links, which a plain
        // listing leaves out.
        for (const QFileInfo& info : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                          QDir::Hidden | QDir::System)) {
            // Only regular files are opened: reading a named pipe with no writer would block the
            // test.
            entries[info.fileName()] = info.isFile() && !info.isSymLink()
                                           ? Read(info.absoluteFilePath())
                                           : QByteArray("<not a file>");
        }
        return entries;
    }
};

TEST_F(ProblemFileWriterTest, WritesTheExactBytesAndReplacesAnOldFileWhole) {
    EXPECT_EQ(WriteProblemFile("stage1", stage), WriteFailure::None);
    Put("longer", QByteArray(1000, 'x'));
    EXPECT_EQ(WriteProblemFile("longer", stage), WriteFailure::None);

    const QMap<QString, QByteArray> expected{{"stage1", stage}, {"longer", stage}};
    EXPECT_EQ(Snapshot(), expected);  // nothing else left behind, no tail of the old file
}

TEST_F(ProblemFileWriterTest, FailuresLeaveEveryFileAsItWas) {
    struct Case {
        const char* what;
        QString name;
        std::function<void()> prepare;
        WriteFailure expected;
    };
    const QByteArray old = "the old stage\r\n";
    // The cases share one folder and what they prepare stays there, so each uses a name of its
    // own. "sub" is created so that the separator, not a missing folder, is the reason for the
    // refusal.
    const Case cases[] = {
        {"empty name", "", [] {}, WriteFailure::NameRefused},
        {"separator", "sub/x", [] { QDir().mkdir("sub"); }, WriteFailure::NameRefused},
        {"NUL", QString("ab") + QChar(0) + "c", [] {}, WriteFailure::NameRefused},
        {"folder", "taken", [] { QDir().mkdir("taken"); }, WriteFailure::IsDirectory},
        {"current folder", ".", [] {}, WriteFailure::IsDirectory},
        {"parent folder", "..", [] {}, WriteFailure::IsDirectory},
        {"read-only file", "locked",
         [&] {
             Put("locked", old);
             // The content has to be written before the write bits go. With all three cleared, the
             // file counts as read-only even for root.
             QFile::setPermissions("locked",
                                   QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         WriteFailure::WriteProtected},
        {"named pipe", "pipe", [] { ASSERT_EQ(mkfifo("pipe", 0644), 0); },
         WriteFailure::CannotCreate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Taken after prepare(), so only changes made by the writer can show up as a difference.
        const QMap<QString, QByteArray> before = Snapshot();
        EXPECT_EQ(WriteProblemFile(c.name, stage), c.expected);
        EXPECT_EQ(Snapshot(), before);
    }
    // Snapshot() does not descend into folders, so a file written inside "sub" needs this separate
    // check.
    EXPECT_FALSE(QFile::exists("sub/x"));
}

TEST_F(ProblemFileWriterTest, AFolderThatRefusesNewFilesIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    ASSERT_TRUE(QDir().mkdir("closed"));
    ASSERT_TRUE(QDir::setCurrent("closed"));
    // Without the write bit no temporary file can be created here, so opening the save file fails;
    // the execute bit still allows names to be looked up.
    ASSERT_TRUE(QFile::setPermissions(".", QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(WriteProblemFile("stage", stage), WriteFailure::CannotCreate);
    QFile::setPermissions(".", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(QFile::exists("stage"));
}

// A disk that fills up halfway through: the file-size limit makes every write past 100 bytes
// fail the way a full disk does, for the superuser too.
TEST_F(ProblemFileWriterTest, AFullDiskKeepsTheOldFile) {
    const QByteArray old = "the old stage\r\n";
    Put("full", old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process; once ignored, a write beyond the limit fails with
    // an error that the writer can report.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Only the soft limit drops, so an unprivileged process can raise it again. The stage must be
    // longer than 100 bytes: write() then falls short of bytes.size() and the writer cancels.
    tight.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const WriteFailure failure = WriteProblemFile("full", stage);
    // Restored before the checks, because the limit binds the whole process, including any test
    // output sent to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(failure, WriteFailure::WriteFailed);
    const QMap<QString, QByteArray> expected{{"full", old}};
    EXPECT_EQ(Snapshot(), expected);
}

}  // namespace
}  // namespace tessary
