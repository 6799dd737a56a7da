// Writing and strictly reading the ten-line problem file of an editor stage.
#include "problem_file.h"

#include <cstdio>
#include <optional>

namespace tessary {
namespace {

// Everything of a row line before its cells: the two TABs, the table name, the sign position
// of the row number, and after the digit the constant stage slot and the opening quote.
constexpr std::string_view kRowLead = "\t\tBmapData( ";
// The text between the row digit and the first cell. With the 12 characters of the lead and one
// digit before it, these 5 characters end at index 17.
constexpr std::string_view kRowMiddle = ",0)=\"";
// 12 for the lead + 1 digit + 5 for the middle = 18. The ten cells take indexes 18 to 27 and the
// closing quote stands at 28, so a full row is 29 characters. A change to either text must change
// this number too.
constexpr std::size_t kRowCellsAt = 18;
constexpr std::size_t kRowTextBytes = kProblemLineBytes - 2;  // without its CR LF

// Reading turns "a" back into StarPiece, so that is the one code outside 0..9 that survives a
// round trip.
constexpr char CellCharacter(CellCode code) {
    return code >= 0 && code <= 9 ? static_cast<char>('0' + code) : 'a';
}

// Puts the same number into the field and the message, so the two cannot disagree.
ProblemFileError LineError(int line, const std::string& what) {
    return {line, std::to_string(line) + " 行目: " + what};
}

// Takes an unsigned char so that a byte from 0x80 up prints as two hex digits, such as 0x82, and
// not as a sign-extended int. The four characters and the terminator fit the buffer.
std::string ByteText(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Checks one row line (its line end already removed) and writes its cells into `board`.
std::optional<ProblemFileError> ReadRow(std::string_view text, int row, BoardCells& board) {
    // Rows count from 0, reported lines from 1.
    const int line = row + 1;
    for (unsigned char byte : text) {
        // The caller strips just one CR, and only before an LF. A CR seen here is therefore in
        // mid-line, doubled, or at the end of a last line that has no LF.
        if (byte == '\r')
            return LineError(line, "行の途中に CR があります。行末は CR LF か LF にしてください。");
        if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) {
            return LineError(line, "文字コード " + ByteText(byte) +
                                       " のバイトがあります。問題ファイルは ASCII "
                                       "のテキストです。");
        }
    }
    // substr shortens its count to what is there, so a short or empty line fails this comparison
    // instead of reading past the end.
    if (text.substr(0, kRowLead.size()) != kRowLead) {
        return LineError(line, "行の始まりが「<TAB><TAB>BmapData( 」ではありません。");
    }
    // The lead matched, so the size is at least 12; exactly 12 means the line stops before its
    // digit. This must come before the digit is read.
    if (text.size() <= kRowLead.size()) {
        return LineError(line, "行番号がありません。");
    }
    const char digit = text[kRowLead.size()];
    if (digit != static_cast<char>('0' + row)) {
        return LineError(line, std::string("行番号が ") + std::to_string(row) + " ではなく「" +
                                   digit + "」です。行は 0 から 9 の順に並べてください。");
    }
    // Position 13 is at most the size here, which substr accepts without throwing; a line ending
    // at the digit gives an empty text and is refused.
    if (text.substr(kRowLead.size() + 1, kRowMiddle.size()) != kRowMiddle) {
        return LineError(line, "行番号のあとが「,0)=\"」ではありません。");
    }
    for (int column = 0; column < 10; ++column) {
        const std::size_t at = kRowCellsAt + static_cast<std::size_t>(column);
        // An early quote means a short row: with the quote at index 22, `column` is 4, which is
        // also the number of cells found.
        if (at >= text.size() || text[at] == '"') {
            return LineError(line, "マスが " + std::to_string(column) +
                                       " 個しかありません。1 行に 10 マス必要です。");
        }
        const char cell = text[at];
        const std::string square =
            "マス (" + std::to_string(column) + "," + std::to_string(row) + ") ";
        // Must come before the digit range below, which would take "2" as a valid cell.
        if (cell == '2') {
            return LineError(line,
                             square + "の「2」は使用済みの目的地で、問題ファイルには置けません。");
        }
        if (cell == 'a') {
            board.at(column, row) = StarPiece;
        } else if (cell >= '0' && cell <= '9') {
            board.at(column, row) = static_cast<CellCode>(cell - '0');
        } else {
            return LineError(line, square + "の「" + std::string(1, cell) +
                                       "」はマスの文字ではありません (0, 1, 3〜9, a のどれか)。");
        }
    }
    // An eleventh cell also ends up here, since it stands at index 28 where the quote belongs.
    if (text.size() <= kRowTextBytes - 1 || text[kRowTextBytes - 1] != '"') {
        return LineError(line, "10 マスのあとに閉じる「\"」がありません。");
    }
    if (text.size() > kRowTextBytes) {
        return LineError(line, "閉じる「\"」のあとに余分な文字があります。");
    }
    return std::nullopt;
}

}  // namespace

// Each pass adds 12 + 1 + 5 + 10 + 3 = 31 bytes, and the closing empty line adds 2, which fills
// the reserved 312 exactly.
std::string FormatProblemFile(const BoardCells& board) {
    std::string file;
    file.reserve(kProblemFileBytes);
    for (int row = 0; row < kProblemRows; ++row) {
        file += kRowLead;
        file += static_cast<char>('0' + row);
        file += kRowMiddle;
        for (int column = 0; column < 10; ++column) file += CellCharacter(board.at(column, row));
        file += "\"\r\n";
    }
    file += "\r\n";
    return file;
}

// Cuts the input into lines and hands each to ReadRow, stopping at the first error, so a partly
// filled board never reaches the caller.
std::variant<BoardCells, ProblemFileError> ParseProblemFile(std::string_view bytes) {
    if (bytes.size() > kProblemFileMaxBytes) {
        return ProblemFileError{0, "ファイルが大きすぎます (" + std::to_string(bytes.size()) +
                                       " バイト)。問題ファイルは " +
                                       std::to_string(kProblemFileBytes) + " バイトです。"};
    }
    if (bytes.empty()) return ProblemFileError{0, "ファイルが空です。"};

    BoardCells board;
    std::string_view rest = bytes;
    for (int row = 0; row < kProblemRows; ++row) {
        // Tested before each row, so a file that ends after three complete lines reports 3 of 10.
        // A blank line among the rows is not empty input; it goes to ReadRow and fails on its
        // lead.
        if (rest.empty()) {
            return ProblemFileError{
                0, "行が足りません: 10 行のうち " + std::to_string(row) + " 行しかありません。"};
        }
        const std::size_t end = rest.find('\n');
        std::string_view text = rest.substr(0, end);
        // Without an LF the row took all that was left, so nothing remains. The case needs its own
        // branch because npos + 1 wraps to 0 and would give the same line again.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (end != std::string_view::npos && text.ends_with('\r')) text.remove_suffix(1);
        if (auto error = ReadRow(text, row, board)) return *error;
    }
    // After the rows only the closing empty line may follow, and it may be missing.
    if (!rest.empty() && rest != "\r\n" && rest != "\n") {
        return LineError(kProblemRows + 1,
                         "10 行のあとは空行だけのはずですが、余分な内容があります。");
    }
    return board;
}

}  // namespace tessary
