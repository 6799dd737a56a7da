// The size-capped read of a problem file: opened without blocking, then checked on the open file.
#include "problem_file_reader.h"

// The one place of the core that goes below the standard library: only the descriptor that is
// read can say what it is, and a check of the path before the open would let a pipe swapped in
// between block the read. The browser build's C library has the same calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "problem_file.h"
#include "system_error_text.h"

namespace tessary {
namespace {

// Every program says it in these words, naming the kind where it is known.
std::string NotRegularReason(mode_t mode) {
    const char* kind = S_ISDIR(mode)                    ? "ディレクトリです"
                       : S_ISFIFO(mode)                 ? "名前付きパイプです"
                       : S_ISSOCK(mode)                 ? "ソケットです"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "デバイスです"
                                                        : nullptr;
    return std::string("普通のファイルではありません") +
           (kind ? std::string(" (") + kind + ")" : "") + "。問題ファイルを指定してください。";
}

}  // namespace

std::variant<std::string, ReadFailure> ReadProblemFileBytes(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        const int cause = errno;
        if (cause == ENOENT) return ReadFailure{"ファイルが見つかりません。"};
        if (cause == EACCES) return ReadFailure{"読む権限がありません。"};
        // A socket, or a device without its driver, cannot even be opened: say what it is. The
        // name is only looked at, never read, so whatever replaced it meanwhile is harmless.
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return ReadFailure{NotRegularReason(info.st_mode)};
        return ReadFailure{"開けません (" + SystemErrorText(cause) + ")。"};
    }
    struct stat info {};
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        const mode_t mode = info.st_mode;
        ::close(file);
        return ReadFailure{NotRegularReason(mode)};
    }
    // One byte past the cap tells a file too long to be a problem file.
    std::string bytes(kProblemFileMaxBytes + 1, '\0');
    std::size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
        const ssize_t step = ::read(file, bytes.data() + got, bytes.size() - got);
        if (step < 0 && errno == EINTR) continue;
        if (step < 0) failed = true;
        if (step <= 0) break;
        got += static_cast<std::size_t>(step);
    }
    ::close(file);
    if (failed) return ReadFailure{"読み込みの途中で失敗しました。"};
    if (got > kProblemFileMaxBytes) {
        return ReadFailure{"ファイルが大きすぎます (" + std::to_string(kProblemFileMaxBytes) +
                           " バイトを超えています)。問題ファイルは " +
                           std::to_string(kProblemFileBytes) + " バイトです。"};
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace tessary
