// Descriptors 0, 1 and 2 reopened on /dev/null when a program is started without them.
#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace tessary {

void OpenClosedStandardStreams() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1) continue;
        // The lowest free number is the closed one: lower ones are open by now.
        const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0) return;  // nothing to open them on; the program runs as it would have
        if (opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

}  // namespace tessary
