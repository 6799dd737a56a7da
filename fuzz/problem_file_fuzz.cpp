// Fuzz target for the problem-file reader: what it accepts is a board it can write back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "cell_codes.h"
#include "problem_file.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "problem file: %s\n", what);
    std::abort();
}

// The accepted forms differ from the written one only in their line ends: LF for CR LF, and
// the closing empty line or the last line end left out.
std::string WithoutLineEndDifferences(std::string_view bytes) {
    std::string plain;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        plain += bytes[i];
    }
    while (!plain.empty() && plain.back() == '\n') plain.pop_back();
    return plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto parsed = ParseProblemFile(bytes);
    if (const auto* error = std::get_if<ProblemFileError>(&parsed)) {
        // The stage maker is told which line to fix: a line of the file, or 0 for the whole.
        if (error->line < 0 || error->line > kProblemRows + 1)
            Broken("error names no line of the file");
        if (error->message.empty()) Broken("error without a message");
        if (error->line > 0 &&
            error->message.rfind(std::to_string(error->line) + " 行目: ", 0) != 0) {
            Broken("error message does not start with its line");
        }
    } else {
        const BoardCells& board = std::get<BoardCells>(parsed);
        for (CellCode code : board.cells) {
            // An editor board never holds a used-up goal, nor anything outside the codes.
            if (code < Floor || code > StarPiece || code == TargetTrace)
                Broken("cell code out of range");
        }
        const std::string written = FormatProblemFile(board);
        if (written.size() != static_cast<std::size_t>(kProblemFileBytes)) Broken("written size");
        // A file in the written form comes back byte for byte; any other accepted form differs
        // from it in its line ends alone.
        if (size == static_cast<std::size_t>(kProblemFileBytes) && written != bytes) {
            Broken("a file of the written size was not in the written form");
        }
        if (WithoutLineEndDifferences(written) != WithoutLineEndDifferences(bytes)) {
            Broken("accepted a file that differs from its board's written form");
        }
        const auto again = ParseProblemFile(written);
        if (!std::holds_alternative<BoardCells>(again) || std::get<BoardCells>(again) != board) {
            Broken("the written form did not read back as the same board");
        }
    }

    // The writer's side: any editor board (codes 0, 1, 3..10) reads back unchanged.
    if (size >= 100) {
        BoardCells board;
        for (int i = 0; i < 100; ++i) {
            const int pick = data[i] % 10;  // 0..9 -> Floor, Target, Hole .. StarPiece
            board.cells[static_cast<std::size_t>(i)] =
                static_cast<CellCode>(pick < 2 ? pick : pick + 1);
        }
        const auto back = ParseProblemFile(FormatProblemFile(board));
        if (!std::holds_alternative<BoardCells>(back) || std::get<BoardCells>(back) != board) {
            Broken("an editor board did not survive its written form");
        }
    }
    return 0;
}
