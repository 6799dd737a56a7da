// The socket pair between the signal handler and the event loop, and the exit hook.
#include "termination_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace tessary {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Written by the handler, read by the notifier; one pair for the whole process.
int signalSockets[2] = {-1, -1};

void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

std::function<void()>& LastWords() {
    static std::function<void()> lastWords;
    return lastWords;
}

void RunLastWords() {
    // Taken out first, so that an exit() inside it cannot run it a second time.
    std::function<void()> lastWords = std::exchange(LastWords(), nullptr);
    if (lastWords) lastWords();
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (signalSockets[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        return;  // the signals keep their default: the program still ends, only less gently
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(signalSockets[1], &byte, 1) == 1) emit received(byte);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals) ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    for (const int signalNumber : kSignals) ::signal(signalNumber, SIG_DFL);
}

void SetLastWords(std::function<void()> lastWords) {
    static const bool registered = std::atexit(RunLastWords) == 0;
    if (registered) LastWords() = std::move(lastWords);
}

}  // namespace tessary
