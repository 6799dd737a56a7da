// Counting and cutting text at grapheme boundaries for the name box.
#include "character_limit.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace tessary {

namespace {

// The first `count` visible characters of `text`.
QString FirstCharacters(const QString& text, int count) {
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = boundaries.toNextBoundary();
        if (next < 0) break;
        end = next;
    }
    return text.left(end);
}

}  // namespace

int VisibleCharacterCount(const QString& text) {
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (boundaries.toNextBoundary() > 0) ++count;
    return count;
}

CharacterLimit::CharacterLimit(int limit, QLineEdit* box)
    : QValidator(box), limit_(limit), before_(box->text()) {
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

QValidator::State CharacterLimit::validate(QString& input, int& position) const {
    if (VisibleCharacterCount(input) <= limit_) return Acceptable;
    // What the edit put in is what lies between the part it kept at the front and at the back.
    const qsizetype most = std::min(input.size(), before_.size());
    qsizetype front = 0;
    while (front < most && input[front] == before_[front]) ++front;
    qsizetype back = 0;
    while (back < most - front &&
           input[input.size() - 1 - back] == before_[before_.size() - 1 - back])
        ++back;
    const QString head = input.left(front);
    const QString tail = input.right(back);
    const QString inserted = input.mid(front, input.size() - front - back);
    const int room = limit_ - VisibleCharacterCount(head) - VisibleCharacterCount(tail);
    if (room <= 0) return Invalid;
    const QString kept = FirstCharacters(inserted, room);
    const QString cut = head + kept + tail;
    if (VisibleCharacterCount(cut) > limit_) return Invalid;
    input = cut;
    position = static_cast<int>(head.size() + kept.size());
    return Acceptable;
}

}  // namespace tessary
