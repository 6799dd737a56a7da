// Building the stage list: one line for each stage, the current one chosen.
#include "stage_list_dialog.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "stage_picture.h"
#include "text_helpers.h"

namespace tessary {
namespace {

// Five pixels of the tile to one of the picture: 80 x 80, each square still told apart.
constexpr int kSquarePixels = 8;

QPixmap PictureOf(const BoardCells& board, const Surface& atlas) {
    const Surface picture = StagePicture(board, atlas, kSquarePixels);
    // Copied out of the surface, which goes when this returns.
    return QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar*>(picture.data()), picture.width(), picture.height(),
               picture.width() * static_cast<int>(sizeof(Rgb32)), QImage::Format_RGB32)
            .copy());
}

}  // namespace

StageListDialog::StageListDialog(std::span<const StageListEntry> entries, const Surface& atlas,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("stageList"));
    setWindowTitle(QStringLiteral("ステージ一覧"));
    auto* layout = new QVBoxLayout(this);
    auto* lead = new QLabel(QStringLiteral("遊ぶステージを選んでください。"), this);
    layout->addWidget(lead);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("stages"));
    list_->setIconSize(QSize(kBoardSize * kSquarePixels, kBoardSize * kSquarePixels));
    list_->setUniformItemSizes(true);
    list_->setSpacing(2);
    lead->setBuddy(list_);
    for (const StageListEntry& entry : entries) {
        QString text = QString::number(entry.stage) + QStringLiteral(". ") + FromUtf8(entry.name) +
                       QStringLiteral("\n最少 ") + QString::number(entry.leastMoves) +
                       QStringLiteral(" 手");
        if (entry.cleared) text += QStringLiteral("\nクリア済み ✓");
        // The board as it is, also on the chosen line, which would otherwise tint it.
        const QPixmap picture = PictureOf(entry.board, atlas);
        QIcon icon;
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Selected);
        auto* item = new QListWidgetItem(icon, text, list_);
        item->setData(Qt::UserRole, entry.stage);
        if (entry.current) list_->setCurrentItem(item);
    }
    if (!list_->currentItem() && list_->count() > 0) list_->setCurrentRow(0);
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* play = buttons->addButton(QStringLiteral("遊ぶ"), QDialogButtonBox::AcceptRole);
    play->setObjectName(QStringLiteral("play"));
    play->setDefault(true);
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("close"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Four lines show at once; a longer run scrolls.
    resize(360, 4 * (kBoardSize * kSquarePixels + 8) + 100);
}

int StageListDialog::chosenStage() const {
    if (result() != QDialog::Accepted || !list_->currentItem()) return 0;
    return list_->currentItem()->data(Qt::UserRole).toInt();
}

}  // namespace tessary
