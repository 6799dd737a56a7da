// Mapping Qt's key events onto the board cursor's keys.
#include "cursor_keys.h"

#include <QKeyEvent>

namespace tessary {

// Turns a key event into a board step, press or cancel, testing its modifiers before its key code;
// an empty result means the key is not the cursor's.
std::optional<CursorKey> CursorKeyOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Shift is not in this mask, so Shift+Up still steps up while Ctrl+Up gives nothing.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    // With Num Lock on the keypad sends digits; only then are they steps.
    const bool keypad = modifiers & Qt::KeypadModifier;
    switch (event.key()) {
        case Qt::Key_Up:
            return CursorKey::Up;
        case Qt::Key_Down:
            return CursorKey::Down;
        case Qt::Key_Left:
            return CursorKey::Left;
        case Qt::Key_Right:
            return CursorKey::Right;
        case Qt::Key_8:
            // An 8 from the main row lacks the keypad flag and yields nothing; the explicit
            // optional gives both branches a common type.
            return keypad ? std::optional(CursorKey::Up) : std::nullopt;
        case Qt::Key_2:
            return keypad ? std::optional(CursorKey::Down) : std::nullopt;
        case Qt::Key_4:
            return keypad ? std::optional(CursorKey::Left) : std::nullopt;
        case Qt::Key_6:
            return keypad ? std::optional(CursorKey::Right) : std::nullopt;
        case Qt::Key_Space:
        case Qt::Key_Return:
        // Qt reports the keypad's Enter apart from Return, so each needs its own case.
        case Qt::Key_Enter:
            return CursorKey::Press;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return CursorKey::Cancel;
        default:
            return std::nullopt;
    }
}

}  // namespace tessary
