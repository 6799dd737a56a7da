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

class ValuedWidget : public QAccessibleWidget {
public:
    ValuedWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return widget()->property(kValueProperty).toString();
        return QAccessibleWidget::text(kind);
    }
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
}

}  // namespace tessary
