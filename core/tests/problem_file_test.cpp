// The problem file: the writer's exact bytes, the reader's tolerance and what it refuses.
#include "problem_file.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace tessary {
namespace {

// A default BoardCells is already all Floor, which the file writes as ten rows of zeros.
BoardCells AllFloor() { return BoardCells{}; }

// Every code the editor can paint, each at least once, at places a row or column swap would move.
BoardCells Mixed() {
    BoardCells board;
    const CellCode codes[] = {Floor,     Target,    Hole,        RedPiece,    GreenPiece,
                              BluePiece, CyanPiece, PurplePiece, YellowPiece, StarPiece};
    for (int row = 0; row < 10; ++row) {
        // Since 3 and 7 share no factor with 10, each row and each column holds all ten codes
        // once. Swapped indices show up: (1, 0) takes index 3, RedPiece, while (0, 1) takes index
        // 7, PurplePiece.
        for (int column = 0; column < 10; ++column)
            board.at(column, row) = codes[(column * 3 + row * 7) % 10];
    }
    return board;
}

// Builds a row without its line end and checks neither the cell count nor the characters, so
// broken cases can pass nine cells or a wrong letter. With ten cells and a one-digit row it is 29
// bytes long, the cells starting at offset 18.
std::string Row(int row, std::string_view cells) {
    return "\t\tBmapData( " + std::to_string(row) + ",0)=\"" + std::string(cells) + "\"";
}

// The accepted form built line by line, so a case can break exactly one line.
std::string FileOf(const std::array<std::string, 10>& rows, std::string_view lineEnd = "\r\n",
                   std::string_view closing = "\r\n") {
    // The closing part is added apart from the row ends, so a test can drop the final empty line
    // and keep every row terminated.
    std::string file;
    for (const std::string& row : rows) file += row + std::string(lineEnd);
    return file + std::string(closing);
}

std::array<std::string, 10> FloorRows() {
    std::array<std::string, 10> rows;
    for (int row = 0; row < 10; ++row) rows[row] = Row(row, "0000000000");
    return rows;
}

TEST(ProblemFileWriter, AllFloorBoardIsTheExact312Bytes) {
    const std::string file = FormatProblemFile(AllFloor());
    // Ten lines of 31 bytes, each 29 characters plus CR LF, and a closing CR LF: 10 * 31 + 2 =
    // 312.
    ASSERT_EQ(file.size(), 312u);
    for (int row = 0; row < 10; ++row) {
        const std::string line = file.substr(31 * row, 31);
        EXPECT_EQ(line, Row(row, "0000000000") + "\r\n") << "row " << row;
        // Offset 11 is the blank before the row number and offset 12 its single digit.
        EXPECT_EQ(line[11], ' ');
        EXPECT_EQ(line[12], '0' + row);
    }
    EXPECT_EQ(file.substr(310), "\r\n");
}

TEST(ProblemFileWriter, CellsAreDigitsAndStarPieceIsLowerCaseA) {
    BoardCells board;
    const CellCode row3[] = {Hole, Hole, Floor, Floor, BluePiece, Hole, Floor, Floor, Hole, Hole};
    for (int column = 0; column < 10; ++column) board.at(column, 3) = row3[column];
    board.at(0, 9) = StarPiece;
    board.at(1, 9) = Target;
    board.at(2, 9) = YellowPiece;
    // Codes outside 0..9 can only be a star in the editor, but any stray value must stay one byte.
    board.at(3, 9) = 42;
    board.at(4, 9) = -1;
    const std::string file = FormatProblemFile(board);
    ASSERT_EQ(file.size(), 312u);
    // Row 3 starts at 3 * 31 = 93.
    EXPECT_EQ(file.substr(93, 31), "\t\tBmapData( 3,0)=\"3300630033\"\r\n");
    // The first cell of row 9 lies at 9 * 31 + 18 = 297.
    EXPECT_EQ(file[297], 'a');
    // Both stray values, 42 and -1, come out as the star's letter, so the row keeps its ten cells.
    EXPECT_EQ(file.substr(297, 10), "a19aa00000");
}

TEST(ProblemFileReader, ReadsBackWhatTheWriterWrote) {
    for (const BoardCells& board : {AllFloor(), Mixed()}) {
        const auto read = ParseProblemFile(FormatProblemFile(board));
        // The message after the assertion is evaluated only on failure, when the result does hold
        // an error; reading that alternative on success would throw.
        ASSERT_TRUE(std::holds_alternative<BoardCells>(read))
            << std::get<ProblemFileError>(read).message;
        EXPECT_EQ(std::get<BoardCells>(read), board);
    }
}

TEST(ProblemFileReader, AcceptsLfLineEndsAndAMissingClosingLine) {
    std::array<std::string, 10> rows = FloorRows();
    // Row 4 uses each of the ten accepted cell characters once. The digit 2 is missing because the
    // reader refuses a trace.
    rows[4] = Row(4, "3a01456789");
    BoardCells expected;
    const CellCode row4[] = {Hole,       StarPiece, Floor,     Target,      RedPiece,
                             GreenPiece, BluePiece, CyanPiece, PurplePiece, YellowPiece};
    for (int column = 0; column < 10; ++column) expected.at(column, 4) = row4[column];

    std::string mixedEnds = FileOf(rows);
    // Offset 31 * 2 + 29 = 91 is the CR of row 2.
    mixedEnds.erase(31 * 2 + 29, 1);  // row 2 ends in a bare LF, the rest in CR LF
    std::string noLastLineEnd = FileOf(rows, "\n", "");
    // Removing the last LF leaves a file that ends right at the closing quote of row 9.
    noLastLineEnd.pop_back();
    const std::string accepted[] = {FileOf(rows, "\n", "\n"), FileOf(rows, "\r\n", ""),
                                    FileOf(rows, "\n", ""), noLastLineEnd, mixedEnds};
    for (const std::string& file : accepted) {
        const auto read = ParseProblemFile(file);
        ASSERT_TRUE(std::holds_alternative<BoardCells>(read))
            << std::get<ProblemFileError>(read).message;
        EXPECT_EQ(std::get<BoardCells>(read), expected);
    }
}

struct BrokenFile {
    const char* name;
    std::string bytes;
    int line;              // the line the error must name, 0 for the whole file
    const char* mentions;  // a piece of the message that says what is wrong
};

// Swaps one whole line of a good file for the given text. FileOf still adds CR LF, so a text
// ending in CR yields CR CR LF.
std::string WithRow(int row, const std::string& text) {
    std::array<std::string, 10> rows = FloorRows();
    rows[row] = text;
    return FileOf(rows);
}

TEST(ProblemFileReader, RefusesBrokenFilesNamingTheLineAndTheFault) {
    const std::string good = FormatProblemFile(AllFloor());
    std::string nineRows = good.substr(0, 31 * 9);
    std::string binary = good;
    binary[31 * 6 + 20] = '\0';
    std::string utf8 = good;
    // Three bytes replace three cells, so the file keeps its 312 bytes and only the content can
    // give the fault away.
    utf8.replace(31 * 7 + 18, 3, "\xE5\xBA\x8A");  // a 床 written in place of three cells
    std::string crOnly = good;
    for (char& byte : crOnly) {
        if (byte == '\n') byte = '\r';
    }

    const BrokenFile cases[] = {
        {"empty", "", 0, "空"},
        {"huge", std::string(1 << 20, '0'), 0, "大きすぎます"},
        {"nine rows", nineRows, 0, "9 行しか"},
        {"eleventh line", good + Row(0, "0000000000") + "\r\n", 11, "余分"},
        {"two empty lines at the end", good + "\r\n", 11, "余分"},
        {"wrong prefix", WithRow(2, "\tBmapData( 2,0)=\"0000000000\""), 3, "始まり"},
        {"upper-case table name", WithRow(0, "\t\tBMAPDATA( 0,0)=\"0000000000\""), 1, "始まり"},
        {"no sign space", WithRow(1, "\t\tBmapData(1,0)=\"0000000000\" "), 2, "始まり"},
        {"row number out of order", WithRow(3, Row(4, "0000000000")), 4, "行番号が 3 ではなく"},
        {"stage slot not 0", WithRow(5, "\t\tBmapData( 5,1)=\"0000000000\""), 6, ",0)="},
        {"trace in a cell", WithRow(8, Row(8, "0001200000")), 9, "マス (4,8) の「2」"},
        {"upper-case A", WithRow(0, Row(0, "A000000000")), 1, "マス (0,0) の「A」"},
        {"space in a cell", WithRow(9, Row(9, "000000000 ")), 10, "マス (9,9) の「 」"},
        {"nine cells", WithRow(2, Row(2, "000000000")), 3, "9 個しか"},
        {"eleven cells", WithRow(2, Row(2, "00000000000")), 3, "閉じる"},
        {"trailing blank", WithRow(7, Row(7, "0000000000") + " "), 8, "余分な文字"},
        {"cut short", good.substr(0, 31 * 4 + 15), 5, ",0)="},
        {"empty line among rows", WithRow(6, ""), 7, "始まり"},
        {"NUL byte", binary, 7, "0x00"},
        {"non-ASCII text", utf8, 8, "0xE5"},
        {"CR only line ends", crOnly, 1, "CR"},
        {"CR CR LF", WithRow(0, Row(0, "0000000000") + "\r"), 1, "CR"},
    };
    for (const BrokenFile& broken : cases) {
        const auto read = ParseProblemFile(broken.bytes);
        // Stops here if a broken file was accepted, since taking the error out of the result below
        // would then throw.
        ASSERT_TRUE(std::holds_alternative<ProblemFileError>(read)) << broken.name;
        const ProblemFileError& error = std::get<ProblemFileError>(read);
        EXPECT_EQ(error.line, broken.line) << broken.name << ": " << error.message;
        EXPECT_NE(error.message.find(broken.mentions), std::string::npos)
            << broken.name << ": " << error.message;
        if (error.line > 0) {
            // A search from position 0 matches only at the very start, so the message has to open
            // with its line number; faults of the whole file are exempt.
            EXPECT_EQ(error.message.rfind(std::to_string(error.line) + " 行目: ", 0), 0u)
                << broken.name << ": " << error.message;
        }
    }
}

}  // namespace
}  // namespace tessary
