// Fuzz target for the stage-code decoder: what it accepts is exactly the code of its board, and
// no single edit of an accepted code is accepted too; the reader of links and copied lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "cell_codes.h"
#include "code_check.h"
#include "code_text.h"
#include "grid.h"
#include "stage_code.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "stage code: %s\n", what);
    std::abort();
}

// Whether the decoder reads `input` as a board, after holding it to its promises.
bool CheckDecoding(std::string_view input) {
    using namespace tessary;
    const auto decoded = DecodeStageCode(input);
    if (const auto* error = std::get_if<StageCodeError>(&decoded)) {
        if (error->message.empty()) Broken("refusal without a message");
        if (error->message.find('\n') != std::string::npos) Broken("refusal of more than a line");
        return false;
    }
    const BoardCells& board = std::get<BoardCells>(decoded);
    for (CellCode code : board.cells) {
        if (code < Floor || code > StarPiece || code == TargetTrace)
            Broken("a cell no editor paints");
    }
    const std::string again = EncodeStageCode(board);
    if (again.size() > kStageCodeMaxLength) Broken("a code past the length bound");
    // Accepted means the input, spaces around it aside, is the one code of its board.
    const std::size_t first = input.find_first_not_of(" \t\r\n");
    const std::size_t last = input.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos || input.substr(first, last - first + 1) != again)
        Broken("accepted text that is not the code of the board it gave");
    return true;
}

// A code and a single edit of it are never both accepted. Every character lost and every swap
// of neighbours is tried; at each place, one character added and one changed, both picked by
// the fuzzer's bytes, so that over the runs every character is tried everywhere.
void CheckEditsRefused(const std::string& code, const std::uint8_t* data, std::size_t size) {
    using tessary::kCodeCharacters;
    const auto pick = [&](std::size_t i) {
        return kCodeCharacters[size == 0 ? i % 64 : (data[i % size] + i) % 64];
    };
    const auto refused = [](const std::string& edited) {
        if (std::holds_alternative<tessary::BoardCells>(tessary::DecodeStageCode(edited)))
            Broken("a code and a single edit of it were both accepted");
    };
    for (std::size_t i = 0; i <= code.size(); ++i) {
        refused(code.substr(0, i) + pick(i) + code.substr(i));
        if (i == code.size()) break;
        refused(code.substr(0, i) + code.substr(i + 1));
        if (const char changed = pick(i + code.size()); changed != code[i]) {
            std::string edited = code;
            edited[i] = changed;
            refused(edited);
        }
        if (i + 1 < code.size() && code[i] != code[i + 1]) {
            std::string swapped = code;
            std::swap(swapped[i], swapped[i + 1]);
            refused(swapped);
        }
    }
}

// Links and the page's two lines: a refusal is one line; what is read is read again, the same,
// from a link to its code and from the two lines the page would copy for it.
void CheckTextReading(std::string_view text) {
    using namespace tessary;
    const auto decoded = DecodeStageCodeText(text);
    if (const auto* error = std::get_if<StageCodeError>(&decoded)) {
        if (error->message.empty() || error->message.find('\n') != std::string::npos)
            Broken("a refusal of a text that is not one line");
        return;
    }
    const BoardCells& board = std::get<BoardCells>(decoded);
    const std::string link = "https://example.org/index.html#" + EncodeStageCode(board);
    for (const std::string& again : {link, EncodeStageCode(board) + "\r\n" + link}) {
        const auto reread = DecodeStageCodeText(again);
        if (!std::holds_alternative<BoardCells>(reread) || std::get<BoardCells>(reread) != board)
            Broken("a link or the page's lines did not give the board of their code");
    }
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (CheckDecoding(text)) CheckEditsRefused(Trimmed(text), data, size);
    CheckTextReading(text);

    // The same bytes as a payload of code characters behind a correct check: random text almost
    // never passes a CRC-24, so without it the fuzzer would never reach the arithmetic decoder.
    std::string payload;
    for (std::size_t i = 0; i < size && i < kStageCodeMaxLength; ++i)
        payload += kCodeCharacters[data[i] & 63u];
    const std::string sealed = SealCode(kStageCodePrefix, payload);
    if (CheckDecoding(sealed)) CheckEditsRefused(sealed, data, size);

    // The writer's side: any editor board comes back from its code, and no edit of that code
    // is read.
    if (size >= 100) {
        BoardCells board;
        for (int i = 0; i < 100; ++i) {
            const int pick = data[i] % 10;  // 0..9 -> Floor, Target, Hole .. StarPiece
            board.cells[static_cast<std::size_t>(i)] =
                static_cast<CellCode>(pick < 2 ? pick : pick + 1);
        }
        const std::string code = EncodeStageCode(board);
        if (code.size() > kStageCodeMaxLength) Broken("a board's code past the length bound");
        const auto back = DecodeStageCode(code);
        if (!std::holds_alternative<BoardCells>(back) || std::get<BoardCells>(back) != board)
            Broken("an editor board did not survive its code");
        CheckEditsRefused(code, data + 100, size - 100);
    }
    return 0;
}
