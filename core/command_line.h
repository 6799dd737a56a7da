// What the three programs share on their command lines: an option's number, a usage error's words.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tessary {

// The whole of `text` as a number from `least` to `most`; nothing for anything else (a sign
// where none may be, trailing characters, an empty text, a number out of range).
template <typename Number>
std::optional<Number> ParseNumberIn(std::string_view text, Number least, Number most) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

// "不明なオプションです: --bogus", as every program says it.
std::string UnknownOptionMessage(std::string_view option);

// The one line a program prints for arguments it cannot use, before it exits with 2:
// "LATTICE: 不明なオプションです: --bogus (--help で使い方を表示します)".
std::string UsageErrorLine(std::string_view program, std::string_view message);

}  // namespace tessary
