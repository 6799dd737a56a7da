// A second start's request reaches the running copy whole or not at all, only the lock's holder
// listens, and a file waits for an open box to close.
#include "instance_handoff.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QWidget>
#include <cstring>

#include "single_instance.h"

namespace tessary {
namespace {

// Runs the event loop until `done` holds; the ctest time limit catches a request that never
// arrives.
template <typename Condition>
void ProcessEventsUntil(Condition done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Connects to a handoff socket as a second start would, sends `bytes` and stops writing; the
// descriptor turns readable (at its end) once the running copy has read the request and hung up.
int SendRaw(const QString& lockFilePath, const QByteArray& bytes) {
    const QByteArray socket = QFile::encodeName(HandoffSocketPath(lockFilePath));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket.constData(), static_cast<std::size_t>(socket.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size()) {
        ::close(fd);
        return -1;
    }
    ::shutdown(fd, SHUT_WR);
    return fd;
}

TEST(HandoffRequest, ComesBackAsItWasSent) {
    const HandoffRequest requests[] = {
        {},
        {QStringLiteral("launcher-12_TIME3456"), {}},
        {QStringLiteral("トークン 1"), {QStringLiteral("/home/ユーザー/ステージ 1").toUtf8()}},
        // Names may hold line breaks, percent signs and bytes that are no UTF-8: they come back
        // byte for byte (as text, the last would come back as two replacement characters).
        {{}, {"/tmp/two\nlines", "/tmp/100%", "/tmp/\xff\xfe"}},
    };
    for (const HandoffRequest& request : requests) {
        const auto decoded = DecodeHandoffRequest(EncodeHandoffRequest(request));
        ASSERT_TRUE(decoded.has_value()) << EncodeHandoffRequest(request).toStdString();
        EXPECT_EQ(decoded->startupToken, request.startupToken);
        EXPECT_EQ(decoded->files, request.files);
    }
}

TEST(HandoffRequest, DamagedOrForeignMessagesReadAsNothing) {
    const QByteArray whole = EncodeHandoffRequest({QStringLiteral("t"), {"/tmp/stage"}});
    const QByteArray damaged[] = {
        {},
        "\n",
        whole.left(whole.size() - 1),  // cut short before its last line ends
        whole.left(whole.indexOf("end")),
        "GET / HTTP/1.1\r\n\r\n",
        "tessary-handoff 2\nend\n",
        "tessary-handoff 1\nopen\nend\n",
        "tessary-handoff 1\nremove /home\nend\n",
        "tessary-handoff 1\nopen /tmp/a%00b\nend\n",
        "tessary-handoff 1\nend\nopen /tmp/after\nend\n",
        "tessary-handoff 1\n" + QByteArray(70000, 'x') + "\nend\n",
    };
    for (const QByteArray& bytes : damaged) {
        EXPECT_FALSE(DecodeHandoffRequest(bytes).has_value()) << bytes.left(80).toStdString();
    }
}

TEST(HandoffSocketPath, LiesBesideTheLockOrNowhere) {
    EXPECT_EQ(HandoffSocketPath(QStringLiteral("/run/user/1000/LATTICE.lock")),
              QStringLiteral("/run/user/1000/LATTICE.handoff"));
    EXPECT_TRUE(HandoffSocketPath({}).isEmpty());
    // A local socket's address has room for about a hundred bytes.
    EXPECT_TRUE(HandoffSocketPath(QStringLiteral("/") + QString(120, QLatin1Char('d')) +
                                  QStringLiteral("/tessary.lock"))
                    .isEmpty());
}

class InstanceHandoffTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    QTemporaryDir folder_;
    QWidget window_;
};

TEST_F(InstanceHandoffTest, TheHolderTakesFilesInOrderAndComesForward) {
    SingleInstance first(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_TRUE(first.acquire());
    // A crashed copy's socket is in the way; the new holder takes its place.
    QFile stale(HandoffSocketPath(first.lockFilePath()));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    window_.show();
    window_.showMinimized();
    const auto handoff = ListenForLaterStarts(&first, &window_);
    ASSERT_TRUE(handoff && handoff->listening());
    QList<QByteArray> handed;
    QObject::connect(handoff.get(), &InstanceHandoff::fileHandedOver,
                     [&](const QByteArray& path) { handed.push_back(path); });

    SingleInstance second(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_FALSE(second.acquire());
    // Named relative to the second start's own directory, handed over absolute and byte for
    // byte, a name that is no UTF-8 too.
    ASSERT_TRUE(HandOverToRunningCopy(second.lockFilePath(), {"mystage", "/tmp/other",
                                                              "st\xff"
                                                              "ge"}));
    ProcessEventsUntil([&] { return handed.size() == 3; });
    const QByteArray here = QFile::encodeName(QDir::currentPath()) + '/';
    EXPECT_EQ(handed, (QList<QByteArray>{here + "mystage", "/tmp/other",
                                         here + "st\xff"
                                                "ge"}));
    EXPECT_FALSE(window_.isMinimized());

    ASSERT_TRUE(HandOverToRunningCopy(second.lockFilePath()));
    QCoreApplication::processEvents();
    EXPECT_EQ(handed.size(), 3);
}

TEST_F(InstanceHandoffTest, OnlyTheLocksHolderListensAndItsSocketGoesWithIt) {
    SingleInstance notTaken(QStringLiteral("tessary"), folder_.path());
    EXPECT_EQ(ListenForLaterStarts(&notTaken, &window_), nullptr);
    // A custom run of the game has no lock at all.
    EXPECT_EQ(ListenForLaterStarts(nullptr, &window_), nullptr);
    // With nobody listening, a second start hears so and can say what it would have said.
    EXPECT_FALSE(HandOverToRunningCopy(notTaken.lockFilePath()));

    ASSERT_TRUE(notTaken.acquire());
    auto handoff = ListenForLaterStarts(&notTaken, &window_);
    ASSERT_NE(handoff, nullptr);
    const QString socket = HandoffSocketPath(notTaken.lockFilePath());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    handoff.reset();
    EXPECT_FALSE(QFile::exists(socket));
    EXPECT_FALSE(HandOverToRunningCopy(notTaken.lockFilePath()));
}

TEST_F(InstanceHandoffTest, GarbageOnTheSocketOpensNothingAndTheNextRequestStillWorks) {
    SingleInstance lock(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_TRUE(lock.acquire());
    const auto handoff = ListenForLaterStarts(&lock, &window_);
    ASSERT_NE(handoff, nullptr);
    QList<QByteArray> handed;
    QObject::connect(handoff.get(), &InstanceHandoff::fileHandedOver,
                     [&](const QByteArray& path) { handed.push_back(path); });

    // Never finished: no "end" line.
    const int fd = SendRaw(lock.lockFilePath(), "tessary-handoff 1\nopen /etc/passwd\n");
    ASSERT_GE(fd, 0);
    ::close(fd);

    ASSERT_TRUE(HandOverToRunningCopy(lock.lockFilePath(), {"/tmp/real"}));
    ProcessEventsUntil([&] { return !handed.isEmpty(); });
    EXPECT_EQ(handed, QList<QByteArray>{"/tmp/real"});
}

TEST_F(InstanceHandoffTest, AFileWaitsUntilTheOpenBoxIsClosed) {
    SingleInstance lock(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_TRUE(lock.acquire());
    window_.show();
    const auto handoff = ListenForLaterStarts(&lock, &window_);
    ASSERT_NE(handoff, nullptr);
    QList<QByteArray> handed;
    QObject::connect(handoff.get(), &InstanceHandoff::fileHandedOver,
                     [&](const QByteArray& path) { handed.push_back(path); });

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("問題ファイル作成完了"),
                    QStringLiteral("ok"), QMessageBox::Ok, &window_);
    const int fd = SendRaw(lock.lockFilePath(), EncodeHandoffRequest({{}, {"/tmp/later"}}));
    ASSERT_GE(fd, 0);
    // The box closes once the running copy has read the request and hung up.
    QList<QByteArray> handedWhileOpen{"never read"};
    QSocketNotifier hungUp(fd, QSocketNotifier::Read);
    QObject::connect(&hungUp, &QSocketNotifier::activated, [&] {
        hungUp.setEnabled(false);
        handedWhileOpen = handed;
        box.accept();
    });
    box.exec();
    ::close(fd);
    EXPECT_TRUE(handedWhileOpen.isEmpty());
    ProcessEventsUntil([&] { return !handed.isEmpty(); });
    EXPECT_EQ(handed, QList<QByteArray>{"/tmp/later"});
}

}  // namespace
}  // namespace tessary
