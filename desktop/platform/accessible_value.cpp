// A widget interface that reads its value from a property, installed as a factory for the
// widgets that have one.
#include "accessible_value.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace tessary {
namespace {

constexpr const char* kValueProperty = "tessaryAccessibleValue";

// The value is also offered as read-only text: the accessibility bus carries a value only as a
// number, and a screen reader reads a control's text and hears it change.
class ValuedWidget : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ValuedWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Value();
        return QAccessibleWidget::text(kind);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTextInterface: the value, with no selection and the caret at its start.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Value().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString Value() const { return widget()->property(kValueProperty).toString(); }
};

QAccessibleInterface* ValuedWidgetFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(kValueProperty).isValid()) return nullptr;
    const QAccessible::Role role =
        qobject_cast<QLabel*>(widget) ? QAccessible::StaticText : QAccessible::Canvas;
    return new ValuedWidget(widget, role);
}

}  // namespace

void SetAccessibleValue(QWidget* widget, const QString& value) {
    static const bool installed = [] {
        QAccessible::installFactory(ValuedWidgetFactory);
        return true;
    }();
    (void)installed;
    const QVariant previous = widget->property(kValueProperty);
    if (previous.isValid() && previous.toString() == value) return;
    const QString before = previous.toString();
    widget->setProperty(kValueProperty, value);
    if (!previous.isValid()) {
        // Setting a name or a description already makes the toolkit build the widget's usual
        // interface, one without the value; dropped, it is built again by the factory.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (face && !dynamic_cast<ValuedWidget*>(face))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
    QAccessibleTextUpdateEvent text(widget, 0, before, value);
    QAccessible::updateAccessibility(&text);
}

}  // namespace tessary
