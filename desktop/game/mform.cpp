// Building the game window to its fixed layout and carrying the controller's calls to Qt.
#include "mform.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "accessible_value.h"
#include "base_directories.h"
#include "board_view.h"
#include "cleared_stages.h"
#include "cursor_keys.h"
#include "etched_line.h"
#include "fonts.h"
#include "help_texts.h"
#include "message_box.h"
#include "pictures.h"
#include "play_rules.h"
#include "program_launch.h"
#include "record_io.h"
#include "single_instance.h"
#include "solver_task.h"
#include "stage_list_dialog.h"
#include "termination_signals.h"
#include "text_helpers.h"
#include "tiles.h"

namespace tessary {
namespace {

BoardPictures GamePictures() {
    const tessary::Pictures& pictures = BuiltInPictures();
    return {pictures.TileAtlas, pictures.GDpic, pictures.BADpic};
}

// The help panel's margin around its text, on every side, as the text box has by default.
constexpr int kHelpMargin = 4;
// How many pixels closer lines may come and still read apart, each glyph whole.
constexpr int kHelpMostCloser = 3;

QFont WindowFont(qreal pointSize, bool italic) {
    QFont font = DesignedFont();
    font.setPointSizeF(pointSize);
    font.setItalic(italic);
    return font;
}

}  // namespace

Mform::Mform(const QString& lockDirectory, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint),
      controller_(*this, std::function<BoardPictures()>(GamePictures)),
      lockDirectory_(lockDirectory) {
    setObjectName(QStringLiteral("Mform"));
    setWindowTitle(QStringLiteral("Tessary"));
    setWindowIcon(WindowIcon());
    BuildMenus();
    BuildClientArea();
    DescribeControls();
    solverTask_ = std::make_unique<SolverTask>(centralWidget());
    hintTask_ = std::make_unique<SolverTask>(centralWidget());
    // The hint's box has names of its own, so that nothing looking for the checks' box by name
    // (assistive technology, tests) finds this one; it is the newest child before any raise.
    if (auto* box =
            centralWidget()
                ->findChildren<QWidget*>(QStringLiteral("busyBox"), Qt::FindDirectChildrenOnly)
                .value(1)) {
        box->setObjectName(QStringLiteral("hintBusyBox"));
        for (QWidget* part : box->findChildren<QWidget*>()) {
            const QString name = part->objectName();
            if (name.startsWith(QStringLiteral("busy")))
                part->setObjectName(QStringLiteral("hintB") + name.mid(1));
        }
    }
    // Escape cancels the checks the window waits for, and a hint; the game has no other use
    // for it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("cancelChecks"));
    connect(escape, &QShortcut::activated, this, [this] {
        if (hintTask_->Running()) {
            hintTask_->Cancel();
            return;
        }
        if (controller_.Watching()) {
            controller_.EndWatch();
            board_->update();
            return;
        }
        if (waiting_ && solverTask_->Running()) solverTask_->Cancel();
    });
    // The client area is fixed; the window is exactly it plus the menu bar.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

Mform::~Mform() {
    if (lastWordsArmed_) SetLastWords(nullptr);
}

void Mform::BuildMenus() {
    QMenu* main = menuBar()->addMenu(QStringLiteral("メイン"));
    main->setObjectName(QStringLiteral("Menu_main"));
    const auto add = [this](QMenu* menu, const char* name, const QString& caption,
                            QKeySequence shortcut, void (GameController::*command)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        // A disabled action ignores its shortcut, which is what keeps F5, F6 and F9 inactive.
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, command] {
            (controller_.*command)();
            board_->update();
        });
        return action;
    };
    start_ = add(main, "menu_start", QStringLiteral("スタート"), QKeySequence(Qt::Key_F5),
                 &GameController::StartRun);
    continue_ = add(main, "menu_conti", QStringLiteral("コンテニュー"), QKeySequence(Qt::Key_F6),
                    &GameController::ContinueRun);
    main->addSeparator()->setObjectName(QStringLiteral("bar"));
    end_ = add(main, "menu_end", QStringLiteral("エンド"), QKeySequence(Qt::Key_F9),
               &GameController::EndGame);

    QMenu* sub = menuBar()->addMenu(QStringLiteral("サブ"));
    sub->setObjectName(QStringLiteral("menu_sub"));
    giveUp_ = add(sub, "menu_giveup", QStringLiteral("ギブアップ"), QKeySequence(),
                  &GameController::GiveUp);
    editor_ = add(sub, "menu_editer", QStringLiteral("エディタの起動"), QKeySequence(),
                  &GameController::LaunchEditor);
    continue_->setEnabled(false);
    giveUp_->setEnabled(false);

