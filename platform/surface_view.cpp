// Showing a core Surface without copying it, and turning presses into drawing-area positions.
#include "surface_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace tessary {

SurfaceView::SurfaceView(const Surface& surface, QWidget* parent)
    : QFrame(parent), surface_(surface) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (surface_.empty()) return;
    // Wraps the core's pixels where they lie (Format_RGB32 is their layout); the image lives
    // only for this paint.
    const QImage image(reinterpret_cast<const uchar*>(surface_.data()), surface_.width(),
                       surface_.height(),
                       static_cast<qsizetype>(surface_.width()) * static_cast<int>(sizeof(Rgb32)),
                       QImage::Format_RGB32);
    QPainter painter(this);
    // Scaled only on a high-density screen, and then square by square, never blurred.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(contentsRect(), image);
}

QPointF SurfaceView::ToSurface(QPointF widgetPosition) const {
    return widgetPosition - QPointF(contentsRect().topLeft());
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button(), ToSurface(event->position()));
    event->accept();
}

}  // namespace tessary
