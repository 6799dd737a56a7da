// A QMessageBox from the programs' UTF-8 texts.
#include "message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "text_helpers.h"

namespace tessary {
namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void ShowMessageBox(QWidget* parent, MessageIcon icon, std::string_view title,
                    std::string_view text) {
    QMessageBox box(IconOf(icon), FromUtf8(title), DisplayLines(text), QMessageBox::Ok, parent);
    // A file or folder name is shown as it is, even where it looks like markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool AskQuestionBox(QWidget* parent, std::string_view title, std::string_view question) {
    QMessageBox box(QMessageBox::Question, FromUtf8(title), DisplayLines(question),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace tessary
