// UTF-8 and line ends for Qt.
#include "text_helpers.h"

namespace tessary {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString DisplayLines(std::string_view text) {
    QString lines = FromUtf8(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

}  // namespace tessary
