// The boards the editor keeps rather than lose them: each under its time and name, the newest 50.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "problem_file.h"

namespace tessary {

// Boards beyond these, the oldest first, are let go.
inline constexpr std::size_t kKeptBoardLimit = 50;

// A moment in universal time, to the second: keys sort by it even when the local clock is set
// back an hour; the window shows it in local time.
struct KeptTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    auto operator<=>(const KeptTime&) const = default;
};

// Where kept boards live: a private folder of problem files on the desktop; the page's local
// storage can be one too. Keys are plain ASCII: letters, digits, '-', '_' and '%'.
class KeptBoardStore {
public:
    virtual ~KeptBoardStore() = default;
    // Every key held, in any order; the store may hold others that are no kept board's.
    virtual std::vector<std::string> Keys() = 0;
    // The bytes under `key`, or none.
    virtual std::optional<std::string> Read(const std::string& key) = 0;
    // All of `bytes` under `key`, or nothing at all and false; a store says why on its own.
    virtual bool Write(const std::string& key, std::string_view bytes) = 0;
    virtual void Remove(const std::string& key) = 0;
    virtual KeptTime Now() = 0;
};

// What a key says: the time, a number that tells apart the boards kept within one second (0 to
// 999), and the name the board had, which may be any bytes at all.
struct KeptBoardKey {
    KeptTime time;
    int sequence = 0;
    std::string name;
};

// "YYYYmmdd-HHMMSS-NNN-" and the name, each byte other than a letter, a digit, '-' and '_'
// written as '%' and two upper-case hexadecimal digits; a long name is cut (between characters)
// so that the key stays a short file name.
std::string FormatKeptBoardKey(const KeptBoardKey& key);
// The key's parts, or none for anything FormatKeptBoardKey does not write (a temporary file, a
// file put there by hand).
std::optional<KeptBoardKey> ParseKeptBoardKey(std::string_view key);

struct KeptBoard {
    std::string key;
    KeptTime time;
    std::string name;
    BoardCells board;
};

// Keeps `board` under `name` as the newest, and lets go of the oldest beyond the limit. A board
// that is kept already, under any name, is not kept twice, and a board of floor alone holds
// nothing to keep. False when the store refused it; nothing else changes then.
bool KeepBoard(KeptBoardStore& store, std::string_view name, const BoardCells& board);

// The kept boards, newest first, at most the limit; what cannot be read as a problem file is
// left out.
std::vector<KeptBoard> ListKeptBoards(KeptBoardStore& store);

}  // namespace tessary
