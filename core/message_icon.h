// The icon of a modal message box, as both programs' windows show it.
#pragma once

#include <cstdint>

namespace tessary {

enum class MessageIcon : std::uint8_t { None, Information, Warning };

}  // namespace tessary
