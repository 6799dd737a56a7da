// The parts of a dialog that lists boards with their small pictures: the game's stage list and
// the editor's kept boards.
#pragma once

#include <QIcon>
#include <QString>

#include "problem_file.h"
#include "surface.h"

class QDialog;
class QLabel;
class QListWidget;
class QVBoxLayout;

namespace tessary {

// Five pixels of the tile to one of the picture: 80 x 80, each square still told apart.
inline constexpr int kBoardPictureSquarePixels = 8;
inline constexpr int kBoardPictureSize = kBoardSize * kBoardPictureSquarePixels;

// The board drawn from `atlas`, the board's own tiles, the same on a chosen line of a list,
// which would otherwise tint it.
QIcon BoardPictureIcon(const BoardCells& board, const Surface& atlas);

// An empty list for the pictures under `lead`, which names it, added to `layout`.
QListWidget* AddBoardList(QDialog* dialog, QVBoxLayout* layout, QLabel* lead,
                          const QString& objectName);

// The dialog's buttons under the list: `choose` (the default, object name `chooseName`)
// accepts, as a double click or Enter on a line does; 閉じる (`close`) rejects.
void AddChooseAndCloseButtons(QDialog* dialog, QVBoxLayout* layout, QListWidget* list,
                              const QString& choose, const QString& chooseName);

}  // namespace tessary
