// The record file on disk: hostile files read as a first start, and a replace that is whole.
#include "record_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <string>

#include "cleared_stages.h"
#include "file_contents.h"
#include "mform.h"
#include "record_file.h"

namespace tessary {
namespace {

using testing::Put;
using testing::Read;

struct HostileCase {
    const char* name;
    // Lays out "tessary.yen" in the directory; returns false to skip where it cannot be made.
    std::function<bool(const QString& path)> make;
    RecordValues expected;
};

// Names the case in test listings instead of dumping its bytes, which differ from run to run.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileRecordFile : public ::testing::TestWithParam<HostileCase> {};

// What the game starts with: the numbers read, or those of a first start.
RecordValues StartValues(const QString& path) {
    const std::optional<std::string> bytes = ReadRecordBytes(path);
    return bytes ? ParseRecordFile(*bytes) : RecordValues{};
}

TEST_P(HostileRecordFile, StartsWithWhatCanBeReadAndZeroForTheRest) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("tessary.yen"));
    if (!GetParam().make(path)) GTEST_SKIP() << "cannot lay out this case here";
    EXPECT_EQ(StartValues(path), GetParam().expected);
}

const auto Content = [](QByteArray bytes) {
    return [bytes](const QString& path) { return Put(path, bytes); };
};

INSTANTIATE_TEST_SUITE_P(
    Files, HostileRecordFile,
    ::testing::Values(
        HostileCase{"Written", Content(" 4711 \r\n 57 \r\n"), {4711, 57}},
        HostileCase{"Missing", [](const QString&) { return true; }, {0, 0}},
        HostileCase{"Empty", Content(""), {0, 0}},
        HostileCase{"OneNumber", Content(" 12 \r\n"), {12, 0}},
        HostileCase{"Words", Content("high score: lots\r\n"), {0, 0}},
        HostileCase{"Negative", Content("-1\r\n-57\r\n"), {0, 0}},
        HostileCase{"OutOf16BitRange", Content("70000\r\n32768\r\n"), {0, 0}},
        HostileCase{"NulBytes", Content(QByteArray(" 12 \0\0 34", 9)), {12, 0}},
        HostileCase{"AtTheSizeCap",
                    Content(QByteArray(" 9 8 ") + QByteArray(kRecordFileMaxBytes - 5, ' ')),
                    {9, 8}},
        HostileCase{"OneBytePastTheSizeCap",
                    Content(QByteArray(" 9 8 ") + QByteArray(kRecordFileMaxBytes - 4, ' ')),
                    {0, 0}},
        HostileCase{"MegabyteOfGarbage",
                    [](const QString& path) {
                        QByteArray garbage(1 << 20, '\0');
                        for (int i = 0; i < garbage.size(); ++i)
                            garbage[i] =
                                static_cast<char>((static_cast<unsigned>(i) * 7919u) % 251u);
                        garbage.replace(0, 8, " 11 22 ");
                        return Put(path, garbage);
                    },
                    {0, 0}},
        HostileCase{
            "Directory",
            [](const QString& path) { return QDir().mkdir(path) && Put(path + "/x", " 5 5 "); },
            {0, 0}},
        HostileCase{"Unreadable",
                    [](const QString& path) {
                        if (geteuid() != 0) {
                            return Put(path, " 5 5 ") &&
                                   QFile::setPermissions(path, QFileDevice::Permissions{});
                        }
                        // Permissions do not stop root; a file that fails on read does.
                        return QFileInfo::exists("/proc/self/mem") &&
                               QFile::link("/proc/self/mem", path);
                    },
                    {0, 0}},
        // Opening a pipe would wait for a writer forever, and the game would never start.
        HostileCase{"NamedPipe",
                    [](const QString& path) {
                        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
                    },
                    {0, 0}},
        HostileCase{"DanglingLink",
                    [](const QString& path) { return QFile::link(path + ".gone", path); },
                    {0, 0}}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

class RecordWrite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        path = directory.filePath(QStringLiteral("tessary.yen"));
    }
    QStringList Entries() const {
        return QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir directory;
    QString path;
};

TEST_F(RecordWrite, ReplacesTheWholeFileWithExactlyTheGivenBytes) {
    ASSERT_TRUE(Put(path, QByteArray(100, 'x')));
    ASSERT_TRUE(WriteRecordBytes(path, FormatRecordFile(4711, 57)).ok());
    EXPECT_EQ(Read(path), QByteArray(" 4711 \r\n 57 \r\n"));
    EXPECT_EQ(Entries(), QStringList{"tessary.yen"});
}

TEST_F(RecordWrite, AWriteThatBreaksOffLeavesTheOldRecordWhole) {
    ASSERT_TRUE(Put(path, " 1 \r\n 42 \r\n"));
    // A file-size limit below the record's length fails the write as a full disk would.
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = previous;
    tight.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const WriteResult written = WriteRecordBytes(path, FormatRecordFile(4711, 57));
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(written.failure, WriteFailure::DiskFull);
    EXPECT_TRUE(written.earlierFileKept);
    EXPECT_EQ(Read(path), QByteArray(" 1 \r\n 42 \r\n"));
    EXPECT_EQ(Entries(), QStringList{"tessary.yen"});
}

TEST_F(RecordWrite, AnUnwritablePlaceFailsWithoutHarm) {
    // The name is taken by a directory with something in it.
    ASSERT_TRUE(QDir().mkdir(path));
    ASSERT_TRUE(Put(path + "/keep", "k"));
    const WriteResult written = WriteRecordBytes(path, FormatRecordFile(1, 2));
    EXPECT_EQ(written.failure, WriteFailure::IsDirectory);
    EXPECT_FALSE(written.earlierFileKept);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(Read(path + "/keep"), QByteArray("k"));
    EXPECT_EQ(Entries(), QStringList{"tessary.yen"});
    // A folder that does not exist.
    EXPECT_EQ(WriteRecordBytes(directory.filePath("gone/tessary.yen"), "x").failure,
              WriteFailure::CannotCreate);
}

// Two practice runs at once, each with the marks it read at its start and one it cleared since:
// the later write keeps the earlier one's mark. The data folder's name is no UTF-8, and the
// folders are made where they are missing.
TEST(ClearedStagesMerge, EachWriteAddsToTheMarksOnDisk) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray data = QFile::encodeName(root.path()) + "/data\xff";
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data);
    const QByteArray path = Mform::ClearedStagesPath();
    qputenv("XDG_DATA_HOME", saved);
    ASSERT_EQ(path, data + "/tessary/bonus-cleared");

    const std::string a = "bonus-01 0123abcd", b = "bonus-02 89abcdef";
    ASSERT_TRUE(MergeClearedStagesFile(path, FormatClearedStages({a})).ok());
    ASSERT_TRUE(MergeClearedStagesFile(path, FormatClearedStages({b})).ok());
    const std::optional<std::string> both = ReadSmallFileBytes(path, kClearedStagesMaxBytes);
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(ParseClearedStages(*both), (std::set<std::string>{a, b}));

    // A damaged file adds nothing and is written anew.
    ASSERT_TRUE(WriteRecordBytes(path, "garbage\n").ok());
    ASSERT_TRUE(MergeClearedStagesFile(path, FormatClearedStages({b})).ok());
    EXPECT_EQ(ReadSmallFileBytes(path, kClearedStagesMaxBytes), FormatClearedStages({b}));
    // The temporary folder cannot name what is in it by text.
    for (const QByteArray& file : {path, path + ".lock"}) ::unlink(file.constData());
    for (const QByteArray& folder : {data + "/tessary", data}) ::rmdir(folder.constData());
}

}  // namespace
}  // namespace tessary
