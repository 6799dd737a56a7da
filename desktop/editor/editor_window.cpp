// Laying out FF to the pixel and passing its events to the controller and back.
#include "editor_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>
#include <cstdio>
#include <string>

#include "accessible_value.h"
#include "character_limit.h"
#include "code_text.h"
#include "cursor_keys.h"
#include "fonts.h"
#include "message_box.h"
#include "pictures.h"
#include "problem_file_dialog.h"
#include "problem_file_writer.h"
#include "program_launch.h"
#include "solver_task.h"
#include "stage_code.h"
#include "surface_view.h"
#include "text_helpers.h"
#include "tiles.h"

namespace tessary {

namespace {

// The background a picture surface has when nothing was drawn on it.
Rgb32 DefaultSurfaceBackground() { return QApplication::palette().color(QPalette::Window).rgb(); }

// The first local file among what is dragged over the window, in the file system's bytes, or
// nothing. The address carries a name that is not UTF-8 percent-encoded; decoded to text it
// would lose those bytes.
QByteArray DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    }
    return {};
}

// A code, or what was meant as one (too long for the name box, refused only for damage or a
// later format), rather than a name to type.
bool IsMeantAsStageCode(const QString& text) {
    const std::string bytes = text.trimmed().toStdString();
    const auto decoded = DecodeStageCodeText(bytes);
    if (std::holds_alternative<BoardCells>(decoded)) return true;
    return std::get<StageCodeError>(decoded).kind != StageCodeError::Kind::NotACode &&
           text.trimmed().size() > 8;
}

// The file dialog's sizes and dates follow the system's locale, which may be plain C ("312
// bytes"); these say them as the rest of the window does.
class JapaneseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files && (index.column() == 1 || index.column() == 3)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == 3)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

