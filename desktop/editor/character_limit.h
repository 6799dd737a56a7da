// The name box's length limit, counted in characters as a user sees them.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace tessary {

// Characters as a user sees them (grapheme clusters): an emoji, a flag, a letter with its
// combining accent each count once, however many UTF-16 units they take.
int VisibleCharacterCount(const QString& text);

// Holds `box` to at most `limit` visible characters, as a maximum length would: typing past it
// is ignored and a paste is cut, but only ever between two characters, never inside one.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int limit, QLineEdit* box);
    State validate(QString& input, int& position) const override;

private:
    int limit_;
    // The box's text before the edit being validated: what was typed is what differs from it.
    QString before_;
};

}  // namespace tessary