    // The captions have no mnemonics to reach the menus by; F10 opens the first, as on most
    // desktops, and the arrow keys and Enter go on from there.
    auto* openMenus = new QShortcut(QKeySequence(Qt::Key_F10), this);
    openMenus->setObjectName(QStringLiteral("openMenus"));
    connect(openMenus, &QShortcut::activated, this,
            [this, main] { menuBar()->setActiveAction(main->menuAction()); });

    // A stage code on the clipboard joins a custom run; the built-in run ignores it.
    auto* pasteCode = new QShortcut(QKeySequence::Paste, this);
    pasteCode->setObjectName(QStringLiteral("pasteStageCode"));
    connect(pasteCode, &QShortcut::activated, this, [this] {
        if (controller_.stages().KeepsRecord()) return;
        controller_.PasteStageCode(QGuiApplication::clipboard()->text().toStdString());
        board_->update();
    });
}

void Mform::BuildClientArea() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    BuildBoard(client);
    BuildHelpPanel(client);
    BuildCounters(client);
    BuildEffectTimer();
}

void Mform::BuildBoard(QWidget* client) {
    board_ = new BoardView(controller_.board(), client);
    board_->setObjectName(QStringLiteral("Mpic"));
    board_->setGeometry(8, 8, 404, 404);
    connect(board_, &BoardView::pressed, this, [this](Qt::MouseButton button, QPointF position) {
        const int boardButton = BoardButtonOf(button);
        if (boardButton == 0) return;
        controller_.BoardPress(boardButton, position.x(), position.y());
        board_->update();
    });
    connect(board_, &BoardView::moved, this,
            [this](QPointF position) { controller_.ExplainCell(position.x(), position.y()); });
    // The board takes the keyboard from the start and back by Tab, never by a click, so a mouse
    // player's focus stays where it was.
    board_->setFocusPolicy(Qt::TabFocus);
    board_->setFocus();
    board_->SetKeyHandler([this](const QKeyEvent& event) {
        const std::optional<CursorKey> key = CursorKeyOf(event);
        if (!key) return false;
        controller_.BoardKey(*key);
        board_->update();
        return true;
    });
}

void Mform::BuildHelpPanel(QWidget* client) {
    auto* frame = new QGroupBox(QStringLiteral("HELP"), client);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(424, 40, 121, 129);
    helpText_ = new QTextEdit(frame);
    helpText_->setObjectName(QStringLiteral("HelpTxt"));
    helpText_->setGeometry(8, 16, 105, 105);
    helpText_->setReadOnly(true);
    helpText_->setAcceptRichText(false);
    helpText_->setUndoRedoEnabled(false);
    helpText_->setFrameShape(QFrame::NoFrame);
    helpText_->setLineWrapMode(QTextEdit::WidgetWidth);
    // Japanese runs have no spaces to break at.
    helpText_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    helpText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText_->setFont(WindowFont(9.75, false));
    QPalette helpPalette = helpText_->palette();
    helpPalette.setColor(QPalette::Base, helpPalette.color(QPalette::Button));
    helpText_->setPalette(helpPalette);
    ShowHelpText(kInitialHelpText);
}

void Mform::BuildCounters(QWidget* client) {
    // The lines first, so that the opaque labels lie over the parts that cross them.
    (new EtchedLine(424, 368, 536, 272, QPalette::Light, client))
        ->setObjectName(QStringLiteral("Line1"));
    (new EtchedLine(425, 368, 537, 272, QPalette::Dark, client))
        ->setObjectName(QStringLiteral("Line2"));
    const auto label = [client](const char* name, int x, int y) {
        auto* counter = new QLabel(client);
        counter->setObjectName(QString::fromLatin1(name));
        counter->setGeometry(x, y, 97, 49);
        counter->setAlignment(Qt::AlignCenter);
        counter->setFont(WindowFont(36, true));
        counter->setAutoFillBackground(true);
        return counter;
    };
    movesUsed_ = label("TeLab", 416, 256);
    moveLimit_ = label("Mtelab", 456, 320);
}

