// The board control Mpic: a sunken frame around the controller's 400x400 surface.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <optional>

#include "surface.h"
#include "surface_view.h"

namespace tessary {

// The board's button number of a Qt mouse button (1 left, 2 right, 4 middle); 0 for the extra
// buttons (back, forward), which are not board buttons.
int BoardButtonOf(Qt::MouseButton button);

class BoardView : public SurfaceView {
    Q_OBJECT
public:
    // The surface is the controller's and must outlive the view; it is painted, never copied.
    BoardView(const Surface& board, QWidget* parent);

    // Prints one line of text into `surface` at (x, y) in the view's font and text colour, so that
    // the line is part of the board picture like any other pixels. On a screen of higher density
    // the view draws the same line again at the screen's resolution, for as long as the printed
    // pixels stay untouched on the board.
    void PrintLine(Surface& surface, int x, int y, const QString& line);

protected:
    void PaintAboveSurface(QPainter& painter) override;

private:
    // A line printed on the board, with the board's rows around it before and after printing.
    struct PrintedLine {
        QRect band;      // full-width rows of the board that the line may have inked
        QRect textArea;  // where the text was laid out, in board pixels
        QString text;
        QFont font;
        QColor colour;
        QImage before;  // the band as it was before the line was printed
        QImage after;   // the band as printing left it
    };

    bool PrintedLineStillShown() const;
    void PaintPrintedLine(QPainter& painter, const PrintedLine& line) const;

    std::optional<PrintedLine> printed_;
};

}  // namespace tessary
