// Naming, keeping, capping and listing the boards the editor keeps.
#include "kept_boards.h"

#include <algorithm>
#include <cstdio>
#include <variant>

namespace tessary {
namespace {

// A file name holds 255 bytes; the time takes 20 of them, and a name of 60 Japanese characters
// still fits whole.
constexpr std::size_t kEscapedNameLimit = 180;
constexpr int kSequenceLimit = 1000;

bool IsKeptAsItIs(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_';
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string Escaped(std::string_view bytes) {
    std::string escaped;
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        if (IsKeptAsItIs(byte)) {
            escaped += character;
        } else {
            escaped += '%';
            escaped += kHexDigits[byte >> 4];
            escaped += kHexDigits[byte & 0xf];
        }
    }
    return escaped;
}

// The name escaped, cut before the first character that would pass the limit; a UTF-8
// character is never cut in two, a byte that belongs to none counts as one.
std::string EscapedName(std::string_view name) {
    std::string escaped;
    for (std::size_t at = 0; at < name.size();) {
        std::size_t length = 1;
        while (at + length < name.size() &&
               (static_cast<unsigned char>(name[at + length]) & 0xc0) == 0x80 &&
               (static_cast<unsigned char>(name[at]) & 0xc0) == 0xc0 && length < 4)
            ++length;
        const std::string piece = Escaped(name.substr(at, length));
        if (escaped.size() + piece.size() > kEscapedNameLimit) break;
        escaped += piece;
        at += length;
    }
    return escaped;
}

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// The number of `digits` decimal digits at `at`, or -1.
int Number(std::string_view text, std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char digit = text[at + i];
        if (digit < '0' || digit > '9') return -1;
        value = value * 10 + (digit - '0');
    }
    return value;
}

struct ParsedKey {
    std::string key;
    KeptBoardKey parts;
};

// The store's kept boards by their keys alone, newest first: every key begins with the time and
// the number in digits of fixed width, so keys sort as the moments they were kept.
std::vector<ParsedKey> KeysNewestFirst(KeptBoardStore& store) {
    std::vector<ParsedKey> keys;
    for (std::string& key : store.Keys()) {
        if (std::optional<KeptBoardKey> parts = ParseKeptBoardKey(key))
            keys.push_back({std::move(key), std::move(*parts)});
    }
    std::sort(keys.begin(), keys.end(),
              [](const ParsedKey& a, const ParsedKey& b) { return a.key > b.key; });
    return keys;
}

std::optional<BoardCells> BoardOf(KeptBoardStore& store, const std::string& key) {
    const std::optional<std::string> bytes = store.Read(key);
    if (!bytes) return std::nullopt;
    auto parsed = ParseProblemFile(*bytes);
    if (auto* board = std::get_if<BoardCells>(&parsed)) return *board;
    return std::nullopt;
}

}  // namespace

std::string FormatKeptBoardKey(const KeptBoardKey& key) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d-", key.time.year,
                  key.time.month, key.time.day, key.time.hour, key.time.minute, key.time.second,
                  key.sequence);
    return stamp + EscapedName(key.name);
}

std::optional<KeptBoardKey> ParseKeptBoardKey(std::string_view key) {
    // "YYYYmmdd-HHMMSS-NNN-": 20 bytes before the name.
    if (key.size() < 20 || key[8] != '-' || key[15] != '-' || key[19] != '-') return std::nullopt;
    KeptBoardKey parts;
    const int numbers[] = {
        parts.time.year = Number(key, 0, 4),    parts.time.month = Number(key, 4, 2),
        parts.time.day = Number(key, 6, 2),     parts.time.hour = Number(key, 9, 2),
        parts.time.minute = Number(key, 11, 2), parts.time.second = Number(key, 13, 2),
        parts.sequence = Number(key, 16, 3)};
    for (const int number : numbers) {
        if (number < 0) return std::nullopt;
    }
    if (parts.time.month < 1 || parts.time.month > 12 || parts.time.day < 1 ||
        parts.time.day > 31 || parts.time.hour > 23 || parts.time.minute > 59 ||
        parts.time.second > 60)
        return std::nullopt;
    for (std::size_t at = 20; at < key.size(); ++at) {
        const auto byte = static_cast<unsigned char>(key[at]);
        if (IsKeptAsItIs(byte)) {
            parts.name += key[at];
            continue;
        }
        if (byte != '%' || at + 2 >= key.size()) return std::nullopt;
        const int high = HexValue(key[at + 1]);
        const int low = HexValue(key[at + 2]);
        // A byte written as '%' that needed none is no key of ours either.
        if (high < 0 || low < 0 || IsKeptAsItIs(static_cast<unsigned char>(high * 16 + low)))
            return std::nullopt;
        parts.name += static_cast<char>(high * 16 + low);
        at += 2;
    }
    if (key.size() - 20 > kEscapedNameLimit) return std::nullopt;
    return parts;
}

bool KeepBoard(KeptBoardStore& store, std::string_view name, const BoardCells& board) {
    BoardCells floor{};
    floor.cells.fill(Floor);
    if (board == floor) return true;
    std::vector<ParsedKey> keys = KeysNewestFirst(store);
    // Kept already (cleared, taken back, brought back from the list, closed): not lost.
    for (std::size_t i = 0; i < keys.size() && i < kKeptBoardLimit; ++i) {
        if (BoardOf(store, keys[i].key) == board) return true;
    }
    const KeptTime now = store.Now();
    int sequence = 0;
    for (const ParsedKey& key : keys) {
        if (key.parts.time == now) sequence = std::max(sequence, key.parts.sequence + 1);
    }
    if (sequence >= kSequenceLimit) return false;
    const std::string key = FormatKeptBoardKey({now, sequence, std::string(name)});
    if (!store.Write(key, FormatProblemFile(board))) return false;
    keys = KeysNewestFirst(store);
    for (std::size_t old = kKeptBoardLimit; old < keys.size(); ++old) store.Remove(keys[old].key);
    return true;
}

std::vector<KeptBoard> ListKeptBoards(KeptBoardStore& store) {
    std::vector<KeptBoard> boards;
    for (ParsedKey& key : KeysNewestFirst(store)) {
        if (boards.size() == kKeptBoardLimit) break;
        std::optional<BoardCells> board = BoardOf(store, key.key);
        if (!board) continue;
        boards.push_back(
            {std::move(key.key), key.parts.time, std::move(key.parts.name), std::move(*board)});
    }
    return boards;
}

}  // namespace tessary
