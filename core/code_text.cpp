// The code a text carries: the text itself, a link's fragment, or the page's two lines.
#include "code_text.h"

#include <optional>
#include <vector>

namespace tessary {
namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        char character = text[i];
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
        if (character != start[i]) return false;
    }
    return true;
}

// Addresses the page is reached by: on a server, or opened from a folder.
bool IsLink(std::string_view line) {
    return line.starts_with('#') || StartsWithIgnoringCase(line, "https://") ||
           StartsWithIgnoringCase(line, "http://") || StartsWithIgnoringCase(line, "file:/");
}

int HexValue(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

// `text` with every "%XX" undone; nothing when a "%" is not followed by two hex digits.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

// A code: a capital letter and a digit (the kind and the format), then code characters.
bool LooksLikeCode(std::string_view text) {
    return text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= '0' && text[1] <= '9';
}

StageCodeError LinkWithoutCode() {
    return {StageCodeError::Kind::LinkWithoutCode, NotAStageCode().message};
}

// The code one line carries: the line itself, or a link's fragment.
std::variant<std::string, StageCodeError> CodeInLine(std::string_view line) {
    if (!IsLink(line)) return std::string(line);
    const std::size_t hash = line.find('#');
    if (hash == std::string_view::npos) return LinkWithoutCode();
    const std::string_view fragment = line.substr(hash + 1);
    std::string code = PercentDecoded(fragment).value_or(std::string(fragment));
    if (!LooksLikeCode(code)) return LinkWithoutCode();
    return code;
}

}  // namespace

std::variant<std::string, StageCodeError> CodeInText(std::string_view text) {
    // Three lines are enough to tell: a clipboard may hold a whole document.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size() && lines.size() <= 2;) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (const std::string_view line = Trimmed(text.substr(start, end - start)); !line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty()) return std::string(text);
    if (lines.size() == 1) return CodeInLine(lines[0]);
    if (lines.size() > 2) return NotAStageCode();
    auto first = CodeInLine(lines[0]);
    auto second = CodeInLine(lines[1]);
    for (const auto* line : {&first, &second}) {
        if (const auto* error = std::get_if<StageCodeError>(line)) return *error;
    }
    const std::string& one = std::get<std::string>(first);
    const std::string& other = std::get<std::string>(second);
    if (one == other) return one;
    if (!LooksLikeCode(one) || !LooksLikeCode(other)) return NotAStageCode();
    // The page copies one code twice; two that differ say one of them was changed on the way.
    return DamagedStageCode();
}

std::variant<BoardCells, StageCodeError> DecodeStageCodeText(std::string_view text) {
    auto code = CodeInText(text);
    if (auto* error = std::get_if<StageCodeError>(&code)) return std::move(*error);
    return DecodeStageCode(std::get<std::string>(code));
}

}  // namespace tessary