void Mform::BuildEffectTimer() {
    effectTimer_ = new QTimer(this);
    effectTimer_->setObjectName(QStringLiteral("Etim"));
    effectTimer_->setTimerType(Qt::PreciseTimer);
    effectTimer_->setInterval(kPlayIntervalMs);
    connect(effectTimer_, &QTimer::timeout, this, [this] {
        controller_.EffectTick();
        // The finale draws without a refresh of its own; it shows when the tick returns.
        board_->update();
    });
}

void Mform::DescribeControls() {
    board_->setAccessibleName(QStringLiteral("盤面"));
    board_->setAccessibleDescription(QStringLiteral(
        "方向キーでカーソルを動かし、スペースキーかEnterキーでカーソルのマスを"
        "クリックします。BackspaceキーかDeleteキーで選んだブロックを取り消します。"));
    SetAccessibleValue(board_, {});
    if (auto* frame = findChild<QGroupBox*>(QStringLiteral("Frame1"))) {
        frame->setAccessibleName(QStringLiteral("HELP 欄"));
        frame->setAccessibleDescription(QStringLiteral("ヘルプの説明を囲む枠です。"));
    }
    helpText_->setAccessibleName(QStringLiteral("ヘルプ"));
    helpText_->setAccessibleDescription(
        QStringLiteral("カーソルやマウスポインタのあるマスの説明です。"));
    movesUsed_->setAccessibleName(QStringLiteral("使った手数"));
    movesUsed_->setAccessibleDescription(QStringLiteral("このステージで動かした回数です。"));
    moveLimit_->setAccessibleName(QStringLiteral("制限手数"));
    moveLimit_->setAccessibleDescription(
        QStringLiteral("このステージで動かせる回数です。残った手数が得点になります。"));
    SetAccessibleValue(movesUsed_, {});
    SetAccessibleValue(moveLimit_, {});
}

void Mform::BuildPracticeKeys() {
    const auto add = [this](const char* name, std::initializer_list<QKeySequence> keys,
                            auto command) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(QList<QKeySequence>(keys));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, command] {
            command(controller_);
            board_->update();
        });
        // Beside the menus, not in them: the menus are the built-in run's own.
        addAction(action);
        return action;
    };
    add("actionUndo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, std::mem_fn(&GameController::UndoMove));
    add("actionRedo",
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        std::mem_fn(&GameController::RedoMove));
    add("actionRestart", {QKeySequence(Qt::CTRL | Qt::Key_R)},
        std::mem_fn(&GameController::RestartStage));
    add("actionHint", {QKeySequence(Qt::Key_H)}, std::mem_fn(&GameController::AskHint));
    add("actionStageList", {QKeySequence(Qt::CTRL | Qt::Key_L)},
        std::mem_fn(&GameController::OpenStageList));
    add("actionWatchSolution", {QKeySequence(Qt::Key_S)},
        std::mem_fn(&GameController::WatchSolution));
    add("actionCopyReplay", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        std::mem_fn(&GameController::CopyReplay))
        ->setText(QStringLiteral("手順をコピー"));
    // The watch's keys take the arrows and Space from the board cursor, so they are on only
    // while a solution is shown; Escape, which ends it, is the window's cancel key.
    watchKeys_ = {
        add("actionWatchForward", {QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_N)},
            [](GameController& game) { game.WatchStep(true); }),
        add("actionWatchBack", {QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_P)},
            [](GameController& game) { game.WatchStep(false); }),
        add("actionWatchPlayOn", {QKeySequence(Qt::Key_Space)},
            std::mem_fn(&GameController::WatchPlayOn)),
    };
    for (QAction* key : watchKeys_) key->setEnabled(false);
}

void Mform::CopyText(std::string_view text) {
    QGuiApplication::clipboard()->setText(FromUtf8(text));
}

void Mform::ShowWatching(bool watching) {
    for (QAction* key : watchKeys_) key->setEnabled(watching);
}

bool Mform::OpenGame() {
    if (controller_.Practising()) BuildPracticeKeys();
    opened_ = controller_.OpenGame();
    // Ended while the first-start notice was open: nothing was played, nothing is written.
    if (ending_) opened_ = false;
    if (opened_) {
        // The toolkit ends the process with exit() when the display's connection breaks; the
        // window never closes then, and the best score would be lost.
        SetLastWords([this] { controller_.KeepRecord(); });
        lastWordsArmed_ = true;
    }
    return opened_;
}

