// The written form of a move: formatting and reading it back.
#include "board_move.h"

namespace tessary {
namespace {

// Reads what the text holds from `at`, moving `at` past it; each step refuses by returning false.
class MoveReader {
public:
    explicit MoveReader(std::string_view text) : text_(text) {}

    bool Skip(std::string_view expected) {
        SkipSpaces();
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }

    bool Digit(std::int16_t& value) {
        SkipSpaces();
        if (at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9') return false;
        value = static_cast<std::int16_t>(text_[at_++] - '0');
        // A second digit would make a square off the board.
        return at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9';
    }

    bool Square(std::int16_t& column, std::int16_t& row) {
        return Skip("(") && Digit(column) && Skip(",") && Digit(row) && Skip(")");
    }

private:
    void SkipSpaces() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::string FormatMove(const BoardMove& move) {
    std::string text = "(0,0) -> (0,0)";
    text[1] = static_cast<char>('0' + move.fromColumn);
    text[3] = static_cast<char>('0' + move.fromRow);
    text[10] = static_cast<char>('0' + move.toColumn);
    text[12] = static_cast<char>('0' + move.toRow);
    return text;
}

std::optional<BoardMove> ParseMove(std::string_view text) {
    const std::size_t first = text.find('(');
    if (first == std::string_view::npos) return std::nullopt;
    MoveReader reader(text.substr(first));
    BoardMove move;
    if (!reader.Square(move.fromColumn, move.fromRow) || !reader.Skip("->") ||
        !reader.Square(move.toColumn, move.toRow))
        return std::nullopt;
    return move;
}

}  // namespace tessary
