// Showing a core Surface without copying it, and turning presses into drawing-area positions.
#include "surface_view.h"

#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tessary {
namespace {

// A bright ring between two thin dark ones: over a light picture the dark rings stand out, over
// a dark one the bright ring, over a grey or an inverted one both.
constexpr QRgb kCursorDark = qRgb(0, 0, 0);
constexpr QRgb kCursorBright = qRgb(255, 216, 0);

void FillRing(QPainter& painter, const QRect& outer, int width, QRgb colour) {
    const QColor fill(colour);
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), fill);
    painter.fillRect(QRect(outer.left(), outer.bottom() - width + 1, outer.width(), width), fill);
    painter.fillRect(QRect(outer.left(), outer.top(), width, outer.height()), fill);
    painter.fillRect(QRect(outer.right() - width + 1, outer.top(), width, outer.height()), fill);
}

}  // namespace

SurfaceView::SurfaceView(const Surface& surface, QWidget* parent)
    : QFrame(parent), surface_(surface) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

void SurfaceView::SetCursorArea(std::optional<QRect> area) {
    if (area == cursorArea_) return;
    cursorArea_ = area;
    update();
}

void SurfaceView::SetKeyHandler(std::function<bool(const QKeyEvent&)> handler) {
    keyHandler_ = std::move(handler);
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
    painter.translate(contentsRect().topLeft());
    PaintAboveSurface(painter);
    PaintCursor(painter);
}

void SurfaceView::PaintAboveSurface(QPainter&) {}

void SurfaceView::PaintCursor(QPainter& painter) const {
    if (!cursorArea_) return;
    const QRect area = *cursorArea_ & QRect(0, 0, surface_.width(), surface_.height());
    if (area.width() < 2 * kCursorFrameWidth + 2 || area.height() < 2 * kCursorFrameWidth + 2)
        return;
    const QRect outer = area.adjusted(1, 1, -1, -1);
    FillRing(painter, outer, kCursorFrameWidth, kCursorDark);
    FillRing(painter, outer.adjusted(1, 1, -1, -1), kCursorFrameWidth - 2, kCursorBright);
}

QPointF SurfaceView::ToSurface(QPointF widgetPosition) const {
    return widgetPosition - QPointF(contentsRect().topLeft());
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button(), ToSurface(event->position()));
    event->accept();
}

void SurfaceView::mouseMoveEvent(QMouseEvent* event) { emit moved(ToSurface(event->position())); }

void SurfaceView::keyPressEvent(QKeyEvent* event) {
    if (keyHandler_ && keyHandler_(*event)) {
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace tessary
