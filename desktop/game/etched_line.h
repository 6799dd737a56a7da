// A one-pixel straight line control, drawn in one of the window's system colours.
#pragma once

#include <QPalette>
#include <QWidget>

namespace tessary {

class EtchedLine : public QWidget {
public:
    // Draws from (x1, y1) to (x2, y2) of the parent; the control covers just their bounding box.
    EtchedLine(int x1, int y1, int x2, int y2, QPalette::ColorRole colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_;
    QPoint to_;
    QPalette::ColorRole colour_;
};

}  // namespace tessary
