// The letters every code is written in and the check that seals it, whatever the code holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// base64url: letters, digits, "-" and "_" survive chat programs, mail and a URL fragment.
inline constexpr std::string_view kCodeCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
inline constexpr int kBitsPerCodeCharacter = 6;
// The check at the end of every code, in characters.
inline constexpr std::size_t kCodeCheckCharacters = 4;

// The six bits a code character stands for, or -1 for any other character.
int CodeCharacterValue(char character);

// `prefix` (what kind of code, in which format), then `payload` (code characters), then one "A"
// when the payload's count is odd, then the check: a CRC-24 over the prefix, the payload's length
// and the payload. Every sealed code has an even number of characters, so one character added or
// lost anywhere always leaves a length no sealed code has; the CRC finds every changed character
// and every swap of two neighbours (a burst of at most 12 bits), and takes the length in, so a
// code with characters added or cut off checks only by chance, 1 in 16 million.
// @pre every character of `payload` is one of kCodeCharacters.
std::string SealCode(std::string_view prefix, std::string_view payload);

// The payload (with its padding "A", if any) of `code` when it is sealed with `prefix`: it starts
// with the prefix, its length is even and its check holds. Nothing for anything else.
std::optional<std::string_view> OpenSealedCode(std::string_view prefix, std::string_view code);

}  // namespace tessary
