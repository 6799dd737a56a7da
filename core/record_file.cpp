// Parsing and formatting the two numbers of the record file.
#include "record_file.h"

#include <charconv>
#include <limits>

namespace tessary {
namespace {

constexpr bool IsSeparator(char character) {
    return character == ' ' || character == '\t' || character == ',' || character == '\r' ||
           character == '\n';
}

std::int16_t ParseField(std::string_view field) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    // from_chars would also take a leading '-'; a lone sign or a second sign is not a number.
    if (field.empty() || field.front() < '0' || field.front() > '9') return 0;
    int value = 0;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    if (error != std::errc{} || stop != end) return 0;
    if (value > std::numeric_limits<std::int16_t>::max()) return 0;
    return static_cast<std::int16_t>(value);
}

}  // namespace

RecordValues ParseRecordFile(std::string_view text) {
    // A file saved by a text editor as "UTF-8 with BOM" is still the player's record; read
    // as a field, the mark would shift the best score into the flag's place.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    std::int16_t fields[2] = {0, 0};
    std::size_t position = 0;
    for (int index = 0; index < 2; ++index) {
        while (position < text.size() && IsSeparator(text[position])) ++position;
        const std::size_t start = position;
        while (position < text.size() && !IsSeparator(text[position])) ++position;
        if (start == position) break;
        fields[index] = ParseField(text.substr(start, position - start));
    }
    return {fields[0], fields[1]};
}

std::string SignedNumberText(int value) {
    std::string text = value < 0 ? "-" : " ";
    // Widened first so that the most negative value has a magnitude too.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    text += std::to_string(magnitude);
    return text;
}

std::string FormatRecordFile(std::int16_t recordFlag, std::int16_t hiScore) {
    return SignedNumberText(recordFlag) + " \r\n" + SignedNumberText(hiScore) + " \r\n";
}

}  // namespace tessary
