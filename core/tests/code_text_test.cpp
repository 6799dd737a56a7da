// The code a text carries: the bare code, links to the page, the page's two copied lines.
#include "code_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "board_cells.h"
#include "stage_code.h"

namespace tessary {
namespace {

using testing::FilledBoard;
using Kind = StageCodeError::Kind;

// Every character percent-encoded, as a program that encodes more than it must would send it.
std::string PercentEncoded(const std::string& text) {
    std::string encoded;
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char character : text) {
        encoded += '%';
        encoded += kHex[static_cast<unsigned char>(character) >> 4];
        encoded += kHex[static_cast<unsigned char>(character) & 15];
    }
    return encoded;
}

TEST(CodeText, TakesTheCodeFromALinkOrThePagesTwoLinesAndRefusesWhatCarriesNone) {
    const BoardCells board = FilledBoard(Hole, {{4, 4, Target}, {5, 5, RedPiece}});
    const std::string code = EncodeStageCode(board);
    const std::string other = EncodeStageCode(FilledBoard(Floor, {{0, 0, Target}}));
    const std::string page = "https://games.example.org/tessary/index.html";
    std::string damaged = code;
    damaged[5] = damaged[5] == 'A' ? 'B' : 'A';
    const struct {
        std::string text;
        std::optional<Kind> refused;  // nothing: the text carries `board`
    } cases[] = {
        {code, {}},
        {" " + code + "\r\n", {}},
        {page + "#" + code, {}},
        {"http://127.0.0.1:8000/index.html#" + code, {}},
        {"HTTPS://GAMES.EXAMPLE.ORG/index.html#" + code, {}},
        {"file:///home/me/site/index.html#" + code, {}},
        {page + "?from=chat#" + code, {}},
        {"#" + code, {}},
        {"  " + page + "#" + code + "\n", {}},
        {page + "#" + PercentEncoded(code), {}},
        {page + "#" + code.substr(0, 3) + PercentEncoded(code.substr(3, 2)) + code.substr(5), {}},
        // What the page's 「コードをコピー」 puts on the clipboard, and the same as a paste brings
        // it.
        {code + "\n" + page + "#" + code, {}},
        {code + "\r\n" + page + "#" + code + "\r\n", {}},
        {"\n" + page + "#" + code + "\n\n" + code + "\n", {}},
        // No code: left to the reader, which may take it for a file's name.
        {"", Kind::NotACode},
        {"mystage", Kind::NotACode},
        {"index.html#" + code, Kind::NotACode},
        {"hello\nworld", Kind::NotACode},
        {code + "\nhello", Kind::NotACode},
        {code + "\n" + code + "\n" + code, Kind::NotACode},
        // A link whose fragment holds no code, or is cut or damaged.
        {page, Kind::LinkWithoutCode},
        {page + "#", Kind::LinkWithoutCode},
        {page + "#bonus", Kind::LinkWithoutCode},
        {"#%", Kind::LinkWithoutCode},
        {"#%E0%A4%A", Kind::LinkWithoutCode},
        {page + "#" + code + "%", Kind::Damaged},
        {page + "#T2%E0%A4%A", Kind::Damaged},
        {page + "#" + code + "A", Kind::Damaged},
        {page + "#" + damaged, Kind::Damaged},
        {page + "#T1QAGcq5vsyeSmm", Kind::UnknownVersion},
        // Two lines that disagree: one of them was changed on the way.
        {code + "\n" + page + "#" + damaged, Kind::Damaged},
        {code + "\n" + page + "#" + other, Kind::Damaged},
    };
    for (const auto& [text, refused] : cases) {
        SCOPED_TRACE(text);
        const auto decoded = DecodeStageCodeText(text);
        if (!refused) {
            ASSERT_TRUE(std::holds_alternative<BoardCells>(decoded))
                << std::get<StageCodeError>(decoded).message;
            EXPECT_EQ(std::get<BoardCells>(decoded), board);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<StageCodeError>(decoded));
        const StageCodeError& error = std::get<StageCodeError>(decoded);
        EXPECT_EQ(error.kind, *refused);
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(error.message.find('\n'), std::string::npos);
        if (error.kind == Kind::LinkWithoutCode) {
            EXPECT_EQ(error.message, NotAStageCode().message);
        }
    }
}

}  // namespace
}  // namespace tessary
