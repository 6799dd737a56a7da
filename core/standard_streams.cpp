// Descriptors 0, 1 and 2 held on /dev/null when a program is started without them; standard
// output checked before a program ends.
#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system_error_text.h"

namespace tessary {

void OpenClosedStandardStreams() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1) continue;
        // The lowest free number is the closed one: lower ones are open by now. Read-only, so a
        // write to it fails (EBADF) as on the closed descriptor rather than vanish unnoticed.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened < 0) return;  // nothing to open them on; the program runs as it would have
        if (opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

namespace {

// The first failure tells why; a later flush of a stream that failed may not.
int firstFailure = 0;

void NoteFailure(int error) {
    if (firstFailure == 0) firstFailure = error != 0 ? error : EIO;
}

}  // namespace

void WriteStandardOutput(std::string_view text) {
    // A text longer than the stream's buffer is written past it, straight from `text`: the
    // reason of a failure is known only here, not to a later flush, which finds nothing left.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) NoteFailure(errno);
}

int StandardOutputError() {
    errno = 0;
    if (std::fflush(stdout) != 0) NoteFailure(errno);
    if (std::ferror(stdout)) NoteFailure(EIO);
    return firstFailure;
}

bool StandardOutputWritten(std::string_view program) {
    const int error = StandardOutputError();
    if (error == 0) return true;
    std::fprintf(stderr, "%.*s: 標準出力に書き込めませんでした (%s)。\n",
                 static_cast<int>(program.size()), program.data(), SystemErrorText(error).c_str());
    return false;
}

}  // namespace tessary
