// Control characters of outside text replaced before it is shown.
#include "printable_text.h"

namespace tessary {

std::string PrintableText(std::string text) {
    for (char& character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7f) character = '?';
    }
    return text;
}

}  // namespace tessary
