// The words of a usage error, the same in every program.
#include "command_line.h"

namespace tessary {

std::string UnknownOptionMessage(std::string_view option) {
    return "不明なオプションです: " + std::string(option);
}

std::string UsageErrorLine(std::string_view program, std::string_view message) {
    return std::string(program) + ": " + std::string(message) + " (--help で使い方を表示します)";
}

}  // namespace tessary
