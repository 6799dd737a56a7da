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
#include <chrono>
#include <cstring>
#include <future>
#include <vector>

#include "file_contents.h"
#include "single_instance.h"

namespace tessary {
namespace {

// Runs the event loop until `done` holds; the ctest time limit catches a request that never
// arrives.
template <typename Condition>
void ProcessEventsUntil(Condition done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The socket the running copy listens on: the first of its names that holds one.
QByteArray ListeningSocket(const QByteArray& lockFilePath) {
    for (const QByteArray& path : HandoffSocketPaths(lockFilePath)) {
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode)) return path;
    }
    return {};
}

sockaddr_un AddressOf(const QByteArray& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket.constData(), static_cast<std::size_t>(socket.size()));
    return address;
}

// Connects to a handoff socket as a second start would, sends `bytes` and stops writing; the
// descriptor turns readable once the running copy has read the request and answered.
int SendRaw(const QByteArray& lockFilePath, const QByteArray& bytes) {
    const sockaddr_un address = AddressOf(ListeningSocket(lockFilePath));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size()) {
        ::close(fd);
        return -1;
    }
    ::shutdown(fd, SHUT_WR);
    return fd;
}

// A second start in another thread, as in another process, while this one's event loop runs
// the running copy: the second start waits for its answer.
bool HandOverAside(const QByteArray& lockFilePath, const QList<QByteArray>& files = {},
                   int patienceMs = kHandoffPatienceMs) {
    std::future<bool> taken = std::async(std::launch::async, [&] {
        return HandOverToRunningCopy(lockFilePath, {}, files, patienceMs);
    });
    ProcessEventsUntil(
        [&] { return taken.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return taken.get();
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
        // The version that never answered: its second starts would wait in vain.
        "tessary-handoff 1\nend\n",
        "tessary-handoff 3\nend\n",
        "tessary-handoff 2\nopen\nend\n",
        "tessary-handoff 2\nremove /home\nend\n",
        "tessary-handoff 2\nopen /tmp/a%00b\nend\n",
        "tessary-handoff 2\nend\nopen /tmp/after\nend\n",
        "tessary-handoff 2\n" + QByteArray(70000, 'x') + "\nend\n",
    };
    for (const QByteArray& bytes : damaged) {
        EXPECT_FALSE(DecodeHandoffRequest(bytes).has_value()) << bytes.left(80).toStdString();
    }
}

TEST(StartupRemoveMessage, EndsTheLaunchByItsIdQuotedWhereNeeded) {
    EXPECT_EQ(StartupRemoveMessage("openbox-12-host-tessary-0_TIME345"),
              "remove: ID=openbox-12-host-tessary-0_TIME345");
    EXPECT_EQ(StartupRemoveMessage("a b\"c\\d"), "remove: ID=\"a b\\\"c\\\\d\"");
}

TEST(HandoffSocketPaths, LieBesideTheLockOrNowhere) {
    EXPECT_EQ(HandoffSocketPaths("/run/user/1000/LATTICE.lock"),
              (QList<QByteArray>{
                  "/run/user/1000/LATTICE.handoff", "/run/user/1000/LATTICE.handoff-2",
                  "/run/user/1000/LATTICE.handoff-3", "/run/user/1000/LATTICE.handoff-4"}));
    EXPECT_TRUE(HandoffSocketPaths({}).isEmpty());
    // A local socket's address has room for about a hundred bytes.
    EXPECT_TRUE(HandoffSocketPaths("/" + QByteArray(120, 'd') + "/tessary.lock").isEmpty());
}

class InstanceHandoffTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // Listens as the running copy that holds `lock`; the files it passes on gather in handed_.
    std::unique_ptr<InstanceHandoff> Listen(const SingleInstance& lock) {
        auto handoff = ListenForLaterStarts(&lock, &window_);
        if (handoff) {
            QObject::connect(handoff.get(), &InstanceHandoff::fileHandedOver,
                             [this](const QByteArray& path) { handed_.push_back(path); });
        }
        return handoff;
    }
    // A second start hands `file` over, and the running copy passes it on.
    void ExpectHandedOver(const SingleInstance& lock, const QByteArray& file) {
        ASSERT_TRUE(HandOverAside(lock.lockFilePath(), {file}));
        ProcessEventsUntil([&] { return !handed_.isEmpty(); });
        EXPECT_EQ(handed_, QList<QByteArray>{file});
    }

    QTemporaryDir folder_;
    QWidget window_;
    QList<QByteArray> handed_;
};

