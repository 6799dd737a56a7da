// A picture surface of the editor: a sunken frame showing a core Surface and reporting presses.
#pragma once

#include <QFrame>
#include <QPointF>

#include "surface.h"

namespace tessary {

class SurfaceView : public QFrame {
    Q_OBJECT
public:
    // `surface` is shown as it is at every repaint and must outlive the view.
    SurfaceView(const Surface& surface, QWidget* parent);

signals:
    // Any mouse button, in pixels of the drawing area (inside the 2-pixel border).
    void pressed(QPointF position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const Surface& surface_;
};

}  // namespace tessary
