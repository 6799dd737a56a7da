// Building the lists of boards: the pictures as icons, the list and its two buttons.
#include "board_list.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "stage_picture.h"

namespace tessary {

// Draws the board at 8 pixels a square and wraps the pixels in an image, giving the length of a
// row in bytes: 80 pixels of 4 bytes make 320. The picture is set for the selected state too, as
// Qt would otherwise derive that one from the normal one.
QIcon BoardPictureIcon(const BoardCells& board, const Surface& atlas) {
    const Surface picture = StagePicture(board, atlas, kBoardPictureSquarePixels);
    // Copied out of the surface, which goes when this returns.
    const QPixmap pixmap = QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar*>(picture.data()), picture.width(), picture.height(),
               picture.width() * static_cast<int>(sizeof(Rgb32)), QImage::Format_RGB32)
            .copy());
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

// The dialog owns the list, and the returned pointer is for filling it. The lead must already
// exist, since the list is made its buddy.
QListWidget* AddBoardList(QDialog* dialog, QVBoxLayout* layout, QLabel* lead,
                          const QString& objectName) {
    auto* list = new QListWidget(dialog);
    list->setObjectName(objectName);
    list->setIconSize(QSize(kBoardPictureSize, kBoardPictureSize));
    list->setUniformItemSizes(true);
    list->setSpacing(2);
    lead->setBuddy(list);
    layout->addWidget(list);
    return list;
}

// Call it after AddBoardList: the layout appends, so the order of calls puts the buttons below.
// Accepting passes on no line, so the caller reads the choice from the list.
void AddChooseAndCloseButtons(QDialog* dialog, QVBoxLayout* layout, QListWidget* list,
                              const QString& choose, const QString& chooseName) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* accept = buttons->addButton(choose, QDialogButtonBox::AcceptRole);
    accept->setObjectName(chooseName);
    accept->setDefault(true);
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("close"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, dialog, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace tessary
