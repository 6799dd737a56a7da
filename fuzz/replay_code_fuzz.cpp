// Fuzz target for the replay-code decoder: what it accepts is exactly the code of its stage and
// moves, the moves are ones the rules allow, and no single edit of an accepted code is accepted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "code_check.h"
#include "replay_code.h"
#include "stage_code.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "replay code: %s\n", what);
    std::abort();
}

bool Accepted(std::string_view input) {
    return std::holds_alternative<tessary::Replay>(tessary::DecodeReplayCode(input));
}

// The code the decoder reads `input` as, spaces around it aside, after holding it to its
// promises; nothing when it refuses it.
std::optional<std::string> CheckDecoding(std::string_view input) {
    using namespace tessary;
    const auto decoded = DecodeReplayCode(input);
    if (const auto* error = std::get_if<StageCodeError>(&decoded)) {
        if (error->message.empty()) Broken("refusal without a message");
        if (error->message.find('\n') != std::string::npos) Broken("refusal of more than a line");
        return std::nullopt;
    }
    const Replay& replay = std::get<Replay>(decoded);
    BoardCells position = replay.board;
    for (const BoardMove& move : replay.moves) {
        if (!PlayReplayMove(position, move)) Broken("a move the rules refuse");
    }
    const std::optional<std::string> again = EncodeReplayCode(replay.board, replay.moves);
    if (!again) Broken("an accepted replay that cannot be written");
    const std::size_t first = input.find_first_not_of(" \t\r\n");
    const std::size_t last = input.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos || input.substr(first, last - first + 1) != *again)
        Broken("accepted text that is not the code of the replay it gave");
    return again;
}

// A code and a single edit of it are never both accepted: every character lost, every swap of
// neighbours, and at each place one character added and one changed, picked by the input.
void CheckEditsRefused(const std::string& code, const std::uint8_t* data, std::size_t size) {
    using tessary::kCodeCharacters;
    const auto pick = [&](std::size_t i) {
        return kCodeCharacters[size == 0 ? i % 64 : (data[i % size] + i) % 64];
    };
    for (std::size_t i = 0; i <= code.size(); ++i) {
        if (Accepted(code.substr(0, i) + pick(i) + code.substr(i)))
            Broken("a code with a character added was accepted");
        if (i == code.size()) break;
        std::string changed = code;
        changed[i] = pick(i + 1) == code[i] ? pick(i + 2) : pick(i + 1);
        if (changed[i] != code[i] && Accepted(changed))
            Broken("a code with a character changed was accepted");
        if (Accepted(code.substr(0, i) + code.substr(i + 1)))
            Broken("a code with a character lost was accepted");
        if (i + 1 < code.size() && code[i] != code[i + 1]) {
            std::string swapped = code;
            std::swap(swapped[i], swapped[i + 1]);
            if (Accepted(swapped)) Broken("a code with two neighbours swapped was accepted");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> code = CheckDecoding(input))
        CheckEditsRefused(*code, data, size);

    // The bytes again behind a correct check, so that the stage and the moves are read too.
    std::string payload;
    for (const std::uint8_t byte : input) payload += kCodeCharacters[byte % 64];
    const std::string sealed = SealCode(kReplayCodePrefix, payload);
    CheckDecoding(sealed);

    // The bytes as a game: a stage drawn from the first hundred, then moves picked by the rest.
    if (size >= 100) {
        BoardCells board;
        constexpr CellCode kPaintable[] = {Floor,       Target,    Hole,      RedPiece,
                                           GreenPiece,  BluePiece, CyanPiece, PurplePiece,
                                           YellowPiece, StarPiece};
        for (std::size_t i = 0; i < 100; ++i) board.cells[i] = kPaintable[data[i] % 10];
        std::vector<BoardMove> moves;
        BoardCells position = board;
        for (std::size_t i = 100; i < size; ++i) {
            const std::vector<BoardMove> legal = LegalMoves(position);
            if (legal.empty()) break;
            moves.push_back(legal[data[i] % legal.size()]);
            PlayReplayMove(position, moves.back());
        }
        const std::optional<std::string> code = EncodeReplayCode(board, moves);
        if (!code) Broken("legal moves that cannot be written");
        const auto back = DecodeReplayCode(*code);
        if (!std::holds_alternative<Replay>(back)) Broken("a written replay refused");
        if (std::get<Replay>(back).board != board || std::get<Replay>(back).moves != moves)
            Broken("a replay that comes back changed");
        CheckEditsRefused(*code, data, size);
    }
    return 0;
}
