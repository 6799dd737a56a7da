// Making sure standard input, output and error are open before a program opens anything else,
// and that what it writes to standard output got out.
#pragma once

#include <string_view>

namespace tessary {

// Holds each of descriptors 0, 1 and 2 that is closed with /dev/null opened for reading, so that
// a program started with one of them closed does not give that number to its first file or its
// display connection (what it printed would go there). Output to such a descriptor fails as it
// would have on the closed one, so the program can tell it was lost.
void OpenClosedStandardStreams();

// Writes `text` to standard output, noting why it failed if it does: a text longer than the
// stream's buffer fails while it is written, and a flush after it no longer knows the reason.
void WriteStandardOutput(std::string_view text);

// Flushes standard output: 0 when everything written to it so far got out, else the error
// number of the first failure (EIO when the stream knows only that a write failed).
int StandardOutputError();

// Flushes standard output at a program's end. False, after one line on standard error
// ("tessary-solve: 標準出力に書き込めませんでした (ディスクに空きがありません)。"), when any of it
// was lost: a full disk, a closed descriptor, a device error. The program then exits non-zero.
bool StandardOutputWritten(std::string_view program);

}  // namespace tessary
