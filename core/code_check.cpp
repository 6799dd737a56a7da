// The check of every code: a CRC-24 over the prefix, the payload's length and the payload.
#include "code_check.h"

#include <cstdint>

#include "contract.h"

namespace tessary {
namespace {

// The polynomial and start value of OpenPGP's armour. A degree-24 CRC with a constant term finds
// every burst of up to 24 wrong bits among strings of one length: a changed character spans 6,
// two swapped neighbours 12. The final XOR keeps "A"s (zero bits) fed in after the check from
// checking again, as they would with a bare CRC, whose register ends at zero behind its check.
constexpr std::uint32_t kPolynomial = 0x864CFB;
constexpr std::uint32_t kStart = 0xB704CE;
constexpr std::uint32_t kFinal = 0xFFFFFF;
constexpr int kCheckBits = 24;
constexpr int kLengthBits = 16;

class Crc24 {
public:
    void Feed(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            const bool top = ((register_ >> 23) & 1u) != ((value >> i) & 1u);
            register_ = (register_ << 1) & 0xFFFFFFu;
            if (top) register_ ^= kPolynomial;
        }
    }
    std::uint32_t Value() const { return register_ ^ kFinal; }

private:
    std::uint32_t register_ = kStart;
};

// The check of `payload` (code characters, padding included) under `prefix`. The length comes
// before the payload, so that a code with characters added or cut off is checked along a
// different path from its first payload bit on.
std::uint32_t CheckOf(std::string_view prefix, std::string_view payload) {
    Crc24 crc;
    for (char character : prefix) crc.Feed(static_cast<unsigned char>(character), 8);
    crc.Feed(static_cast<std::uint32_t>(payload.size()), kLengthBits);
    for (char character : payload)
        crc.Feed(static_cast<std::uint32_t>(CodeCharacterValue(character)), kBitsPerCodeCharacter);
    return crc.Value();
}

}  // namespace

int CodeCharacterValue(char character) {
    if (character >= 'A' && character <= 'Z') return character - 'A';
    if (character >= 'a' && character <= 'z') return character - 'a' + 26;
    if (character >= '0' && character <= '9') return character - '0' + 52;
    if (character == '-') return 62;
    if (character == '_') return 63;
    return -1;
}

std::string SealCode(std::string_view prefix, std::string_view payload) {
    std::string code(prefix);
    code += payload;
    // The prefix's length is even too: with the four check characters, the whole code is.
    if (payload.size() % 2 != 0) code += kCodeCharacters[0];
    const std::string_view padded = std::string_view(code).substr(prefix.size());
    TESSARY_PRECONDITION(padded.size() < (std::size_t{1} << kLengthBits));
    const std::uint32_t check = CheckOf(prefix, padded);
    for (int shift = kCheckBits - kBitsPerCodeCharacter; shift >= 0; shift -= kBitsPerCodeCharacter)
        code += kCodeCharacters[(check >> shift) & 63u];
    return code;
}

std::optional<std::string_view> OpenSealedCode(std::string_view prefix, std::string_view code) {
    if (!code.starts_with(prefix) || code.size() < prefix.size() + kCodeCheckCharacters ||
        (code.size() - prefix.size() - kCodeCheckCharacters) % 2 != 0)
        return std::nullopt;
    const std::string_view payload =
        code.substr(prefix.size(), code.size() - prefix.size() - kCodeCheckCharacters);
    if (payload.size() >= (std::size_t{1} << kLengthBits)) return std::nullopt;
    std::uint32_t check = 0;
    for (char character : code.substr(code.size() - kCodeCheckCharacters)) {
        const int value = CodeCharacterValue(character);
        if (value < 0) return std::nullopt;
        check = (check << kBitsPerCodeCharacter) | static_cast<std::uint32_t>(value);
    }
    for (char character : payload) {
        if (CodeCharacterValue(character) < 0) return std::nullopt;
    }
    if (CheckOf(prefix, payload) != check) return std::nullopt;
    return payload;
}

}  // namespace tessary
