// Stage codes: an arithmetic coder over a model of how stages look, sealed as every code is.
#include "stage_code.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cell_codes.h"
#include "code_check.h"

namespace tessary {
namespace {

using Bits = std::vector<std::uint8_t>;  // one 0 or 1 per element

void AppendBits(Bits& bits, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        bits.push_back(static_cast<std::uint8_t>((value >> i) & 1u));
}

// A classic integer arithmetic coder (32-bit low and high, bits out one at a time). The decoder
// reads zeros past the end of its input, so the encoder's trailing zeros need not be written.
constexpr std::uint64_t kTop = 0xFFFFFFFFu;
constexpr std::uint64_t kHalf = 0x80000000u;
constexpr std::uint64_t kQuarter = 0x40000000u;

struct Interval {
    std::uint32_t cumulativeLow, cumulativeHigh, total;
};

// Where `symbol` lies among `frequencies`, each at least 1.
Interval IntervalOf(std::span<const std::uint16_t> frequencies, int symbol) {
    Interval interval{0, 0, 0};
    for (int i = 0; i < static_cast<int>(frequencies.size()); ++i) {
        if (i == symbol) interval.cumulativeLow = interval.total;
        interval.total += frequencies[static_cast<std::size_t>(i)];
        if (i == symbol) interval.cumulativeHigh = interval.total;
    }
    return interval;
}

class ArithmeticEncoder {
public:
    explicit ArithmeticEncoder(Bits& out) : out_(out) {}

    // Returns `symbol`, so one routine drives both the encoder and the decoder.
    int Code(std::span<const std::uint16_t> frequencies, int symbol) {
        const Interval interval = IntervalOf(frequencies, symbol);
        const std::uint64_t range = high_ - low_ + 1;
        high_ = low_ + range * interval.cumulativeHigh / interval.total - 1;
        low_ = low_ + range * interval.cumulativeLow / interval.total;
        for (;;) {
            if (high_ < kHalf) {
                Emit(0);
            } else if (low_ >= kHalf) {
                Emit(1);
                low_ -= kHalf;
                high_ -= kHalf;
            } else if (low_ >= kQuarter && high_ < kHalf + kQuarter) {
                ++pending_;
                low_ -= kQuarter;
                high_ -= kQuarter;
            } else {
                break;
            }
            low_ = 2 * low_;
            high_ = 2 * high_ + 1;
        }
        return symbol;
    }

    void Finish() {
        ++pending_;
        Emit(low_ < kQuarter ? 0 : 1);
    }

private:
    void Emit(std::uint8_t bit) {
        out_.push_back(bit);
        for (; pending_ > 0; --pending_) out_.push_back(static_cast<std::uint8_t>(1 - bit));
    }

    Bits& out_;
    std::uint64_t low_ = 0, high_ = kTop;
    int pending_ = 0;
};

class ArithmeticDecoder {
public:
    ArithmeticDecoder(const Bits& in, std::size_t first) : in_(in), next_(first) {
        for (int i = 0; i < 32; ++i) value_ = 2 * value_ + NextBit();
    }

    int Code(std::span<const std::uint16_t> frequencies, int /*symbol*/) {
        std::uint32_t total = 0;
        for (std::uint16_t frequency : frequencies) total += frequency;
        const std::uint64_t range = high_ - low_ + 1;
        // value_ stays within [low_, high_] whatever the input bits, so target < total.
        const std::uint64_t target = ((value_ - low_ + 1) * total - 1) / range;
        int symbol = 0;
        std::uint32_t cumulative = frequencies[0];
        while (cumulative <= target && symbol + 1 < static_cast<int>(frequencies.size())) {
            ++symbol;
            cumulative += frequencies[static_cast<std::size_t>(symbol)];
        }
        const Interval interval = IntervalOf(frequencies, symbol);
        high_ = low_ + range * interval.cumulativeHigh / interval.total - 1;
        low_ = low_ + range * interval.cumulativeLow / interval.total;
        for (;;) {
            if (high_ < kHalf) {
            } else if (low_ >= kHalf) {
                low_ -= kHalf;
                high_ -= kHalf;
                value_ -= kHalf;
            } else if (low_ >= kQuarter && high_ < kHalf + kQuarter) {
                low_ -= kQuarter;
                high_ -= kQuarter;
                value_ -= kQuarter;
            } else {
                break;
            }
            low_ = 2 * low_;
            high_ = 2 * high_ + 1;
            value_ = 2 * value_ + NextBit();
        }
        return symbol;
    }

private:
    std::uint64_t NextBit() { return next_ < in_.size() ? in_[next_++] : 0; }

    const Bits& in_;
    std::size_t next_;
    std::uint64_t low_ = 0, high_ = kTop, value_ = 0;
};

// The ten codes the editor paints, in the order the plain model numbers them.
constexpr std::array<CellCode, 10> kPaintableCodes = {
    Floor,     Target,    Hole,        RedPiece,    GreenPiece,
    BluePiece, CyanPiece, PurplePiece, YellowPiece, StarPiece};
// What is neither hole nor floor, in the order the shaped model numbers it.
constexpr std::array<CellCode, 8> kMarkedCodes = {Target,    RedPiece,    GreenPiece,  BluePiece,
                                                  CyanPiece, PurplePiece, YellowPiece, StarPiece};

CellCode PaintableCode(CellCode code) {
    if (code == TargetTrace) return Target;
    return code >= Floor && code <= StarPiece ? code : StarPiece;
}

int IndexIn(std::span<const CellCode> codes, CellCode code) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code) return static_cast<int>(i);
    }
    return 0;
}

// Stages are mostly walls of holes and fields of floor with a few pieces and goals: a cell is
// first told as hole, floor or marked, by the kinds of its left, upper and upper-left
// neighbours (off the board counts as hole), then a marked cell's code by how often each came.
enum CellKind : int { KindHole = 0, KindFloor = 1, KindMarked = 2 };