// A socket left at `path` by a copy that crashed: bound, never listened on again.
bool LeaveStaleSocket(const QByteArray& path) {
    const sockaddr_un address = AddressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

TEST_F(InstanceHandoffTest, TheHolderTakesFilesInOrderAndComesForward) {
    SingleInstance first(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_TRUE(first.acquire());
    // A crashed copy's socket is in the way; the new holder takes its place.
    ASSERT_TRUE(LeaveStaleSocket(HandoffSocketPaths(first.lockFilePath()).front()));
    window_.show();
    window_.showMinimized();
    const auto handoff = Listen(first);
    ASSERT_TRUE(handoff && handoff->listening());
    EXPECT_EQ(ListeningSocket(first.lockFilePath()),
              HandoffSocketPaths(first.lockFilePath()).front());
    SingleInstance second(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_FALSE(second.acquire());
    // Named relative to the second start's own directory, handed over absolute and byte for
    // byte, a name that is no UTF-8 too.
    ASSERT_TRUE(HandOverAside(second.lockFilePath(), {"mystage", "/tmp/other",
                                                      "st\xff"
                                                      "ge"}));
    ProcessEventsUntil([&] { return handed_.size() == 3; });
    const QByteArray here = QFile::encodeName(QDir::currentPath()) + '/';
    EXPECT_EQ(handed_, (QList<QByteArray>{here + "mystage", "/tmp/other",
                                          here + "st\xff"
                                                 "ge"}));
    EXPECT_FALSE(window_.isMinimized());

    ASSERT_TRUE(HandOverAside(second.lockFilePath()));
    QCoreApplication::processEvents();
    EXPECT_EQ(handed_.size(), 3);
}

TEST_F(InstanceHandoffTest, AFileOfTheUsersAtTheSocketsNameIsLeftAndAnotherNameServes) {
    SingleInstance lock(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_TRUE(lock.acquire());
    const QList<QByteArray> names = HandoffSocketPaths(lock.lockFilePath());
    ASSERT_TRUE(testing::Put(QFile::decodeName(names[0]), "the user's own notes"));
    const auto handoff = Listen(lock);
    ASSERT_TRUE(handoff && handoff->listening());
    EXPECT_EQ(testing::Read(QFile::decodeName(names[0])), "the user's own notes");
    EXPECT_EQ(ListeningSocket(lock.lockFilePath()), names[1]);
    ExpectHandedOver(lock, "/tmp/stage");
}

TEST_F(InstanceHandoffTest, EveryWaitingCallerIsTakenInTurn) {
    SingleInstance lock(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_TRUE(lock.acquire());
    const auto handoff = Listen(lock);
    ASSERT_NE(handoff, nullptr);
    // Second starts that connected and have not sent their requests yet.
    const sockaddr_un address = AddressOf(ListeningSocket(lock.lockFilePath()));
    std::vector<int> waiting;
    for (int i = 0; i < 12; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        waiting.push_back(fd);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(HandOverAside(lock.lockFilePath(), {"/tmp/f50"}));
    // A request is answered once its file is passed on.
    QCoreApplication::processEvents();
    EXPECT_EQ(handed_, QList<QByteArray>{"/tmp/f50"});
    for (const int fd : waiting) ::close(fd);
}

TEST_F(InstanceHandoffTest, ARequestNobodyTakesIsNotCountedAsHandedOver) {
    // A copy that listens but never answers: hung, or of the version that did not answer.
    SingleInstance lock(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_TRUE(lock.acquire());
    const sockaddr_un address = AddressOf(HandoffSocketPaths(lock.lockFilePath()).front());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    EXPECT_FALSE(HandOverToRunningCopy(lock.lockFilePath(), {}, {"/tmp/stage"}, 200));
    ::close(listener);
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
    const QByteArray socket = HandoffSocketPaths(notTaken.lockFilePath()).front();
    EXPECT_EQ(ListeningSocket(notTaken.lockFilePath()), socket);
    handoff.reset();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(socket)));
    EXPECT_FALSE(HandOverToRunningCopy(notTaken.lockFilePath()));
}

TEST_F(InstanceHandoffTest, GarbageOnTheSocketOpensNothingAndTheNextRequestStillWorks) {
    SingleInstance lock(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_TRUE(lock.acquire());
    const auto handoff = Listen(lock);
    ASSERT_NE(handoff, nullptr);
    // Never finished: no "end" line.
    const int fd = SendRaw(lock.lockFilePath(), "tessary-handoff 1\nopen /etc/passwd\n");
    ASSERT_GE(fd, 0);
    ::close(fd);

    ExpectHandedOver(lock, "/tmp/real");
}

TEST_F(InstanceHandoffTest, AFileWaitsUntilTheOpenBoxIsClosed) {
    SingleInstance lock(QStringLiteral("LATTICE"), folder_.path());
    ASSERT_TRUE(lock.acquire());
    window_.show();
    const auto handoff = Listen(lock);
    ASSERT_NE(handoff, nullptr);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("問題ファイル作成完了"),
                    QStringLiteral("ok"), QMessageBox::Ok, &window_);
    const int fd = SendRaw(lock.lockFilePath(), EncodeHandoffRequest({{}, {"/tmp/later"}}));
    ASSERT_GE(fd, 0);
    // The box closes once the running copy has read the request and answered.
    QList<QByteArray> handedWhileOpen{"never read"};
    QSocketNotifier hungUp(fd, QSocketNotifier::Read);
    QObject::connect(&hungUp, &QSocketNotifier::activated, [&] {
        hungUp.setEnabled(false);
        handedWhileOpen = handed_;
        box.accept();
    });
    box.exec();
    ::close(fd);
    EXPECT_TRUE(handedWhileOpen.isEmpty());
    ProcessEventsUntil([&] { return !handed_.isEmpty(); });
    EXPECT_EQ(handed_, QList<QByteArray>{"/tmp/later"});
}

}  // namespace
}  // namespace tessary
