// Control characters of outside text replaced before it is shown.
#include "printable_text.h"

namespace tessary {
namespace {

// Walks UTF-8 text one character at a time through a strict decoder that two callers share.
// DecodeUtf8 gives up at the first bytes that do not decode, while PrintableText keeps one such
// byte and tries again at the next. Both advance by the decoded length, which is at least 1 for a
// returned character, so their loops end.
struct Decoded {
    char32_t c = 0;
    std::size_t length = 0;
};

// The character whose UTF-8 starts at `at`, or none where the bytes there are no strict UTF-8.
std::optional<Decoded> DecodeAt(std::string_view text, std::size_t at) {
    // Unchecked read: callers keep `at` below text.size(), which also keeps the subtraction
    // further down from wrapping.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        return Decoded{lead, 1};
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2;
        c = lead & 0x1f;
        least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3;
        c = lead & 0x0f;
        least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        // Stray continuation bytes (0x80..0xBF) and 0xF8..0xFF start no character.
        return std::nullopt;
    }
    if (text.size() - at < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        c = (c << 6) | (next & 0x3f);
    }
    // Below `least` means an overlong form: C0 80 gets this far but yields 0, under 0x80.
    if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return std::nullopt;
    return Decoded{c, length};
}

}  // namespace

bool IsInvisibleControl(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return c == 0x00AD || c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2028 ||
           c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string decoded;
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<Decoded> one = DecodeAt(text, at);
        if (!one) return std::nullopt;
        decoded.push_back(one->c);
        at += one->length;
    }
    return decoded;
}

std::string PrintableText(std::string text) {
    std::string shown;
    // Enough for the whole result, since a control shrinks to one '?' and everything else keeps
    // its bytes.
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<Decoded> one = DecodeAt(text, at);
        if (!one) {
            // One byte of no character: the window shows it as the replacement character.
            shown.push_back(text[at++]);
            continue;
        }
        if (IsInvisibleControl(one->c)) {
            shown.push_back('?');
        } else {
            shown.append(text, at, one->length);
        }
        at += one->length;
    }
    return shown;
}

}  // namespace tessary
