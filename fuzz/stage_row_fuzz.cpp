// Fuzz target for the stored-row decoder: any row text decodes into its own ten squares only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "cell_codes.h"
#include "grid.h"
#include "stage_catalogue.h"

namespace {

// No cell code has this value, so a square that still holds it was never written.
constexpr std::int16_t kUntouched = 0x5A5A;

[[noreturn]] void Broken(const char* what, int column, int row) {
    std::fprintf(stderr, "stage row decoder: %s at (%d, %d)\n", what, column, row);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    if (size == 0) return 0;
    // The first byte picks the grid row, so rows at the grid's edge are decoded too.
    const int gridRow = data[0] % kGridSize;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    static Grid grid;
    grid.Fill(kUntouched);
    DecodeStageRow(text, grid, gridRow);

    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            const std::int16_t value = grid.at(column, row);
            const int j = column - kBoardFirst;
            const bool own = row == gridRow && j >= 0 && j < kBoardSize;
            if (!own) {
                if (value != kUntouched) Broken("wrote outside the row's ten squares", column, row);
                continue;
            }
            if (static_cast<std::size_t>(j) >= text.size()) {
                if (value != kUntouched)
                    Broken("wrote a square past the end of the text", column, row);
                continue;
            }
            const char character = text[static_cast<std::size_t>(j)];
            const auto code = DecodeStageCharacter(character);
            if (code && (*code < Floor || *code > StarPiece)) {
                Broken("decoded a character to a code outside 0..10", column, row);
            }
            if (value != (code ? *code : kUntouched)) {
                Broken("square disagrees with its character", column, row);
            }
            // Only the stored alphabet carries a code; every other byte leaves the square alone.
            const bool inAlphabet = (character >= '0' && character <= '9') || character == 'a';
            if (inAlphabet != code.has_value())
                Broken("character outside the alphabet", column, row);
        }
    }
    return 0;
}
