// A picture control of either window: a sunken frame showing a core Surface and reporting presses.
#pragma once

#include <QFrame>
#include <QPointF>
#include <QRect>
#include <functional>
#include <optional>

#include "surface.h"

class QKeyEvent;
class QPainter;

namespace tessary {

class SurfaceView : public QFrame {
    Q_OBJECT
public:
    // `surface` is shown as it is at every repaint, never copied, and must outlive the view. The
    // frame is the Windows-style sunken panel, exactly 2 pixels wide on every side.
    SurfaceView(const Surface& surface, QWidget* parent);

    // Frames `area` (in surface pixels) on top of the picture, so that the frame shows over every
    // picture; nothing frames no area. The surface itself is never drawn on.
    void SetCursorArea(std::optional<QRect> area);

    // Offered every key press while the view has the keyboard focus; a handler that returns false
    // leaves the key to the window.
    void SetKeyHandler(std::function<bool(const QKeyEvent&)> handler);

signals:
    // Every mouse button, in pixels of the drawing area (inside the frame), as floating point.
    void pressed(Qt::MouseButton button, QPointF position);
    // In pixels of the drawing area, as floating point: with mouse tracking on whether a button
    // is held or not, otherwise only while one is.
    void moved(QPointF position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Draws over the surface, below the cursor frame, with the painter already translated to
    // the drawing area.
    virtual void PaintAboveSurface(QPainter& painter);

    const Surface& surface() const { return surface_; }
    QPointF ToSurface(QPointF widgetPosition) const;

private:
    void PaintCursor(QPainter& painter) const;

    const Surface& surface_;
    std::optional<QRect> cursorArea_;
    std::function<bool(const QKeyEvent&)> keyHandler_;
};

// The width of the cursor's frame in surface pixels, inset by one pixel from its area's edge: a
// bright ring of two pixels between two dark ones of one.
inline constexpr int kCursorFrameWidth = 4;

}  // namespace tessary
