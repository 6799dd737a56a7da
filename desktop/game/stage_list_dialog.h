// The list of a practice run's stages: a small picture of each board, its name and least count.
#pragma once

#include <QDialog>
#include <span>

#include "game_view.h"
#include "surface.h"

class QListWidget;

namespace tessary {

class StageListDialog : public QDialog {
    Q_OBJECT
public:
    // The pictures are drawn from `atlas`, the board's own tiles.
    StageListDialog(std::span<const StageListEntry> entries, const Surface& atlas,
                    QWidget* parent = nullptr);

    // The stage chosen when the dialog was accepted; 0 otherwise.
    int chosenStage() const;

    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

}  // namespace tessary
