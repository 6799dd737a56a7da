// Fuzz target for the stage-code decoder: what it accepts is exactly the code of its board.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "cell_codes.h"
#include "grid.h"
#include "stage_code.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "stage code: %s\n", what);
    std::abort();
}

constexpr std::string_view kCodeCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The code's check, written out again here: random text almost never passes a CRC-24, so without
// it the fuzzer would never reach the arithmetic decoder behind the check.
std::string WithCheck(std::string_view payload) {
    std::uint32_t crc = 0xB704CE;
    const auto feed = [&crc](std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            const bool top = ((crc >> 23) & 1u) != (((value >> i) & 1u) != 0);
            crc = (crc << 1) & 0xFFFFFFu;
            if (top) crc ^= 0x864CFB;
        }
    };
    feed('T', 8);
    feed('1', 8);
    for (char character : payload)
        feed(static_cast<std::uint32_t>(kCodeCharacters.find(character)), 6);
    std::string code = "T1";
    code += payload;
    for (int shift = 18; shift >= 0; shift -= 6) code += kCodeCharacters[(crc >> shift) & 63u];
    return code;
}

void CheckDecoding(std::string_view input) {
    using namespace tessary;
    const auto decoded = DecodeStageCode(input);
    if (const auto* error = std::get_if<StageCodeError>(&decoded)) {
        if (error->message.empty()) Broken("refusal without a message");
        if (error->message.find('\n') != std::string::npos) Broken("refusal of more than a line");
        return;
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckDecoding(text);

    // The same bytes as a payload of code characters behind a correct check.
    std::string payload;
    for (std::size_t i = 0; i < size && i < kStageCodeMaxLength; ++i)
        payload += kCodeCharacters[data[i] & 63u];
    CheckDecoding(WithCheck(payload));

    // The writer's side: any editor board comes back from its code.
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
    }
    return 0;
}
