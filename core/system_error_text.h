// What the system says went wrong, in the words of the programs' own messages.
#pragma once

#include <string>

namespace tessary {

// The reason an error number `error` (errno) stands for, for a message such as
// "書き込めませんでした (ディスクがいっぱいです)。": the usual reasons of a file that cannot be
// read or written in Japanese, any other as the system words it (strerror).
std::string SystemErrorText(int error);

}  // namespace tessary
