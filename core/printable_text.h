// Text that came from outside (a file's name) made safe to show in a caption or a box.
#pragma once

#include <string>

namespace tessary {

// `text` with each control character (C0 and DEL) replaced by '?': in a caption, the help panel
// or a box, a line break or an escape would break the line or hide what follows. Bytes that are
// not UTF-8 are left for the window to show as the replacement character.
std::string PrintableText(std::string text);

}  // namespace tessary
