// The list of the boards the editor kept: a small picture of each, its name and when it was kept.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "kept_boards.h"
#include "surface.h"

class QListWidget;

namespace tessary {

class RecentBoardsDialog : public QDialog {
    Q_OBJECT
public:
    // `boards` newest first; the pictures are drawn from `atlas`, the board's own tiles.
    RecentBoardsDialog(const std::vector<KeptBoard>& boards, const Surface& atlas,
                       QWidget* parent = nullptr);

    // The place in `boards` of the one chosen when the dialog was accepted; none otherwise.
    std::optional<std::size_t> chosenBoard() const;

    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

// The kept time as the list shows it, in local time: "2027/01/03 16:07:20".
QString KeptTimeText(const KeptTime& time);

}  // namespace tessary
