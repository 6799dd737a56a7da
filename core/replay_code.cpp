// Replay codes: a stage code's board, then each move as its place among the moves the rules
// allow, sealed as every code is.
#include "replay_code.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "cell_codes.h"
#include "code_check.h"
#include "code_text.h"
#include "pieces.h"
#include "stage_check.h"

namespace tessary {
namespace {

// No replay the game makes comes near it (a stage ends at its move limit); it bounds the work a
// made-up code can ask of the reader.
constexpr std::size_t kMostMoves = 1000;
// A move's place among at most 100 pieces' 48 jumps takes at most 13 bits, the count at most 21.
constexpr std::size_t kMostCharacters = kReplayCodePrefix.size() + 1 + kStageCodeMaxLength +
                                        (21 + kMostMoves * 13 + 5) / 6 + 1 + kCodeCheckCharacters;

// Bits written most significant first, six to a code character.
class BitWriter {
public:
    void Put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1u) != 0);
    }
    std::string Characters() const {
        std::string characters;
        for (std::size_t i = 0; i < bits_.size(); i += kBitsPerCodeCharacter) {
            int value = 0;
            for (std::size_t bit = i; bit < i + kBitsPerCodeCharacter; ++bit)
                value = 2 * value + (bit < bits_.size() && bits_[bit] ? 1 : 0);
            characters += kCodeCharacters[static_cast<std::size_t>(value)];
        }
        return characters;
    }

private:
    std::vector<bool> bits_;
};

class BitReader {
public:
    explicit BitReader(std::string_view characters) : characters_(characters) {}
    // Nothing once the characters run out.
    std::optional<std::uint32_t> Take(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t character = next_ / kBitsPerCodeCharacter;
            if (character >= characters_.size()) return std::nullopt;
            const int bits = CodeCharacterValue(characters_[character]);
            const int shift =
                kBitsPerCodeCharacter - 1 - static_cast<int>(next_ % kBitsPerCodeCharacter);
            value = 2 * value + static_cast<std::uint32_t>((bits >> shift) & 1);
            ++next_;
        }
        return value;
    }

private:
    std::string_view characters_;
    std::size_t next_ = 0;
};

// Bits enough for a place among `count` moves: none when there is only one.
int PlaceBits(std::size_t count) {
    return count <= 1 ? 0 : std::bit_width(static_cast<std::uint32_t>(count - 1));
}

// The count of moves in Elias's gamma code of count + 1: short for short lists, and unbounded.
void PutCount(BitWriter& out, std::size_t count) {
    const auto value = static_cast<std::uint32_t>(count + 1);
    const int width = std::bit_width(value);
    out.Put(0, width - 1);
    out.Put(value, width);
}

std::optional<std::size_t> TakeCount(BitReader& in) {
    int zeros = 0;
    for (;;) {
        const std::optional<std::uint32_t> bit = in.Take(1);
        if (!bit) return std::nullopt;
        if (*bit == 1) break;
        if (++zeros > static_cast<int>(std::bit_width(kMostMoves + 1))) return std::nullopt;
    }
    const std::optional<std::uint32_t> rest = in.Take(zeros);
    if (!rest) return std::nullopt;
    const std::uint32_t value = (1u << zeros) | *rest;
    return value - 1;
}

std::string_view WithoutSurroundingSpace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

StageCodeError NotAReplayCode() {
    return {StageCodeError::Kind::NotACode, "手順のコードではありません。手順のコードは「" +
                                                std::string(kReplayCodePrefix) +
                                                "」で始まる英数字の並びです。"};
}

StageCodeError DamagedReplayCode() {
    return {StageCodeError::Kind::Damaged,
            "手順のコードが壊れています。写し間違いや途中で切れていないか確かめてください。"};
}

}  // namespace

std::vector<BoardMove> LegalMoves(const BoardCells& board) {
    std::vector<BoardMove> moves;
    if (CountTargets(board) == 0) return moves;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            const PieceKindInfo* piece = PieceKindOf(board.at(column, row));
            if (!piece) continue;
            for (const JumpOffset jump : piece->jumps) {
                const int toColumn = column + jump.dx;
                const int toRow = row + jump.dy;
                if (!OnBoard(toColumn, toRow) || !MayLandOn(board.at(toColumn, toRow))) continue;
                moves.push_back({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                 static_cast<std::int16_t>(toColumn),
                                 static_cast<std::int16_t>(toRow)});
            }
        }
    }
    return moves;
}

bool PlayReplayMove(BoardCells& board, const BoardMove& move) {
    const std::vector<BoardMove> legal = LegalMoves(board);
    if (std::find(legal.begin(), legal.end(), move) == legal.end()) return false;
    ApplyJump(board.at(move.fromColumn, move.fromRow), board.at(move.toColumn, move.toRow));
    return true;
}