void Mform::closeEvent(QCloseEvent* event) {
    if (opened_) {
        effectTimer_->stop();
        controller_.CloseGame();
        opened_ = false;
    }
    if (lastWordsArmed_) {
        SetLastWords(nullptr);
        lastWordsArmed_ = false;
    }
    event->accept();
}

void Mform::EndOnSignal() {
    ending_ = true;
    // A modal box runs an event loop of its own; closing it lets the code that opened it
    // finish before the window closes.
    // Closing the last window ends the event loop, as when the user closes it.
    if (QWidget* box = QApplication::activeModalWidget(); box && box != this) box->close();
    close();
}

QAction* Mform::ActionOf(MenuItem item) const {
    switch (item) {
        case MenuItem::Start:
            return start_;
        case MenuItem::Continue:
            return continue_;
        case MenuItem::End:
            return end_;
        case MenuItem::GiveUp:
            return giveUp_;
        case MenuItem::Editor:
            return editor_;
    }
    return nullptr;
}

void Mform::RefreshBoard() { board_->repaint(); }

void Mform::SetEffectInterval(int milliseconds) { effectTimer_->setInterval(milliseconds); }

void Mform::EnableEffectTimer() {
    if (!effectTimer_->isActive()) effectTimer_->start();
}

void Mform::DisableEffectTimer() { effectTimer_->stop(); }

void Mform::SetCaption(std::string_view caption) { setWindowTitle(FromUtf8(caption)); }

void Mform::SetHelpText(std::string_view text) { ShowHelpText(text); }

void Mform::ShowHelpText(std::string_view text) {
    helpText_->setPlainText(DisplayLines(text));
    FitHelpLines();
}

void Mform::FitHelpLines() {
    QTextDocument* document = helpText_->document();
    // Every text starts from the panel's own layout: the document's margin on all four sides
    // and the face's own line spacing, which is what the panel always showed.
    LayOutHelp(kHelpMargin, 0, false);
    const QRect box = helpText_->contentsRect();
    if (document->size().height() <= box.height()) return;
    // Too many lines for the box: they keep their breaks and the first one its place, and move
    // closer together, just enough that the last one, its descenders included, shows whole.
    // Where that would crowd them, the text takes the box's whole width, and its lines come
    // closer only as far as they must there.
    for (const int margin : {kHelpMargin, 0}) {
        if (margin != kHelpMargin) LayOutHelp(margin, 0, true);
        int lines = 0;
        qreal natural = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                natural = std::max(natural, layout->lineAt(i).height());
            lines += layout->lineCount();
        }
        if (lines < 2) return;
        // Closer by whole pixels: every line keeps its place on the pixel grid.
        const qreal room = (box.height() - kHelpMargin - natural) / (lines - 1);
        const int closer = static_cast<int>(std::ceil(natural - room));
        if (margin == kHelpMargin && closer > kHelpMostCloser) continue;
        LayOutHelp(margin, std::max(closer, 0), true);
        return;
    }
}

void Mform::LayOutHelp(int margin, int closer, bool toLowerEdge) {
    QTextDocument* document = helpText_->document();
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setMargin(margin);
    // The first line stays below the frame's edge, where it always was.
    frame.setTopMargin(kHelpMargin);
    if (toLowerEdge) frame.setBottomMargin(0);
    document->rootFrame()->setFrameFormat(frame);
    QTextBlockFormat spacing;
    if (closer > 0) spacing.setLineHeight(-closer, QTextBlockFormat::LineDistanceHeight);
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    all.setBlockFormat(spacing);
    // The box's own size, also before it was first shown and had its resize event. Setting even
    // the same width lays the whole text out again.
    const int width = helpText_->contentsRect().width();
    if (document->textWidth() != width) document->setTextWidth(width);
    // Laid out now, so that its lines can be counted.
    document->documentLayout()->documentSize();
}

void Mform::SetMenuEnabled(MenuItem item, bool enabled) {
    if (QAction* action = ActionOf(item)) action->setEnabled(enabled);
    if (item == MenuItem::Start && enabled) emit startOffered();
}

void Mform::ShowWaitingForStages(bool waiting) {
    waiting_ = waiting;
    if (waiting) {
        solverTask_->ShowBusy(waitingDetail_);
    } else {
        solverTask_->HideBusy();
    }
}

void Mform::SetWaitingDetail(const QString& detail) {
    waitingDetail_ = detail;
    if (waiting_) solverTask_->ShowBusy(detail);
}

