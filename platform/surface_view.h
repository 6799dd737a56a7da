// A picture control of either window: a sunken frame showing a core Surface and reporting presses.
#pragma once

#include <QFrame>
#include <QPointF>

#include "surface.h"

namespace tessary {

class SurfaceView : public QFrame {
    Q_OBJECT
public:
    // `surface` is shown as it is at every repaint, never copied, and must outlive the view. The
    // frame is the Windows-style sunken panel, exactly 2 pixels wide on every side.
    SurfaceView(const Surface& surface, QWidget* parent);

signals:
    // Every mouse button, in pixels of the drawing area (inside the frame), as floating point.
    void pressed(Qt::MouseButton button, QPointF position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    const Surface& surface() const { return surface_; }
    QPointF ToSurface(QPointF widgetPosition) const;

private:
    const Surface& surface_;
};

}  // namespace tessary