std::optional<std::string> EncodeReplayCode(const BoardCells& board,
                                            std::span<const BoardMove> moves) {
    const std::string stageCode = EncodeStageCode(board);
    std::string stage(*OpenSealedCode(kStageCodePrefix, stageCode));
    // The coder's output ends in a 1 bit, so a last "A" is always the seal's padding: left out
    // here, the seal puts it back when the stage code is made again.
    if (!stage.empty() && stage.back() == kCodeCharacters[0]) stage.pop_back();
    BoardCells position;
    // The stage as the code holds it: a trace reads back as the goal it was, and so on.
    position = std::get<BoardCells>(DecodeStageCode(stageCode));
    BitWriter out;
    PutCount(out, moves.size());
    for (const BoardMove& move : moves) {
        const std::vector<BoardMove> legal = LegalMoves(position);
        const auto place = std::find(legal.begin(), legal.end(), move);
        if (place == legal.end()) return std::nullopt;
        out.Put(static_cast<std::uint32_t>(place - legal.begin()), PlaceBits(legal.size()));
        ApplyJump(position.at(move.fromColumn, move.fromRow),
                  position.at(move.toColumn, move.toRow));
    }
    std::string payload(1, kCodeCharacters[stage.size()]);
    payload += stage;
    payload += out.Characters();
    return SealCode(kReplayCodePrefix, payload);
}

bool LooksLikeReplayCode(std::string_view text) {
    const std::string_view code = WithoutSurroundingSpace(text);
    return code.size() >= 2 && code[0] == kReplayCodePrefix[0] && code[1] >= '0' && code[1] <= '9';
}

std::variant<Replay, StageCodeError> DecodeReplayCode(std::string_view text) {
    const std::string_view code = WithoutSurroundingSpace(text);
    if (!LooksLikeReplayCode(code)) return NotAReplayCode();
    if (code[1] != kReplayCodePrefix[1]) {
        return StageCodeError{StageCodeError::Kind::UnknownVersion,
                              std::string("この手順のコードは新しい形式 (R") + code[1] +
                                  ") で書かれていて、このプログラムでは読めません。"};
    }
    if (code.size() > kMostCharacters) return DamagedReplayCode();
    const std::optional<std::string_view> payload = OpenSealedCode(kReplayCodePrefix, code);
    if (!payload || payload->empty()) return DamagedReplayCode();
    const auto stageLength = static_cast<std::size_t>(CodeCharacterValue(payload->front()));
    if (stageLength + 1 > payload->size()) return DamagedReplayCode();
    const std::string stageCode = SealCode(kStageCodePrefix, payload->substr(1, stageLength));
    const auto stage = DecodeStageCode(stageCode);
    if (!std::holds_alternative<BoardCells>(stage)) return DamagedReplayCode();

    Replay replay{std::get<BoardCells>(stage), {}};
    BitReader in(payload->substr(1 + stageLength));
    const std::optional<std::size_t> count = TakeCount(in);
    if (!count || *count > kMostMoves) return DamagedReplayCode();
    BoardCells position = replay.board;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::vector<BoardMove> legal = LegalMoves(position);
        if (legal.empty()) return DamagedReplayCode();
        const std::optional<std::uint32_t> place = in.Take(PlaceBits(legal.size()));
        if (!place || *place >= legal.size()) return DamagedReplayCode();
        const BoardMove& move = legal[*place];
        replay.moves.push_back(move);
        ApplyJump(position.at(move.fromColumn, move.fromRow),
                  position.at(move.toColumn, move.toRow));
    }
    // A replay has one code; any other string that passed the check was made, not typed wrong.
    if (EncodeReplayCode(replay.board, replay.moves) != code) return DamagedReplayCode();
    return replay;
}

bool CarriesReplayCode(std::string_view text) {
    const auto code = CodeInText(text);
    const auto* carried = std::get_if<std::string>(&code);
    return carried && LooksLikeReplayCode(*carried);
}

std::variant<Replay, StageCodeError> DecodeReplayCodeText(std::string_view text) {
    auto code = CodeInText(text);
    if (auto* error = std::get_if<StageCodeError>(&code)) return std::move(*error);
    return DecodeReplayCode(std::get<std::string>(code));
}

ReplayOutcome PlayReplay(const Replay& replay) {
    BoardCells position = replay.board;
    ReplayOutcome outcome;
    for (const BoardMove& move : replay.moves) {
        if (!PlayReplayMove(position, move)) break;
        ++outcome.moves;
    }
    outcome.targetsLeft = CountTargets(position);
    outcome.clears = outcome.moves > 0 && outcome.targetsLeft == 0;
    return outcome;
}

}  // namespace tessary
