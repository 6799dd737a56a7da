// Building the list of kept boards with the pictures the game's stage list shows.
#include "recent_boards_dialog.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QTimeZone>
#include <QVBoxLayout>

#include "board_list.h"
#include "printable_text.h"
#include "text_helpers.h"

namespace tessary {

// The time's fields are read as UTC and turned into the user's zone before formatting, so the date
// can change too: 23:30:00 UTC on 2027/01/03 shows as 2027/01/04 08:30:00 where local time is nine
// hours ahead.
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
    auto* lead =
        new QLabel(QStringLiteral("閉じる前や置き換える前の盤面と、Output で上書きした\n"
                                  "ファイルの元の盤面です。盤面に描くものを選んでください。"),
                   this);
    layout->addWidget(lead);

    list_ = AddBoardList(this, layout, lead, QStringLiteral("boards"));
    for (std::size_t i = 0; i < boards.size(); ++i) {
        // The name as it was, a line break or an escape in it made harmless.
        const QString name = FromUtf8(PrintableText(boards[i].name));
        const QString text = (name.isEmpty() ? QStringLiteral("（名前なし）") : name) +
                             QStringLiteral("\n") + KeptTimeText(boards[i].time);
        auto* item = new QListWidgetItem(BoardPictureIcon(boards[i].board, atlas), text, list_);
        // The place in `boards` travels with the item, so chosenBoard() does not depend on the row
        // the item is shown in.
        item->setData(Qt::UserRole, static_cast<qulonglong>(i));
    }
    // With an empty list no row becomes current, and chosenBoard() then has nothing to return.
    if (list_->count() > 0) list_->setCurrentRow(0);
    AddChooseAndCloseButtons(this, layout, list_, QStringLiteral("盤面に描く"),
                             QStringLiteral("paint"));
    // Leaves height for about four rows of pictures, 8 pixels extra for each, and 110 for what
    // surrounds the list.
    resize(420, 4 * (kBoardPictureSize + 8) + 110);
}

// A current item alone proves no choice, since the first row is selected from the start; the
// dialog must also have been accepted.
std::optional<std::size_t> RecentBoardsDialog::chosenBoard() const {
    if (result() != QDialog::Accepted || !list_->currentItem()) return std::nullopt;
    return static_cast<std::size_t>(list_->currentItem()->data(Qt::UserRole).toULongLong());
}

}  // namespace tessary
