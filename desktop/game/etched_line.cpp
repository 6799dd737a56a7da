// Drawing the etched diagonal between the two move counters.
#include "etched_line.h"

#include <QPainter>
#include <algorithm>

namespace tessary {

EtchedLine::EtchedLine(int x1, int y1, int x2, int y2, QPalette::ColorRole colour, QWidget* parent)
    : QWidget(parent), colour_(colour) {
    // Built from the corner pixels: QRect::normalized() would shift a reversed rectangle by one.
    const QRect box(QPoint(std::min(x1, x2), std::min(y1, y2)),
                    QPoint(std::max(x1, x2), std::max(y1, y2)));
    setGeometry(box);
    from_ = QPoint(x1, y1) - box.topLeft();
    to_ = QPoint(x2, y2) - box.topLeft();
    // A line is decoration: clicks pass through to whatever lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EtchedLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(colour_), 1));
    painter.drawLine(from_, to_);
}

}  // namespace tessary
