// Painting the board surface without a copy, and turning pointer events into board pixels.
#include "board_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "play_rules.h"

namespace tessary {

BoardView::BoardView(const Surface& board, QWidget* parent) : QFrame(parent), board_(board) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Moves are explained also while no button is held.
    setMouseTracking(true);
    // The surface covers the whole drawing area; nothing needs erasing beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // A view onto the surface's own memory: Format_RGB32 is its pixel layout.
    const QImage image(reinterpret_cast<const uchar*>(board_.data()), board_.width(),
                       board_.height(), board_.width() * static_cast<int>(sizeof(Rgb32)),
                       QImage::Format_RGB32);
    QPainter painter(this);
    // Squares are pixel art: when the screen scales, pixels grow as blocks, never blur.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(contentsRect(), image);
}

QPointF BoardView::ToBoard(QPointF widgetPosition) const {
    return widgetPosition - QPointF(contentsRect().topLeft());
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    int button = 0;
    switch (event->button()) {
        case Qt::LeftButton:
            button = kLeftButton;
            break;
        case Qt::RightButton:
            button = kRightButton;
            break;
        case Qt::MiddleButton:
            button = kMiddleButton;
            break;
        default:
            // Extra buttons (back, forward) are not board buttons.
            return;
    }
    emit pressed(button, ToBoard(event->position()));
}

void BoardView::mouseMoveEvent(QMouseEvent* event) { emit moved(ToBoard(event->position())); }

}  // namespace tessary
