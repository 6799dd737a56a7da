// The board control Mpic: a sunken frame around the controller's 400x400 surface.
#pragma once

#include <QFrame>
#include <QPointF>

#include "surface.h"

namespace tessary {

class BoardView : public QFrame {
    Q_OBJECT
public:
    // The surface is the controller's and must outlive the view; it is painted, never copied.
    BoardView(const Surface& board, QWidget* parent);

signals:
    // Positions in pixels of the drawing area, as floating point; buttons as 1 left, 2 right,
    // 4 middle.
    void pressed(int button, QPointF position);
    void moved(QPointF position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPointF ToBoard(QPointF widgetPosition) const;

    const Surface& board_;
};

}  // namespace tessary
