// Building the stage list: one line for each stage, the current one chosen.
#include "stage_list_dialog.h"

#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "board_list.h"
#include "text_helpers.h"

namespace tessary {

StageListDialog::StageListDialog(std::span<const StageListEntry> entries, const Surface& atlas,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("stageList"));
    setWindowTitle(QStringLiteral("ステージ一覧"));
    auto* layout = new QVBoxLayout(this);
    auto* lead = new QLabel(QStringLiteral("遊ぶステージを選んでください。"), this);
    layout->addWidget(lead);

    list_ = AddBoardList(this, layout, lead, QStringLiteral("stages"));
    std::string heading;
    for (const StageListEntry& entry : entries) {
        // A line of its own above each part of the list, which cannot be chosen.
        if (!entry.heading.empty() && entry.heading != heading) {
            auto* title = new QListWidgetItem(FromUtf8(entry.heading), list_);
            title->setFlags(Qt::NoItemFlags);
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            // Read as a heading, not as a stage that cannot be played.
            title->setForeground(list_->palette().brush(QPalette::Text));
        }
        heading = entry.heading;
        QString text = QString::number(entry.stage) + QStringLiteral(". ") + FromUtf8(entry.name) +
                       QStringLiteral("\n最少 ") + QString::number(entry.leastMoves) +
                       QStringLiteral(" 手");
        if (entry.cleared) text += QStringLiteral("\nクリア済み ✓");
        auto* item = new QListWidgetItem(BoardPictureIcon(entry.board, atlas), text, list_);
        item->setData(Qt::UserRole, entry.stage);
        if (entry.current) list_->setCurrentItem(item);
    }
    for (int row = 0; !list_->currentItem() && row < list_->count(); ++row) {
        if (list_->item(row)->flags() & Qt::ItemIsSelectable) list_->setCurrentRow(row);
    }
    AddChooseAndCloseButtons(this, layout, list_, QStringLiteral("遊ぶ"), QStringLiteral("play"));
    // Four lines show at once; a longer run scrolls.
    resize(360, 4 * (kBoardPictureSize + 8) + 100);
}

int StageListDialog::chosenStage() const {
    if (result() != QDialog::Accepted || !list_->currentItem()) return 0;
    return list_->currentItem()->data(Qt::UserRole).toInt();
}

}  // namespace tessary
