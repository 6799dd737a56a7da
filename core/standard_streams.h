// Making sure standard input, output and error are open before a program opens anything else.
#pragma once

namespace tessary {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, as a daemon does at start.
// Started with one of them closed, a program's first file or its display connection would get
// that number, and what it prints would go into that file or connection.
void OpenClosedStandardStreams();

}  // namespace tessary