EditorWindow::EditorWindow(const QString& submissionAddress, const QString& lockDirectory,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      instance_(QStringLiteral("LATTICE"), lockDirectory),
      controller_(std::make_unique<EditorController>(
          *this, BuiltInTileAtlas(), DefaultSurfaceBackground(), submissionAddress.toStdString())) {
    setObjectName(QStringLiteral("FF"));
    setWindowTitle(QStringLiteral("Gridwright"));
    setWindowIcon(WindowIcon());
    setFixedSize(505, 419);
    // The face the window was drawn for; InstallFontSubstitutes maps it onto an installed one.
    QFont font = DesignedFont();
    font.setPixelSize(12);
    setFont(font);
    BuildPictures();
    BuildNameAndOutput();
    solverTask_ = std::make_unique<SolverTask>(this);
    setTabOrder(board_, fileName_);
    setTabOrder(fileName_, output_);
    // The name box has the keyboard when the window opens, as before the board could take it.
    fileName_->setFocus();
    DescribeControls();
}

void EditorWindow::BuildPictures() {
    board_ = new SurfaceView(controller_->boardSurface(), this);
    board_->setObjectName(QStringLiteral("Mpic"));
    board_->setGeometry(8, 8, 404, 404);
    connect(board_, &SurfaceView::pressed, this,
            [this](Qt::MouseButton, QPointF at) { controller_->PaintCell(at.x(), at.y()); });
    // The keyboard reaches the board by Tab only: a click on it leaves the focus in the name box,
    // as it always did.
    board_->setFocusPolicy(Qt::TabFocus);
    board_->setMouseTracking(true);
    connect(board_, &SurfaceView::moved, this, [this] { controller_->PointerOverBoard(); });
    board_->SetKeyHandler([this](const QKeyEvent& event) { return BoardKeyPressed(event); });

    palette_ = new SurfaceView(controller_->paletteSurface(), this);
    palette_->setObjectName(QStringLiteral("Tpic"));
    palette_->setGeometry(416, 8, 84, 204);
    palette_->setToolTip(QStringLiteral("マップに置きたいパーツを選んでください。"));
    connect(palette_, &SurfaceView::pressed, this,
            [this](Qt::MouseButton, QPointF at) { controller_->ChoosePart(at.x(), at.y()); });

    partLabel_ = new QLabel(this);
    partLabel_->setObjectName(QStringLiteral("labPal"));
    partLabel_->setGeometry(416, 216, 89, 17);
    partLabel_->setAlignment(Qt::AlignCenter);

    preview_ = new SurfaceView(controller_->previewSurface(), this);
    preview_->setObjectName(QStringLiteral("picMove"));
    preview_->setGeometry(424, 240, 74, 74);
}

void EditorWindow::BuildNameAndOutput() {
    fileName_ = new QLineEdit(QStringLiteral("Filename"), this);
    fileName_->setObjectName(QStringLiteral("Filetxt"));
    fileName_->setGeometry(416, 360, 81, 18);
    // Eight characters as the user sees them; a length in UTF-16 units would cut an emoji in two.
    fileName_->setValidator(new CharacterLimit(8, fileName_));
    fileName_->setToolTip(QStringLiteral("作成する問題ファイルの名前を決めて下さい。"));
    connect(fileName_, &QLineEdit::textChanged, this,
            [this] { controller_->UpdateOutputButton(); });

    output_ = new QPushButton(QStringLiteral("Output"), this);
    output_->setObjectName(QStringLiteral("cmdOut"));
    output_->setGeometry(416, 384, 81, 25);
    output_->setToolTip(QStringLiteral("問題ファイルを作成します。"));
    connect(output_, &QPushButton::clicked, this, [this] { controller_->ExportProblem(); });

    // cmdOut is the window's cancel button: Escape anywhere in the window clicks it, and like
    // every click it does nothing while the button is disabled. While the solver checks a test
    // play, Escape cancels that instead.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (solverTask_->Running()) {
            solverTask_->Cancel();
            return;
        }
        output_->click();
    });

    // Beyond the window's own controls: found by their keys and in the context menu of the
    // window's free area, so nothing of the layout changes.
    open_ = new QAction(QStringLiteral("開く…"), this);
    open_->setObjectName(QStringLiteral("actionOpen"));
    open_->setShortcut(QKeySequence::Open);
    connect(open_, &QAction::triggered, this, &EditorWindow::ChooseAndOpen);
    testPlay_ = new QAction(QStringLiteral("テストプレイ"), this);
    testPlay_->setObjectName(QStringLiteral("actionTestPlay"));
    testPlay_->setShortcut(QKeySequence(Qt::Key_F5));
    connect(testPlay_, &QAction::triggered, this, [this] { controller_->TestPlay(); });
    undo_ = new QAction(QStringLiteral("元に戻す"), this);
    undo_->setObjectName(QStringLiteral("actionUndo"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo_, &QAction::triggered, this, [this] { controller_->UndoPaint(); });
    redo_ = new QAction(QStringLiteral("やり直す"), this);
    redo_->setObjectName(QStringLiteral("actionRedo"));
    redo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redo_, &QAction::triggered, this, [this] { controller_->RedoPaint(); });
    clear_ = new QAction(QStringLiteral("盤面を消す…"), this);
    clear_->setObjectName(QStringLiteral("actionClearBoard"));
    clear_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(clear_, &QAction::triggered, this, [this] { controller_->ClearBoard(); });
    check_ = new QAction(QStringLiteral("ソルバーでチェック"), this);
    check_->setObjectName(QStringLiteral("actionCheck"));
    check_->setShortcut(QKeySequence(Qt::Key_F6));
    connect(check_, &QAction::triggered, this, [this] { controller_->CheckBoard(); });
    copyCode_ = new QAction(QStringLiteral("コードをコピー"), this);
    copyCode_->setObjectName(QStringLiteral("actionCopyCode"));
    copyCode_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(copyCode_, &QAction::triggered, this, [this] { controller_->CopyStageCode(); });
    // The name box keeps its own Ctrl+V for text: a focused line edit takes the key first.
    pasteCode_ = new QAction(QStringLiteral("コードを貼り付け"), this);
    pasteCode_->setObjectName(QStringLiteral("actionPasteCode"));
    pasteCode_->setShortcut(QKeySequence::Paste);
    connect(pasteCode_, &QAction::triggered, this, [this] {
        controller_->PasteStageCode(QGuiApplication::clipboard()->text().toStdString());
    });
    for (QAction* action :
         {open_, testPlay_, undo_, redo_, clear_, check_, copyCode_, pasteCode_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    setAcceptDrops(true);
    // The name box takes dropped text as a line edit does; a dropped file is the window's.
    fileName_->installEventFilter(this);
}

void EditorWindow::DescribeControls() {
    board_->setAccessibleName(QStringLiteral("盤面"));
    board_->setAccessibleDescription(QStringLiteral(
        "方向キーでカーソルを動かし、スペースキーで選んだパーツを置きます。0、1、3～9、a の"
        "キーでパーツを選びます。"));
    SetAccessibleValue(board_, {});
    palette_->setAccessibleName(QStringLiteral("パーツ"));
    palette_->setAccessibleDescription(palette_->toolTip());
    SetAccessibleValue(palette_, {});
    partLabel_->setAccessibleDescription(QStringLiteral("選んでいるパーツの名前です。"));
    preview_->setAccessibleName(QStringLiteral("動き方"));
    preview_->setAccessibleDescription(
        QStringLiteral("選んだブロックのいる所を赤で、そこから移動できるマスを黒で示します。"));
    fileName_->setAccessibleName(QStringLiteral("ファイル名"));
    fileName_->setAccessibleDescription(fileName_->toolTip());
    output_->setAccessibleName(QStringLiteral("Output（問題ファイルを作成）"));
    output_->setAccessibleDescription(output_->toolTip());
}

bool EditorWindow::BoardKeyPressed(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        event.text().size() == 1 && controller_->ChoosePartKey(event.text().front().unicode())) {
        return true;
    }
    const std::optional<CursorKey> key = CursorKeyOf(event);
    if (!key) return false;
    controller_->BoardKey(*key);
    return true;
}

