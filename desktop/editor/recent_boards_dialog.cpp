// Building the list of kept boards with the pictures the game's stage list shows.
#include "recent_boards_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include "printable_text.h"
#include "stage_picture.h"
#include "text_helpers.h"

namespace tessary {
namespace {

// The stage list's size: 80 x 80, each square still told apart.
constexpr int kSquarePixels = 8;

QPixmap PictureOf(const BoardCells& board, const Surface& atlas) {
    const Surface picture = StagePicture(board, atlas, kSquarePixels);
    return QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar*>(picture.data()), picture.width(), picture.height(),
               picture.width() * static_cast<int>(sizeof(Rgb32)), QImage::Format_RGB32)
            .copy());
}

}  // namespace

QString KeptTimeText(const KeptTime& time) {
    const QDateTime utc(QDate(time.year, time.month, time.day),
                        QTime(time.hour, time.minute, time.second), QTimeZone::utc());
    return utc.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

RecentBoardsDialog::RecentBoardsDialog(const std::vector<KeptBoard>& boards, const Surface& atlas,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("recentBoards"));
    setWindowTitle(QStringLiteral("最近の盤面"));
    auto* layout = new QVBoxLayout(this);
    auto* lead = new QLabel(
        QStringLiteral("閉じる前や置き換える前の盤面と、Output で上書きした\n"
                       "ファイルの元の盤面です。盤面に描くものを選んでください。"),
        this);
    layout->addWidget(lead);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("boards"));
    list_->setIconSize(QSize(kBoardSize * kSquarePixels, kBoardSize * kSquarePixels));
    list_->setUniformItemSizes(true);
    list_->setSpacing(2);
    lead->setBuddy(list_);
    for (std::size_t i = 0; i < boards.size(); ++i) {
        // The name as it was, a line break or an escape in it made harmless.
        const QString name = FromUtf8(PrintableText(boards[i].name));
        const QString text = (name.isEmpty() ? QStringLiteral("（名前なし）") : name) +
                             QStringLiteral("\n") + KeptTimeText(boards[i].time);
        const QPixmap picture = PictureOf(boards[i].board, atlas);
        QIcon icon;
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Selected);
        auto* item = new QListWidgetItem(icon, text, list_);
        item->setData(Qt::UserRole, static_cast<qulonglong>(i));
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* paint =
        buttons->addButton(QStringLiteral("盤面に描く"), QDialogButtonBox::AcceptRole);
    paint->setObjectName(QStringLiteral("paint"));
    paint->setDefault(true);
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("close"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(420, 4 * (kBoardSize * kSquarePixels + 8) + 110);
}

std::optional<std::size_t> RecentBoardsDialog::chosenBoard() const {
    if (result() != QDialog::Accepted || !list_->currentItem()) return std::nullopt;
    return static_cast<std::size_t>(list_->currentItem()->data(Qt::UserRole).toULongLong());
}

}  // namespace tessary