void Mform::SetCounterTexts(std::string_view movesUsed, std::string_view moveLimit) {
    movesUsed_->setText(FromUtf8(movesUsed));
    moveLimit_->setText(FromUtf8(moveLimit));
}

void Mform::ShowBoardCursor(std::optional<GridCell> cell) {
    if (!cell) {
        board_->SetCursorArea(std::nullopt);
        return;
    }
    board_->SetCursorArea(QRect((cell->column - kBoardFirst) * kTileSize,
                                (cell->row - kBoardFirst) * kTileSize, kTileSize, kTileSize));
}

void Mform::SetBoardValue(std::string_view text) { SetAccessibleValue(board_, FromUtf8(text)); }

void Mform::SetCounterValue(std::string_view text) {
    const QString value = FromUtf8(text);
    SetAccessibleValue(movesUsed_, value);
    SetAccessibleValue(moveLimit_, value);
}

void Mform::ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) {
    if (ending_) {
        // Nobody is there to press OK while the session ends; the words still go somewhere.
        // Japanese sentences run on without a space; the line breaks were only for the box.
        std::string line;
        for (const char c : text) {
            if (c != '\r' && c != '\n') line += c;
        }
        std::fprintf(stderr, "tessary: %s\n", line.c_str());
        return;
    }
    ShowMessageBox(this, icon, title, text);
}

void Mform::PrintOnBoard(Surface& board, int x, int y, std::string_view line) {
    QString text = FromUtf8(line);
    // The line break only moves the text position on; it is not drawn.
    while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    board_->PrintLine(board, x, y, text);
}

bool Mform::AcquireSingleInstance() {
    instance_ = std::make_unique<SingleInstance>(QStringLiteral("tessary"), lockDirectory_);
    return instance_->acquire();
}

std::optional<std::string> Mform::ReadRecordFile(const std::string& name) {
    return ReadRecordBytes(QString::fromStdString(name));
}

WriteResult Mform::WriteRecordFile(const std::string& name, std::string_view bytes) {
    return WriteRecordBytes(QString::fromStdString(name), bytes);
}

std::string Mform::ProgramDirectory() { return RunningProgramDirectory(); }

std::string Mform::ProgramSearchPath() { return ProgramSearchPathOfEnvironment(); }

bool Mform::IsExecutableFile(const std::string& path) { return tessary::IsExecutableFile(path); }

bool Mform::StartDetached(const std::string& path) {
    // The editor writes its files into the folder the player started the game from.
    return StartProgramDetached(path, {});
}

void Mform::CloseWindow() { close(); }

void Mform::RunSolverAside(std::string_view what, LongWork work, LongWorkDone done) {
    const bool started =
        hintTask_->Start([work = std::move(work)](const std::atomic<bool>& cancel,
                                                  const SolverTask::Post&) { work(cancel); },
                         [this, done](bool completed) {
                             done(completed);
                             // A hint chooses a piece: its marks show at once.
                             board_->update();
                         });
    if (!started) {
        done(false);
        return;
    }
    hintTask_->ShowBusy(FromUtf8(what));
}

void Mform::ShowStageList(std::span<const StageListEntry> entries,
                          std::function<void(int stage)> play) {
    StageListDialog dialog(entries, BuiltInPictures().TileAtlas, this);
    if (dialog.exec() != QDialog::Accepted || ending_) return;
    if (const int stage = dialog.chosenStage(); stage > 0) play(stage);
}

QByteArray Mform::ClearedStagesPath() {
    const QByteArray data = DataHome();
    if (data.isEmpty()) return {};
    return data + "/tessary/" +
           QByteArray(kClearedStagesFileName.data(),
                      static_cast<qsizetype>(kClearedStagesFileName.size()));
}

std::optional<std::string> Mform::ReadClearedStages() {
    return ReadSmallFileBytes(ClearedStagesPath(), kClearedStagesMaxBytes);
}

bool Mform::WriteClearedStages(std::string_view bytes) {
    const QByteArray path = ClearedStagesPath();
    // Merged with the file's own marks: a practice run beside this one may have cleared others.
    const WriteResult written = path.isEmpty() ? WriteResult{WriteFailure::CannotCreate, false}
                                               : MergeClearedStagesFile(path, bytes);
    // Only a mark in the stage list is lost; the run goes on without a box in its way.
    if (!written.ok())
        std::fprintf(stderr, "tessary: クリアしたステージを %s に記録できませんでした。\n",
                     path.constData());
    return written.ok();
}

}  // namespace tessary