EditorWindow::~EditorWindow() = default;

bool EditorWindow::Open() { return controller_->OpenEditor(); }

bool EditorWindow::AcquireSingleInstance() { return instance_.acquire(); }

void EditorWindow::SetCaption(std::string_view caption) { setWindowTitle(FromUtf8(caption)); }

void EditorWindow::SetPartLabel(std::string_view text) { partLabel_->setText(FromUtf8(text)); }

void EditorWindow::SetOutputEnabled(bool enabled) {
    // A disabled button hands the keyboard on to the next control, which is the board now that
    // the board takes it. It goes back to the name box with the name selected, as it always did,
    // so that typing replaces the name and Escape writes the file under the new one.
    if (!enabled && output_->hasFocus()) fileName_->setFocus(Qt::TabFocusReason);
    output_->setEnabled(enabled);
}

std::string EditorWindow::FileNameText() const { return fileName_->text().toStdString(); }

void EditorWindow::SetFileNameText(std::string_view text) { fileName_->setText(FromUtf8(text)); }

bool EditorWindow::OpenProblemFile(const QByteArray& path) {
    return controller_->OpenProblem(path.toStdString());
}

void EditorWindow::ChooseAndOpen() {
    ProblemFileDialog dialog(this, QStringLiteral("問題ファイルを開く"), QDir::currentPath(),
                             QStringLiteral("問題ファイル (*)"));
    dialog.setObjectName(QStringLiteral("openDialog"));
    // The toolkit's own dialog speaks Japanese under any locale; the desktop's may not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setProxyModel(new JapaneseFileColumns(&dialog));
    // Wide enough that a name, "312 バイト", the kind and the date each show whole.
    dialog.resize(720, 440);
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // The places on the left wide enough for their Japanese names.
    if (auto* parts = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        parts->setSizes({150, 570});
    if (dialog.exec() != QDialog::Accepted) return;
    const QByteArray path = dialog.chosenPath();
    if (!path.isEmpty()) OpenProblemFile(path);
}

void EditorWindow::contextMenuEvent(QContextMenuEvent* event) {
    // A press on the board paints and one on the palette chooses; neither opens a menu.
    for (QWidget* at = childAt(event->pos()); at; at = at->parentWidget()) {
        if (at == board_ || at == palette_) return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("contextMenu"));
    menu.addAction(open_);
    menu.addAction(testPlay_);
    menu.addAction(check_);
    menu.addSeparator();
    // Greyed in the menu when there is nothing to take back; the keys are on again after it.
    undo_->setEnabled(controller_->CanUndoPaint());
    redo_->setEnabled(controller_->CanRedoPaint());
    menu.addAction(undo_);
    menu.addAction(redo_);
    menu.addAction(clear_);
    menu.addSeparator();
    menu.addAction(copyCode_);
    menu.addAction(pasteCode_);
    menu.exec(event->globalPos());
    undo_->setEnabled(true);
    redo_->setEnabled(true);
}

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fileName_) {
        switch (event->type()) {
            case QEvent::ShortcutOverride: {
                // The name box would take Ctrl+Z and Ctrl+Y for its few letters; they are the
                // board's, where the work is. Left unaccepted, the window's actions get them.
                const QKeyCombination key = static_cast<QKeyEvent*>(event)->keyCombination();
                for (const QAction* action : {undo_, redo_}) {
                    if (action->shortcuts().contains(QKeySequence(key))) return true;
                }
                break;
            }
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (DraggedFile(drag->mimeData()).isEmpty()) break;
                drag->acceptProposedAction();
                return true;
            }
            case QEvent::KeyPress:
                // A code cannot be a name of eight characters: pasted into the name box, it goes
                // onto the board instead. Any other text is the box's.
                if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
                    IsMeantAsStageCode(QGuiApplication::clipboard()->text())) {
                    pasteCode_->trigger();
                    return true;
                }
                break;
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (DraggedFile(drop->mimeData()).isEmpty()) break;
                dropEvent(drop);
                return true;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EditorWindow::dropEvent(QDropEvent* event) {
    const QByteArray path = DraggedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    OpenProblemFile(path);
}

