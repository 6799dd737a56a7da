// Laying out FF to the pixel and passing its events to the controller and back.
#include "editor_window.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>

#include "pictures.h"
#include "problem_file_writer.h"
#include "surface_view.h"

namespace tessary {

namespace {

// The length is passed along, so the text needs no terminator and a NUL inside it does not cut it
// short.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The background a picture surface has when nothing was drawn on it.
Rgb32 DefaultSurfaceBackground() { return QApplication::palette().color(QPalette::Window).rgb(); }

}  // namespace

// The controller receives this window as its port before any child widget exists, so nothing its
// constructor calls may reach the label, name box or button. The children are built afterwards
// because the three views bind to surfaces the controller owns.
EditorWindow::EditorWindow(const QString& submissionAddress, const QString& lockDirectory,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      instance_(QStringLiteral("LATTICE"), lockDirectory),
      controller_(std::make_unique<EditorController>(*this, BuiltInPictures().TileAtlas,
                                                     DefaultSurfaceBackground(),
                                                     submissionAddress.toStdString())) {
    setObjectName(QStringLiteral("FF"));
    setWindowTitle(QStringLiteral("Gridwright"));
    setWindowIcon(WindowIcon());
    // The size follows from the fixed geometry below: the part label ends at 416 + 89 = 505, the
    // right edge, and the board ends at 8 + 404 = 412, which leaves 7 pixels under it.
    setFixedSize(505, 419);
    // The face the window was drawn for; InstallFontSubstitutes maps it onto an installed one.
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    // Pixels rather than points, so the text keeps its proportion to the pixel-placed widgets
    // whatever the screen's DPI.
    font.setPixelSize(12);
    setFont(font);

    Mpic_ = new SurfaceView(controller_->BoardSurface(), this);
    Mpic_->setObjectName(QStringLiteral("Mpic"));
    // The 2-pixel frame on each side leaves a drawing area of 400 by 400 pixels.
    Mpic_->setGeometry(8, 8, 404, 404);
    // Positions count from inside the frame: a press at (12, 2) of the widget arrives as (10, 0).
    // A press on the frame itself still arrives, and its top-left corner gives (-2, -2).
    connect(Mpic_, &SurfaceView::pressed, this,
            [this](QPointF at) { controller_->PaintCell(at.x(), at.y()); });

    Tpic_ = new SurfaceView(controller_->PaletteSurface(), this);
    Tpic_->setObjectName(QStringLiteral("Tpic"));
    Tpic_->setGeometry(416, 8, 84, 204);
    Tpic_->setToolTip(QStringLiteral("マップに置きたいパーツを選んでください。"));
    connect(Tpic_, &SurfaceView::pressed, this,
            [this](QPointF at) { controller_->ChoosePart(at.x(), at.y()); });

    labPal_ = new QLabel(this);
    labPal_->setObjectName(QStringLiteral("labPal"));
    labPal_->setGeometry(416, 216, 89, 17);
    labPal_->setAlignment(Qt::AlignCenter);

    picMove_ = new SurfaceView(controller_->PreviewSurface(), this);
    picMove_->setObjectName(QStringLiteral("picMove"));
    picMove_->setGeometry(424, 240, 74, 74);

    Filetxt_ = new QLineEdit(QStringLiteral("Filename"), this);
    Filetxt_->setObjectName(QStringLiteral("Filetxt"));
    Filetxt_->setGeometry(416, 360, 81, 18);
    // The limit counts UTF-16 units, not bytes: eight kana fit, yet become 24 bytes in
    // FileNameText().
    Filetxt_->setMaxLength(8);
    Filetxt_->setToolTip(QStringLiteral("作成する問題ファイルの名前を決めて下さい。"));
    // Connected after the initial text is set, so that text triggers no call. The text must not
    // change before cmdOut_ exists either, because SetOutputEnabled() dereferences it.
    connect(Filetxt_, &QLineEdit::textChanged, this, [this] { controller_->UpdateOutputButton(); });

    cmdOut_ = new QPushButton(QStringLiteral("Output"), this);
    cmdOut_->setObjectName(QStringLiteral("cmdOut"));
    cmdOut_->setGeometry(416, 384, 81, 25);
    cmdOut_->setToolTip(QStringLiteral("問題ファイルを作成します。"));
    connect(cmdOut_, &QPushButton::clicked, this, [this] { controller_->ExportProblem(); });

    // cmdOut is the window's cancel button: Escape anywhere in the window clicks it, and like
    // every click it does nothing while the button is disabled.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, cmdOut_, &QPushButton::click);
}

EditorWindow::~EditorWindow() = default;

bool EditorWindow::Open() { return controller_->OpenEditor(); }

// Not a pure question: acquire() tries to take the lock, and success means that no other copy
// runs, hence the negation.
bool EditorWindow::AnotherInstanceRunning() { return !instance_.acquire(); }

void EditorWindow::SetCaption(const std::string& caption) { setWindowTitle(FromUtf8(caption)); }

void EditorWindow::SetPartLabel(const std::string& text) { labPal_->setText(FromUtf8(text)); }

void EditorWindow::SetOutputEnabled(bool enabled) { cmdOut_->setEnabled(enabled); }

std::string EditorWindow::FileNameText() const { return Filetxt_->text().toStdString(); }

// update() only queues a repaint, so several refreshes in a row can merge into one, which shows
// the surface as it is when painting happens.
void EditorWindow::RefreshBoard() { Mpic_->update(); }

void EditorWindow::RefreshPalette() { Tpic_->update(); }

void EditorWindow::RefreshPreview() { picMove_->update(); }

void EditorWindow::ShowMessage(const std::string& title, const std::string& text,
                               MessageIcon icon) {
    QString shown = FromUtf8(text);
    // A label breaks lines at LF; a CR before it would only take up room.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    FromUtf8(title), shown, QMessageBox::Ok, this);
    // Without this Qt guesses the format, and text that looks like markup would be rendered as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    // Runs a nested event loop, so the caller resumes only after the box is closed while the
    // window can still repaint behind it.
    box.exec();
}

// WriteProblemFile() refuses separators, so `path` has to be a bare name and the file lands in the
// current directory.
WriteFailure EditorWindow::WriteFile(const std::string& path, const std::string& bytes) {
    return WriteProblemFile(FromUtf8(path), QByteArray::fromStdString(bytes));
}

}  // namespace tessary
