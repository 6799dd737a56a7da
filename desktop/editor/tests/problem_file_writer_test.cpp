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

#include "file_contents.h"
#include "problem_file.h"
#include "unprivileged.h"

namespace tessary {
namespace {

using testing::GiveToUnprivileged;
using testing::Read;
using testing::RunUnprivileged;

class ProblemFileWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString previousDirectory = QDir::currentPath();
    const QByteArray stage = QByteArray::fromStdString(FormatProblemFile(BoardCells{}));

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override { QDir::setCurrent(previousDirectory); }

    static void Put(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Every entry of the folder, temporary files included, with the bytes of each regular file.
    QMap<QString, QByteArray> Snapshot() const {
        QMap<QString, QByteArray> entries;
        const QDir folder(dir.path());
        for (const QFileInfo& info : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                          QDir::Hidden | QDir::System)) {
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
    const QString emoji = QString::fromUtf8("abcdefg😀");
    EXPECT_EQ(WriteProblemFile(emoji, stage), WriteFailure::None);

    const QMap<QString, QByteArray> expected{{"stage1", stage}, {"longer", stage}, {emoji, stage}};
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
    const Case cases[] = {
        {"empty name", "", [] {}, WriteFailure::NameRefused},
        {"separator", "sub/x", [] { QDir().mkdir("sub"); }, WriteFailure::NameRefused},
        {"NUL", QString("ab") + QChar(0) + "c", [] {}, WriteFailure::NameRefused},
        // Names whose file would differ from what the name box shows.
        {"line feed", "ab\ncd", [] {}, WriteFailure::NameRefused},
        {"carriage return", "ab\r", [] {}, WriteFailure::NameRefused},
        {"escape", "\x1b[31mred", [] {}, WriteFailure::NameRefused},
        {"bell", "ab\a", [] {}, WriteFailure::NameRefused},
        {"tab", "a\tb", [] {}, WriteFailure::NameRefused},
        {"delete", "ab\x7f", [] {}, WriteFailure::NameRefused},
        {"C1 control", QString("ab") + QChar(0x85), [] {}, WriteFailure::NameRefused},
        {"right-to-left override", QString("ab") + QChar(0x202E) + "txt", [] {},
         WriteFailure::NameRefused},
        {"right-to-left isolate", QString("ab") + QChar(0x2067), [] {}, WriteFailure::NameRefused},
        {"right-to-left mark", QString("ab") + QChar(0x200F), [] {}, WriteFailure::NameRefused},
        {"half an emoji", QString("abcdefg") + QChar(0xD83D), [] {}, WriteFailure::NameRefused},
        // Characters that break a box's line, or that nobody sees.
        {"line separator", QString("ab") + QChar(0x2028) + "cd", [] {}, WriteFailure::NameRefused},
        {"paragraph separator", QString("ab") + QChar(0x2029), [] {}, WriteFailure::NameRefused},
        {"zero-width space", QString("ab") + QChar(0x200B) + "cd", [] {},
         WriteFailure::NameRefused},
        {"soft hyphen", QString("ab") + QChar(0x00AD) + "cd", [] {}, WriteFailure::NameRefused},
        // One character on screen, 601 bytes on disk: longer than any file name may be.
        {"too long for the disk", QString("a") + QString(300, QChar(0x0301)), [] {},
         WriteFailure::NameTooLong},
        // Eight letters in the name box, each under 20 accents: 328 bytes.
        {"eight letters too long for the disk",
         QString("a" + QString(20, QChar(0x0301))).repeated(8), [] {}, WriteFailure::NameTooLong},
        {"folder", "taken", [] { QDir().mkdir("taken"); }, WriteFailure::IsDirectory},
        {"current folder", ".", [] {}, WriteFailure::IsDirectory},
        {"parent folder", "..", [] {}, WriteFailure::IsDirectory},
        {"read-only file", "locked",
         [&] {
             Put("locked", old);
             QFile::setPermissions("locked",
                                   QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         WriteFailure::WriteProtected},
        {"named pipe", "pipe", [] { ASSERT_EQ(mkfifo("pipe", 0644), 0); },
         WriteFailure::SpecialFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const QMap<QString, QByteArray> before = Snapshot();
        EXPECT_EQ(WriteProblemFile(c.name, stage), c.expected);
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_FALSE(QFile::exists("sub/x"));
}

// A folder that lets its files be written but refuses new ones (run as an ordinary user, since
// folder permissions do not bind the superuser): a new name is refused, an existing writable
// file is written in place.
TEST_F(ProblemFileWriterTest, AFolderThatRefusesNewFilesStillTakesAnExistingFile) {
    ASSERT_TRUE(QDir().mkdir("closed"));
    Put("closed/stage", QByteArray(400, 'x'));
    for (const char* entry : {"closed", "closed/stage"}) ASSERT_TRUE(GiveToUnprivileged(entry));
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions("closed", QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir::setCurrent("closed"));
    const auto write = [&](const char* name) {
        return RunUnprivileged([&] { return static_cast<int>(WriteProblemFile(name, stage)); });
    };
    EXPECT_EQ(write("new"), int(WriteFailure::CannotCreate));
    EXPECT_EQ(write("stage"), int(WriteFailure::None));
    ASSERT_TRUE(QFile::setPermissions(".", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QMap<QString, QByteArray> expected{{"stage", stage}};
    const QDir closed(QDir::currentPath());
    QMap<QString, QByteArray> entries;
    for (const QString& name :
         closed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        entries[name] = Read(name);
    EXPECT_EQ(entries, expected);
}

// A disk that fills up halfway through: the file-size limit makes every write past 100 bytes
// fail the way a full disk does, for the superuser too.
TEST_F(ProblemFileWriterTest, AFullDiskKeepsTheOldFile) {
    const QByteArray old = "the old stage\r\n";
    Put("full", old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const WriteFailure failure = WriteProblemFile("full", stage);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(failure, WriteFailure::DiskFull);
    const QMap<QString, QByteArray> expected{{"full", old}};
    EXPECT_EQ(Snapshot(), expected);
}

}  // namespace
}  // namespace tessary
