// Showing a core Surface without copying it, and turning presses into drawing-area positions.
#include "surface_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace tessary {

SurfaceView::SurfaceView(const Surface& surface, QWidget* parent)
    : QFrame(parent), surface_(surface) {
    // The Windows-style sunken panel is exactly 2 pixels wide on every side.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (surface_.empty()) return;
    // Wraps the core's pixels where they lie; the image lives only for this paint.
    const QImage image(reinterpret_cast<const uchar*>(surface_.data()), surface_.width(),
                       surface_.height(), static_cast<qsizetype>(surface_.width()) * 4,
                       QImage::Format_RGB32);
    QPainter painter(this);
    // Scaled only on a high-density screen, and then square by square, never blurred.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(contentsRect(), image);
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->position() - QPointF(contentsRect().topLeft()));
    event->accept();
}

}  // namespace tessary