void EditorWindow::RefreshBoard() { board_->update(); }

void EditorWindow::RefreshPalette() { palette_->update(); }

void EditorWindow::RefreshPreview() { preview_->update(); }

void EditorWindow::ShowBoardCursor(std::optional<GridCell> cell) {
    if (!cell) {
        board_->SetCursorArea(std::nullopt);
        return;
    }
    board_->SetCursorArea(
        QRect(cell->column * kTileSize, cell->row * kTileSize, kTileSize, kTileSize));
}

void EditorWindow::SetBoardValue(std::string_view text) {
    SetAccessibleValue(board_, FromUtf8(text));
}

void EditorWindow::SetPaletteValue(std::string_view text) {
    SetAccessibleValue(palette_, FromUtf8(text));
}

void EditorWindow::SetClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(FromUtf8(text));
}

void EditorWindow::ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) {
    if (ending_) {
        // Japanese sentences run on without a space; the line breaks were only for the box.
        std::string line;
        for (const char c : text) {
            if (c != '\r' && c != '\n') line += c;
        }
        std::fprintf(stderr, "LATTICE: %s\n", line.c_str());
        return;
    }
    ShowMessageBox(this, icon, title, text);
}

bool EditorWindow::Ask(std::string_view title, std::string_view question) {
    // Nobody answers while the session ends: the board stays as it is.
    if (ending_) return false;
    return AskQuestionBox(this, title, question);
}

void EditorWindow::EndOnSignal() {
    ending_ = true;
    solverTask_->Cancel();
    // A modal box runs an event loop of its own; closing it lets the code that opened it finish
    // before the window closes, which ends the main loop as when the user closes it.
    if (QWidget* box = QApplication::activeModalWidget(); box && box != this) box->close();
    close();
}

WriteFailure EditorWindow::WriteFile(const std::string& path, std::string_view bytes) {
    return WriteProblemFile(FromUtf8(path),
                            QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::optional<std::string> EditorWindow::WriteTestPlayFile(const std::string& name,
                                                           const std::string& bytes) {
    return testPlayFolder_.Write(name, bytes);
}

std::string EditorWindow::ProgramDirectory() { return RunningProgramDirectory(); }

std::string EditorWindow::ProgramSearchPath() { return ProgramSearchPathOfEnvironment(); }

bool EditorWindow::IsExecutableFile(const std::string& path) {
    return tessary::IsExecutableFile(path);
}

void EditorWindow::RunSolverAside(std::string_view what,
                                  std::function<void(const std::atomic<bool>& cancel)> work,
                                  std::function<void(bool completed)> done) {
    const bool started =
        solverTask_->Start([work = std::move(work)](const std::atomic<bool>& cancel,
                                                    const SolverTask::Post&) { work(cancel); },
                           done);
    if (!started) {
        done(false);
        return;
    }
    solverTask_->ShowBusy(FromUtf8(what));
}

bool EditorWindow::StartDetached(const std::string& path,
                                 const std::vector<std::string>& arguments) {
    return StartProgramDetached(path, arguments);
}

}  // namespace tessary
