// An accessible value for controls whose toolkit interface has none: the boards, the palette and
// the move counters, read by assistive technology as text.
#pragma once

#include <QString>

class QWidget;

namespace tessary {

// Makes `value` what assistive technology reads as the widget's value, and tells it of the change.
// Call it once before the widget is first shown (an empty value will do), so that the interface
// assistive technology first meets is the one that reads it.
void SetAccessibleValue(QWidget* widget, const QString& value);

}  // namespace tessary
