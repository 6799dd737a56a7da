// Painting the board surface without a copy, and turning pointer events into board pixels.
#include "board_view.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstring>

#include "play_rules.h"

namespace tessary {
namespace {

constexpr int kLineFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

// A view onto a surface's own memory, painted on: Format_RGB32 is its pixel layout.
QImage ImageOf(Surface& surface) {
    return QImage(reinterpret_cast<uchar*>(surface.data()), surface.width(), surface.height(),
                  surface.width() * static_cast<int>(sizeof(Rgb32)), QImage::Format_RGB32);
}

}  // namespace

int BoardButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

BoardView::BoardView(const Surface& board, QWidget* parent) : SurfaceView(board, parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Moves are explained also while no button is held.
    setMouseTracking(true);
    // The surface covers the whole drawing area; nothing needs erasing beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::PrintLine(Surface& surface, int x, int y, const QString& line) {
    QImage image = ImageOf(surface);
    const QFont lineFont = font();
    const QColor colour = palette().color(QPalette::WindowText);
    const QRect textArea(x, y, surface.width() - x, surface.height() - y);
    // Glyphs may reach a little beyond the line's own height; half a line on each side holds
    // whatever the font draws there.
    const int height = QFontMetrics(lineFont).height();
    const QRect band = QRect(0, y - height / 2, surface.width(), 2 * height) & image.rect();
    QImage before = image.copy(band);
    {
        QPainter painter(&image);
        painter.setFont(lineFont);
        painter.setPen(colour);
        painter.drawText(textArea, kLineFlags, line);
    }
    if (&surface != &this->surface() || band.isEmpty()) return;
    printed_ =
        PrintedLine{band, textArea, line, lineFont, colour, std::move(before), image.copy(band)};
}

bool BoardView::PrintedLineStillShown() const {
    const PrintedLine& line = *printed_;
    const auto rowBytes = static_cast<std::size_t>(line.band.width()) * sizeof(Rgb32);
    for (int row = 0; row < line.band.height(); ++row) {
        const Rgb32* shown = surface().row(line.band.y() + row) + line.band.x();
        if (std::memcmp(shown, line.after.constScanLine(row), rowBytes) != 0) return false;
    }
    return true;
}

void BoardView::PaintPrintedLine(QPainter& painter, const PrintedLine& line) const {
    painter.save();
    painter.setClipRect(line.band);
    // The board as it was under the line, square for square, then the line at full resolution.
    painter.drawImage(line.band, line.before);
    painter.setFont(line.font);
    painter.setPen(line.colour);
    painter.drawText(line.textArea, kLineFlags, line.text);
    painter.restore();
}

void BoardView::PaintAboveSurface(QPainter& painter) {
    // At one device pixel per board pixel the surface already shows the line as it was printed.
    if (!printed_ || devicePixelRatioF() == 1.0) return;
    // Once anything has drawn over the line, the board shows only what its surface holds.
    if (!PrintedLineStillShown()) {
        printed_.reset();
        return;
    }
    PaintPrintedLine(painter, *printed_);
}

}  // namespace tessary
