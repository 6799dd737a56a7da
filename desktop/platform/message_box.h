// The one modal message box of both windows.
#pragma once

#include <string_view>

#include "message_icon.h"

class QWidget;

namespace tessary {

// Shows `text` (UTF-8, lines joined by CR LF) as plain text with one OK button over `parent`,
// and returns once the user has closed it.
void ShowMessageBox(QWidget* parent, MessageIcon icon, std::string_view title,
                    std::string_view text);

// Asks `question` with a question icon and the buttons はい and いいえ (いいえ the default, so
// that Enter pressed too soon loses nothing); true for はい.
bool AskQuestionBox(QWidget* parent, std::string_view title, std::string_view question);

}  // namespace tessary
