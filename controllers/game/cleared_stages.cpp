// Reading and writing the bonus stages the player has cleared.
#include "cleared_stages.h"

#include <cstdint>
#include <cstdio>

#include "bonus_set.h"

namespace tessary {
namespace {

// Turns a stage's name and board into a one-line key, and turns a set of such keys into the bytes
// of a small text file and back. ClearedStageKey builds the key and HoldsClear looks it up. IsKey
// guards both directions: ParseClearedStages gives up the whole file at the first bad line, while
// FormatClearedStages leaves a bad key out and goes on. Nothing is kept between calls; the caller
// holds the set.
constexpr std::string_view kFirstLine = "tessary cleared stages 1";
constexpr std::size_t kMaxNameLength = 64;

bool NameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// "name xxxxxxxx" with a plain name and eight lower-case hex digits.
bool IsKey(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == 0 || space == std::string_view::npos || space > kMaxNameLength) return false;
    for (std::size_t i = 0; i < space; ++i) {
        if (!NameCharacter(line[i])) return false;
    }
    const std::string_view hash = line.substr(space + 1);
    if (hash.size() != 8) return false;
    for (const char c : hash) {
        if (!HexDigit(c)) return false;
    }
    return true;
}

}  // namespace

std::string ClearedStageKey(std::string_view name, const BoardCells& board) {
    // FNV-1a over the cells: enough to tell two boards apart, and the same on every platform.
    std::uint32_t hash = 2166136261u;
    for (const CellCode code : board.cells) {
        // Mixes in one 16-bit cell per step, not one byte. Keys already saved hold this hash, so
        // another step or order would make them match no board.
        hash ^= static_cast<std::uint16_t>(code);
        hash *= 16777619u;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
    std::string key;
    // A character outside the plain set becomes '_', so "my stage" gives "my_stage" and the key
    // keeps a single space for IsKey and HoldsClear to split at.
    for (const char c : name) key += NameCharacter(c) ? c : '_';
    key.resize(std::min(key.size(), kMaxNameLength));
    if (key.empty()) key.push_back('_');
    key.push_back(' ');
    key.append(digits, 8);
    return key;
}

bool HoldsClear(const std::set<std::string>& keys, std::string_view name, const BoardCells& board) {
    const std::string key = ClearedStageKey(name, board);
    if (keys.count(key) > 0) return true;
    if (!BonusChapterOf(name)) return false;
    const std::string_view hash = std::string_view(key).substr(key.size() - 8);
    for (const std::string& held : keys) {
        const std::size_t space = held.find(' ');
        if (held.substr(space + 1) == hash && BonusChapterOf(held.substr(0, space))) return true;
    }
    return false;
}

std::set<std::string> ParseClearedStages(std::string_view bytes) {
    std::set<std::string> keys;
    if (bytes.size() > kClearedStagesMaxBytes || !bytes.starts_with(kFirstLine)) return {};
    std::string_view rest = bytes.substr(kFirstLine.size());
    // Without the newline test, a first line ending in "stages 10" would pass as "stages 1".
    if (rest.empty() || rest.front() != '\n') return {};
    rest.remove_prefix(1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) return {};  // cut short: not all of it was written
        const std::string_view line = rest.substr(0, end);
        if (!IsKey(line)) return {};
        keys.emplace(line);
        rest.remove_prefix(end + 1);
    }
    return keys;
}

std::string FormatClearedStages(const std::set<std::string>& keys) {
    std::string bytes(kFirstLine);
    bytes += '\n';
    for (const std::string& key : keys) {
        if (!IsKey(key)) continue;
        bytes += key;
        bytes += '\n';
    }
    return bytes;
}

}  // namespace tessary