int KindOf(CellCode code) {
    return code == Hole ? KindHole : code == Floor ? KindFloor : KindMarked;
}

template <typename Coder>
void CodeShapedBoard(Coder& coder, BoardCells& board) {
    std::array<std::array<std::uint16_t, 3>, 27> kindCounts;
    for (auto& counts : kindCounts) counts.fill(1);
    std::array<std::uint16_t, kMarkedCodes.size()> markedCounts;
    markedCounts.fill(1);
    const auto kindAt = [&board](int column, int row) {
        return column < 0 || row < 0 ? KindHole : KindOf(board.at(column, row));
    };
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            const int context = kindAt(column - 1, row) + 3 * kindAt(column, row - 1) +
                                9 * kindAt(column - 1, row - 1);
            const CellCode code = PaintableCode(board.at(column, row));
            auto& counts = kindCounts[static_cast<std::size_t>(context)];
            const int kind = coder.Code(counts, KindOf(code));
            ++counts[static_cast<std::size_t>(kind)];
            if (kind == KindHole) {
                board.at(column, row) = Hole;
            } else if (kind == KindFloor) {
                board.at(column, row) = Floor;
            } else {
                const int marked = coder.Code(markedCounts, IndexIn(kMarkedCodes, code));
                // Pieces of one kind come in groups: a seen code gains fast.
                markedCounts[static_cast<std::size_t>(marked)] += 4;
                board.at(column, row) = kMarkedCodes[static_cast<std::size_t>(marked)];
            }
        }
    }
}

// Any board at all, each cell one of ten: the bound on a code's length.
template <typename Coder>
void CodePlainBoard(Coder& coder, BoardCells& board) {
    std::array<std::uint16_t, kPaintableCodes.size()> counts;
    counts.fill(1);
    for (CellCode& cell : board.cells) {
        cell = kPaintableCodes[static_cast<std::size_t>(
            coder.Code(counts, IndexIn(kPaintableCodes, PaintableCode(cell))))];
    }
}

enum Model : std::uint8_t { Shaped = 0, Plain = 1 };

// The first bit names the model; the rest is the coder's output without its trailing zeros.
Bits PayloadOf(const BoardCells& board, Model model) {
    Bits bits{static_cast<std::uint8_t>(model)};
    ArithmeticEncoder encoder(bits);
    BoardCells copy = board;
    if (model == Shaped) {
        CodeShapedBoard(encoder, copy);
    } else {
        CodePlainBoard(encoder, copy);
    }
    encoder.Finish();
    while (!bits.empty() && bits.back() == 0) bits.pop_back();
    return bits;
}

StageCodeError Refusal(StageCodeError::Kind kind, std::string message) {
    return StageCodeError{kind, std::move(message)};
}

std::string_view WithoutSurroundingSpace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::string EncodeStageCode(const BoardCells& board) {
    Bits payload = PayloadOf(board, Shaped);
    if (Bits plain = PayloadOf(board, Plain); plain.size() < payload.size())
        payload = std::move(plain);
    while (payload.size() % kBitsPerCodeCharacter != 0) payload.push_back(0);

    std::string characters;
    for (std::size_t i = 0; i < payload.size(); i += kBitsPerCodeCharacter) {
        int value = 0;
        for (int bit = 0; bit < kBitsPerCodeCharacter; ++bit)
            value = 2 * value + payload[i + static_cast<std::size_t>(bit)];
        characters += kCodeCharacters[static_cast<std::size_t>(value)];
    }
    return SealCode(kStageCodePrefix, characters);
}

std::variant<BoardCells, StageCodeError> DecodeStageCode(std::string_view text) {
    const std::string_view code = WithoutSurroundingSpace(text);
    if (code.size() < kStageCodePrefix.size() || code[0] != kStageCodePrefix[0])
        return NotAStageCode();
    const char version = code[1];
    if (version < '0' || version > '9') return NotAStageCode();
    if (version != kStageCodePrefix[1]) {
        // No release wrote a code of an earlier format; a later one may be read by a later build.
        return Refusal(StageCodeError::Kind::UnknownVersion,
                       std::string("このコードは") +
                           (version < kStageCodePrefix[1] ? "古い" : "新しい") + "形式 (T" +
                           version + ") で書かれていて、このプログラムでは読めません。");
    }
    if (code.size() > kStageCodeMaxLength) return DamagedStageCode();
    const std::optional<std::string_view> characters = OpenSealedCode(kStageCodePrefix, code);
    if (!characters) return DamagedStageCode();

    Bits payload;
    for (char character : *characters)
        AppendBits(payload, static_cast<std::uint32_t>(CodeCharacterValue(character)),
                   kBitsPerCodeCharacter);
    BoardCells board;
    const Model model = !payload.empty() && payload[0] == 1 ? Plain : Shaped;
    ArithmeticDecoder decoder(payload, 1);
    if (model == Shaped) {
        CodeShapedBoard(decoder, board);
    } else {
        CodePlainBoard(decoder, board);
    }
    // A board has one code; any other string that passed the check was made, not typed wrong.
    if (EncodeStageCode(board) != code) return DamagedStageCode();
    return board;
}

StageCodeError DamagedStageCode() {
    return Refusal(StageCodeError::Kind::Damaged,
                   "コードが壊れています。写し間違いや途中で切れていないか確かめてください。");
}

StageCodeError NotAStageCode() {
    return StageCodeError{StageCodeError::Kind::NotACode,
                          "ステージのコードではありません。コードは「" +
                              std::string(kStageCodePrefix) + "」で始まる英数字の並びです。"};
}

}  // namespace tessary
