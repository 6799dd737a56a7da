// What the help panel says about the square under the pointer.
#pragma once

#include <string_view>

#include "cell_codes.h"

namespace tessary {

// The texts the window starts with in its help panel, and that each effect writes there.
inline constexpr std::string_view kInitialHelpText = "Tessary\r\nVer 0.91\r\n \r\nVelmora\r\n";
inline constexpr std::string_view kFailureHelpText = "OUT....\r\n  Try again.";

// The explanation of a goal square, a used-up goal square or a piece; every other code, floor
// and hole included, gives the current stage's hint.
std::string_view ExplanationOf(CellCode code, std::string_view stageHint);

}  // namespace tessary
