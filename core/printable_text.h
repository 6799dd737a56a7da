// Text that came from outside (a file's name) made safe to show in a caption or a box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Characters that make a file's name differ from what a box shows: line breaks, escapes and the
// other C0 and C1 controls, DEL, the bidirectional controls that reorder what is drawn ("abc" +
// U+202E + "txt.exe"), the separators that break lines in a box (U+2028, U+2029), and the
// characters nobody sees: the zero-width space and the soft hyphen.
bool IsInvisibleControl(char32_t c);

// The code points of strict UTF-8 text (no overlong form, no surrogate, nothing past U+10FFFF),
// or none where a byte breaks it: such a name has no text that would name the same file again.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

// `text` with each invisible control (above) replaced by '?': in a caption, the help panel or a
// box, a line break or an escape would break the line or hide what follows, and a direction
// control would show the name's end before its start. Bytes that are not UTF-8 are left for the
// window to show as the replacement character.
std::string PrintableText(std::string text);

}  // namespace tessary
