// The run flow, the four effect states, the help panel and the game's start and close.
#include "game_controller.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <variant>

#include "board_geometry.h"
#include "cell_codes.h"
#include "cleared_stages.h"
#include "contract.h"
#include "custom_run.h"
#include "editor_lookup.h"
#include "help_texts.h"
#include "move_history.h"
#include "move_patterns.h"
#include "play_rules.h"
#include "program_lookup.h"
#include "record_file.h"
#include "stage_catalogue.h"
#include "tiles.h"

namespace tessary {
namespace {

constexpr std::string_view kProductCaption = "Tessary";
constexpr std::string_view kContinuedCaption = "Tessary  - continued -";
constexpr std::string_view kNoticeTitle = "Tessary　βバージョン";
constexpr std::string_view kNoticeText =
    "このソフトはβ版です。\r\nこのパズルのステージを募集しています。\r\n"
    "詳しくはReadMeをお読みください。";
constexpr std::string_view kStartUpLine =
    "β版ではメニューバーのサブよりエディタを起動することが可能です。\n";
constexpr std::string_view kLastStageText =
    "β版のステージはここまでです。\r\nぜひあなたの作ったステージを投稿してください！";
constexpr std::string_view kLastCustomStageText =
    "選んだステージはここまでです。\r\nできあがったステージは、ぜひ投稿してください！";

constexpr int kRecordFlagRange = 5000;
// Where the effect pictures' mask half lies on the board: centred.
constexpr int kEffectLeft = 50;
constexpr int kEffectTop = 100;

// The board's pixel (0, 0) is the top-left corner of the visible board's first cell; a pointer
// held beyond the board still falls on the grid's border, up to its edge.
std::optional<GridCell> GridCellAt(double x, double y) {
    return CellAtPixel(x, y, kBoardFirst, kGridSize, kGridSize);
}

}  // namespace

std::string RecordNotWrittenText(const std::string& name, int hiScore, WriteResult result,
                                 bool bestScoreInEarlierFile) {
    std::string_view cause;
    std::string_view advice;
    switch (result.failure) {
        case WriteFailure::IsDirectory:
            cause = "同じ名前のフォルダがあります。";
            advice = "そのフォルダの名前を変えてください。";
            break;
        case WriteFailure::SpecialFile:
            cause = "同じ名前の特殊なファイル（装置やパイプ）があります。";
            advice = "そのファイルを取り除いてください。";
            break;
        case WriteFailure::UnsafeLink:
            cause = "この名前は、ほかの人のリンクか、行き先のないリンクです。";
            advice = "そのリンクを取り除いてください。";
            break;
        case WriteFailure::WriteProtected:
            cause = "ファイルが書き込み禁止になっています。";
            advice = "ファイルの書き込み禁止を外してください。";
            break;
        case WriteFailure::CannotCreate:
            cause = "このフォルダに書き込む権限がありません。";
            advice = "書き込めるフォルダからゲームを起動してください。";
            break;
        case WriteFailure::DiskFull:
            cause = "ディスクに空きがありません。";
            advice = "ディスクに空きを作ってください。";
            break;
        case WriteFailure::None:
        case WriteFailure::NameRefused:
        case WriteFailure::NameTooLong:
        case WriteFailure::WriteFailed:
            cause = "書き込みの途中で失敗しました。";
            advice = "ディスクの状態を確かめてください。";
            break;
    }
    // One phrase a line: a message box that wraps a long line breaks it inside a word.
    std::string text = "記録ファイル「" + name + "」に\r\n書き込めませんでした。\r\n";
    text += cause;
    text += "\r\nハイスコア" + SignedNumberText(hiScore);
    if (!result.earlierFileKept) {
        text += " 点は保存されていません。\r\n";
    } else if (bestScoreInEarlierFile) {
        text += " 点は前回までの記録に残っています。\r\n";
    } else {
        text += " 点は保存されていません。\r\n前回までの記録はそのまま残っています。\r\n";
    }
    text += advice;
    return text;
}

std::string StageCaption(int stageNo, int score) {
    return "Tessary  - stage" + SignedNumberText(stageNo) + " /" + SignedNumberText(score) +
           " point -";
}

std::string CounterValueText(int movesUsed, int moveLimit) {
    return std::to_string(movesUsed) + " 手目 / 制限 " + std::to_string(moveLimit) + " 手";
}

GameController::GameController(GameView& view, const BoardPictures& pictures)
    : GameController(view, [pictures] { return pictures; }) {}

GameController::GameController(GameView& view, std::function<BoardPictures()> loadPictures)
    : view_(view),
      loadPictures_(std::move(loadPictures)),
      stages_(std::make_unique<CatalogueStages>()),
      board_(kBoardPixels, kBoardPixels, kWhite) {
    // Enough for the longest panel text, so pointing at squares does not allocate.
    helpText_.reserve(512);
    helpText_ = kInitialHelpText;
}

const BoardPictures& GameController::Pictures() {
    if (!pictures_) pictures_.emplace(loadPictures_());
    return *pictures_;
}

void GameController::UseStages(std::unique_ptr<StageSource> stages) { stages_ = std::move(stages); }

std::string GameController::NamedCaption(std::string caption, std::int16_t stage) const {
    const std::string_view name = stages_->StageName(stage);
    if (!name.empty()) {
        caption += ' ';
        caption += name;
    }
    return caption;
}

bool GameController::OpenGame() {
    BuildStageTable();
    BuildMovePatterns();
    state_.InputMode = kInputLocked;
    state_.EffectState = kEffectIdle;
    const bool keepsRecord = stages_->KeepsRecord();
    if (keepsRecord && !view_.AcquireSingleInstance()) return false;

    view_.SetCaption(kProductCaption);
    startWaits_ = StageCount() == 0 && stages_->MoreToCome();
    view_.SetMenuEnabled(MenuItem::Start, !startWaits_);
    view_.SetMenuEnabled(MenuItem::Continue, false);
    view_.SetMenuEnabled(MenuItem::End, true);
    view_.SetMenuEnabled(MenuItem::GiveUp, false);
    view_.SetMenuEnabled(MenuItem::Editor, true);
    view_.DisableEffectTimer();
    view_.SetEffectInterval(kPlayIntervalMs);
    view_.SetHelpText(helpText_);
    view_.SetCounterTexts("", "");

    state_.AppDir.clear();
    if (keepsRecord) {
        const std::optional<std::string> bytes =
            view_.ReadRecordFile(state_.AppDir + std::string(kRecordFileName));
        // Whatever cannot be read counts as a first start; the game starts in every case.
        const RecordValues record = bytes ? ParseRecordFile(*bytes) : RecordValues{};
        state_.RecordFlag = record.RecordFlag;
        state_.HiScore = record.HiScore;
        if (bytes) recordedHiScore_ = record.HiScore;
    }
    // The first-start notice belongs to the record: a custom run has neither.
    if (keepsRecord && state_.RecordFlag == 0) {
        view_.ShowMessage(MessageIcon::Information, kNoticeTitle, kNoticeText);
    }
    view_.PrintOnBoard(board_, 0, 0, kStartUpLine);
    RefreshBoard();
    SyncCursor();
    if (startWaits_) view_.ShowWaitingForStages(true);
    return true;
}

std::int16_t GameController::BestToKeep() const {
    const std::uint8_t effect = state_.EffectState;
    const bool failed = effect == kEffectFailureMosaic || effect == kEffectFinale;
    // The box after the last stage is shown with StageNo one past it, still in the pause.
    const bool lastCleared =
        (effect == kEffectClearWipe || effect == kEffectAdvance) && state_.StageNo >= StageCount();
    if ((failed || lastCleared) && state_.Score > state_.HiScore) return state_.Score;
    return state_.HiScore;
}

void GameController::StagesAdded() {
    if (startWaits_ && (StageCount() > 0 || !stages_->MoreToCome())) {
        startWaits_ = false;
        view_.ShowWaitingForStages(false);
        // With nothing to play the window ends the run; Start would only show an empty board.
        if (StageCount() > 0) view_.SetMenuEnabled(MenuItem::Start, true);
    }
    if (!waitingForStage_) return;
    if (state_.StageNo <= StageCount() || !stages_->MoreToCome()) {
        waitingForStage_ = false;
        view_.ShowWaitingForStages(false);
        view_.SetMenuEnabled(MenuItem::GiveUp, true);
        // Now that the stage is there, the caption can name it.
        view_.SetCaption(NamedCaption(StageCaption(state_.StageNo, state_.Score), state_.StageNo));
        EnterNextStage();
        SyncCursor();
    }
}

std::int16_t GameController::BestToWrite() {
    const std::int16_t best = BestToKeep();
    // Read just before the write: another copy of the game that ran beside this one (where no
    // lock could be had) may have written a higher best since this one started.
    const std::optional<std::string> bytes =
        view_.ReadRecordFile(state_.AppDir + std::string(kRecordFileName));
    return bytes ? std::max(best, ParseRecordFile(*bytes).HiScore) : best;
}

WriteResult GameController::WriteRecord(std::int16_t best) {
    const double r = std::generate_canonical<double, 32>(random_);
    // The floor of r * 5000 + 1; held to 5000 in case rounding ever lets r reach 1.
    int n = static_cast<int>(std::floor(r * kRecordFlagRange + 1));
    if (n > kRecordFlagRange) n = kRecordFlagRange;
    if (n < 1) n = 1;
    const WriteResult written =
        view_.WriteRecordFile(state_.AppDir + std::string(kRecordFileName),
                              FormatRecordFile(static_cast<std::int16_t>(n), best));
    if (written.ok()) recordedHiScore_ = best;
    return written;
}

void GameController::CloseGame() {
    if (!stages_->KeepsRecord()) return;
    const std::int16_t best = BestToWrite();
    const WriteResult written = WriteRecord(best);
    if (!written.ok()) {
        view_.ShowMessage(MessageIcon::Warning, kProductCaption,
                          RecordNotWrittenText(state_.AppDir + std::string(kRecordFileName), best,
                                               written, recordedHiScore_ == best));
    }
}

void GameController::KeepRecord() {
    if (stages_->KeepsRecord()) WriteRecord(BestToWrite());
}

void GameController::StartRun() {
    state_.StageNo = 1;
    BeginRun(StageCaption(1, 0));
}

void GameController::ContinueRun() {
    view_.SetMenuEnabled(MenuItem::Continue, false);
    BeginRun(kContinuedCaption);
}

void GameController::BeginRun(std::string_view caption) {
    state_.MovesUsed = 0;
    state_.Score = 0;
    state_.InputMode = kInputChoosePiece;
    view_.SetCaption(NamedCaption(std::string(caption), state_.StageNo));
    LayOutStage();
    view_.SetMenuEnabled(MenuItem::Start, false);
    view_.SetMenuEnabled(MenuItem::GiveUp, true);
    SyncCursor();
    ShowStageReplay();
}

void GameController::LayOutStage() {
    // Where the keyboard left the last stage may be a hole on this one: it starts hidden and
    // centred, as at the first key.
    cursor_ = BoardCursor(kBoardFirst, kBoardLast);
    stages_->SetUp(state_, *this, state_.StageNo);
    // A stage ends at its move limit, so the history never needs more room than that.
    history_.Reset(static_cast<std::size_t>(std::max<std::int16_t>(state_.MoveLimit, 0)));
    stageCleared_ = false;
    if (Practising()) {
        // Said at once, so that the player need not find a floor square to learn of the stage
        // and the keys; the built-in run keeps whatever the panel showed.
        stageStartText_.assign(state_.StageHint);
        stageStartText_ += "\r\n";
        stageStartText_ += kPracticeKeysHint;
        SetHelpText(stageStartText_);
        if (state_.StageNo == 1) {
            firstStageHint_.assign(state_.StageHint);
            firstStageHint_ += kPracticeKeysHint;
            state_.StageHint = firstStageHint_;
        }
    }
    PositionChanged();
}

void GameController::PositionChanged() {
    ++position_;
    // A hint speaks of the position it was found for: left on show, it would offer a move that
    // Enter no longer makes, with a piece the board may no longer have.
    if (hintShown_) SetHelpText(stageStartText_);
}

void GameController::Press(int button, std::int16_t column, std::int16_t row) {
    const std::uint8_t effectBefore = state_.EffectState;
    const std::int16_t scoreBefore = state_.Score;
    history_.Press(state_, *this, button, column, row);
    NotePlay(effectBefore, scoreBefore);
}

void GameController::NotePlay(std::uint8_t effectBefore, std::int16_t scoreBefore) {
    PositionChanged();
    if (effectBefore == kEffectClearWipe || state_.EffectState != kEffectClearWipe) return;
    stageCleared_ = true;
    if (const CustomStage* cleared = stages_->CustomStageAt(state_.StageNo)) {
        lastClear_ = Replay{cleared->board, {}};
        for (const PlayedMove& played : history_.played()) lastClear_->moves.push_back(played.move);
    }
    // A stage whose solution was shown counts as given up: no points, and no mark of a clear.
    if (!watchedStages_.empty() && watchedStages_.count(WatchedStageKey()) > 0) {
        state_.Score = scoreBefore;
        return;
    }
    const CustomStage* stage = stages_->CustomStageAt(state_.StageNo);
    if (!stage || !stage->bonus) return;
    // Kept the moment it is cleared: a player who closes the game during the effect has still
    // cleared it.
    std::set<std::string>& cleared = ClearedStages();
    if (!cleared.insert(ClearedStageKey(stage->name, stage->board)).second) return;
    // Another run (a second window, another tab of the page) may have marked stages since they
    // were read: what is kept now is added first, so that this write drops none of its marks.
    if (const std::optional<std::string> kept = view_.ReadClearedStages()) {
        const std::set<std::string> theirs = ParseClearedStages(*kept);
        cleared.insert(theirs.begin(), theirs.end());
    }
    view_.WriteClearedStages(FormatClearedStages(cleared));
}

bool GameController::InPlay() const {
    // As for the play rules, the input mode alone: a stage set up after an advance keeps the
    // advance's EffectState until the next effect starts.
    return state_.InputMode != kInputLocked && state_.StageNo >= 1 &&
           state_.StageNo <= StageCount();
}

std::set<std::string>& GameController::ClearedStages() const {
    // Read when first asked for: a custom run's stages arrive as their files are checked, so
    // whether any of them is a bonus stage is not known when the window opens.
    if (!clearedStages_) {
        // A damaged or foreign file is read as nothing cleared, and the next clear writes it
        // anew.
        const std::optional<std::string> bytes = view_.ReadClearedStages();
        clearedStages_ = bytes ? ParseClearedStages(*bytes) : std::set<std::string>{};
    }
    return *clearedStages_;
}

bool GameController::StageWasCleared(const CustomStage& stage) const {
    return stage.bonus && HoldsClear(ClearedStages(), stage.name, stage.board);
}

void GameController::UndoMove() {
    if (!Practising() || Watching()) return;
    if (history_.Undo(state_, *this)) PositionChanged();
    SyncCursor();
}

void GameController::RedoMove() {
    if (!Practising() || Watching()) return;
    const std::uint8_t effectBefore = state_.EffectState;
    const std::int16_t scoreBefore = state_.Score;
    if (history_.Redo(state_, *this)) NotePlay(effectBefore, scoreBefore);
    SyncCursor();
}

void GameController::StopEffects() {
    view_.DisableEffectTimer();
    view_.SetEffectInterval(kPlayIntervalMs);
    state_.EffectState = kEffectIdle;
    state_.EffectX = 0;
    state_.EffectY = 0;
}

void GameController::RestartStage() {
    // Before the first run there is no stage, and a cleared one has its points in the score
    // already; otherwise the stage is in play, or in a failure's effects, or the run it ended.
    if (!Practising() || Watching() || stageCleared_ || state_.StageNo < 1 ||
        state_.StageNo > StageCount())
        return;
    StopEffects();
    state_.MovesUsed = 0;
    state_.InputMode = kInputChoosePiece;
    LayOutStage();
    view_.SetMenuEnabled(MenuItem::Start, false);
    view_.SetMenuEnabled(MenuItem::GiveUp, true);
    SyncCursor();
}

void GameController::AskHint() {
    if (!Practising() || hintRunning_ || Watching() || !InPlay()) return;
    // The work gets copies: the window goes on painting from the real state while it runs.
    auto state = std::make_shared<const GameState>(state_);
    auto played = std::make_shared<const std::vector<PlayedMove>>(history_.played().begin(),
                                                                  history_.played().end());
    auto answer = std::make_shared<HintAnswer>();
    const std::uint64_t position = position_;
    hintRunning_ = true;
    view_.RunSolverAside(
        "ヒントを探しています…",
        [state, played, answer](const std::atomic<bool>& cancel) {
            SolveOptions options;
            options.cancel = &cancel;
            *answer = FindHint(*state, *played, options);
        },
        [this, answer, position](bool completed) {
            hintRunning_ = false;
            if (!completed || position != position_ || !InPlay()) return;
            ShowHint(*answer);
        });
}

void GameController::ShowHint(const HintAnswer& answer) {
    if (answer.kind == HintAnswer::Kind::Move) {
        const auto column = [](std::int16_t boardColumn) {
            return static_cast<std::int16_t>(kBoardFirst + boardColumn);
        };
        const std::int16_t fromColumn = column(answer.move.fromColumn);
        const std::int16_t fromRow = column(answer.move.fromRow);
        // The answer is for this very position, so its piece stands there; should it not, the
        // words would name a piece the board has not, and saying nothing is better.
        if (state_.PlayGrid.at(fromColumn, fromRow) != answer.move.piece) return;
        // Another piece chosen is let go, as a right press lets it go; the hint's own stays.
        if (state_.InputMode == kInputPieceChosen &&
            (state_.SelCol != fromColumn || state_.SelRow != fromRow))
            Press(kRightButton, state_.SelCol, state_.SelRow);
        if (state_.InputMode == kInputChoosePiece) Press(kLeftButton, fromColumn, fromRow);
        cursor_.ShowAt({column(answer.move.toColumn), column(answer.move.toRow)});
    }
    SetHelpText(HintText(answer));
    hintShown_ = true;
    SyncCursor();
}

void GameController::WatchSolution() {
    if (!Practising() || hintRunning_ || Watching() || !InPlay()) return;
    // The stage as it starts, set up on a copy: the player's own position stays on the board
    // while the solver works.
    auto start = std::make_shared<GameState>(state_);
    GameWindowPort nowhere;
    stages_->SetUp(*start, nowhere, state_.StageNo);
    start->MovesUsed = 0;
    start->InputMode = kInputChoosePiece;
    auto solved = std::make_shared<SolveResult>();
    const std::uint64_t position = position_;
    hintRunning_ = true;
    view_.RunSolverAside(
        "解き方を探しています…",
        [start, solved](const std::atomic<bool>& cancel) {
            SolveOptions options;
            options.cancel = &cancel;
            options.moveLimit = start->MoveLimit;
            *solved = SolveBoard(BoardOfPlayGrid(start->PlayGrid), start->TargetsLeft, options);
        },
        [this, start, solved, position](bool completed) {
            hintRunning_ = false;
            if (!completed || position != position_ || !InPlay()) return;
            if (solved->outcome != SolveOutcome::Solved) {
                SetHelpText(SolutionNotFoundText());
                return;
            }
            std::vector<BoardMove> moves;
            for (const SolverMove& move : solved->solution) moves.push_back(MoveOf(move));
            BeginWatch(*start, std::move(moves));
        });
}

void GameController::BeginWatch(const GameState& start, std::vector<BoardMove> moves) {
    // A chosen piece is let go first, as a right press lets it go, so that the position kept
    // has no marks on the board that drawing it again would lose.
    if (state_.InputMode == kInputPieceChosen) Press(kRightButton, state_.SelCol, state_.SelRow);
    watch_ =
        std::make_unique<Watch>(Watch{MoveReplay(std::move(moves)), state_, history_, cursor_});
    watchedStages_.insert(WatchedStageKey());
    state_ = start;
    ++position_;
    cursor_.Hide();
    view_.SetMenuEnabled(MenuItem::GiveUp, false);
    view_.ShowWatching(true);
    DrawBoard();
    ShowWatchStep();
    SyncCursor();
}

void GameController::ShowWatchStep() {
    const std::span<const PlayedMove> played = watch_->replay.played();
    SetHelpText(SolutionStepText(played.size(), watch_->replay.size(),
                                 played.empty() ? nullptr : &played.back(),
                                 state_.TargetsLeft < 1));
}

void GameController::ShowStageReplay() {
    if (!Practising() || Watching() || !InPlay()) return;
    const CustomStage* stage = stages_->CustomStageAt(state_.StageNo);
    if (!stage || stage->replay.empty() || watchedStages_.count(WatchedStageKey()) > 0) return;
    BeginWatch(state_, stage->replay);
    WatchPlayOn();
}

void GameController::CopyReplay() {
    if (!Practising() || Watching()) return;
    if (!lastClear_) {
        SetHelpText(
            "コピーできる手順はまだありません。ステージをクリアすると、その手順をコピーできます。");
        return;
    }
    const std::optional<std::string> code = EncodeReplayCode(lastClear_->board, lastClear_->moves);
    if (!code) return;
    view_.CopyText(*code);
    SetHelpText("クリアした手順 (" + std::to_string(lastClear_->moves.size()) +
                " 手) のコードをコピーしました。");
}

void GameController::WatchStep(bool forward) {
    if (!watch_) return;
    MoveReplay& replay = watch_->replay;
    const bool moved =
        forward ? replay.Forward(state_, watchPort_) : replay.Back(state_, watchPort_);
    if (!forward || !moved || replay.step() == replay.size()) StopPlayingOn();
    ShowWatchStep();
    SyncCursor();
}

void GameController::WatchPlayOn() {
    if (!watch_) return;
    if (watch_->playingOn) {
        StopPlayingOn();
        return;
    }
    // From the end, the solution is shown again from its start.
    if (watch_->replay.step() == watch_->replay.size()) {
        while (watch_->replay.Back(state_, watchPort_)) {
        }
        ShowWatchStep();
        SyncCursor();
    }
    watch_->playingOn = true;
    view_.SetEffectInterval(kWatchStepMs);
    view_.EnableEffectTimer();
}

void GameController::StopPlayingOn() {
    if (!watch_ || !watch_->playingOn) return;
    watch_->playingOn = false;
    view_.DisableEffectTimer();
    view_.SetEffectInterval(kPlayIntervalMs);
}

void GameController::EndWatch() {
    if (!watch_) return;
    StopPlayingOn();
    state_ = watch_->before;
    history_ = watch_->history;
    cursor_ = watch_->cursor;
    watch_.reset();
    view_.ShowWatching(false);
    view_.SetMenuEnabled(MenuItem::GiveUp, true);
    DrawBoard();
    SetHelpText(stageStartText_);
    PositionChanged();
    SyncCursor();
}

std::string GameController::WatchedStageKey() const {
    if (const CustomStage* stage = stages_->CustomStageAt(state_.StageNo))
        return ClearedStageKey(stage->name, stage->board);
    return std::to_string(state_.StageNo);
}

std::vector<StageListEntry> GameController::StageList() const {
    std::vector<StageListEntry> entries;
    if (!Practising()) return entries;
    for (std::int16_t stage = 1; stage <= StageCount(); ++stage) {
        const CustomStage* custom = stages_->CustomStageAt(stage);
        if (!custom) continue;
        StageListEntry entry;
        entry.stage = stage;
        entry.name = custom->name;
        entry.leastMoves = custom->leastMoves;
        entry.board = custom->board;
        entry.cleared = StageWasCleared(*custom);
        entry.heading = StageListHeading(*custom);
        entry.current = stage == state_.StageNo && state_.InputMode != kInputLocked;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void GameController::OpenStageList() {
    if (!Practising() || hintRunning_ || Watching()) return;
    const std::vector<StageListEntry> entries = StageList();
    if (entries.empty()) return;
    view_.ShowStageList(entries, [this](int stage) { PlayStage(stage); });
}

void GameController::PlayStage(int stage) {
    if (!Practising() || hintRunning_ || Watching() || stage < 1 || stage > StageCount()) return;
    // Whatever effect was running belongs to the stage left behind, and so does a wait for the
    // stage after it.
    StopEffects();
    if (waitingForStage_) {
        waitingForStage_ = false;
        view_.ShowWaitingForStages(false);
    }
    state_.StageNo = static_cast<std::int16_t>(stage);
    BeginRun(StageCaption(stage, 0));
}

bool GameController::TakesPastedStage() const {
    if (!dynamic_cast<const CustomStages*>(stages_.get()) || Watching()) return false;
    // Locked with an effect on the board (wipe, mosaic, the pause, the finale): not now. The
    // effect state outlives the advance's pause, so only a locked board tells it still plays.
    return state_.InputMode != kInputLocked || waitingForStage_ ||
           state_.EffectState == kEffectIdle;
}

void GameController::PasteStageCode(std::string_view text) {
    if (!TakesPastedStage()) return;
    const int slack = dynamic_cast<const CustomStages&>(*stages_).slack();
    // The solver proves the pasted stage off the window's thread, like every check it waits for.
    auto stage = std::make_shared<std::variant<CustomStage, std::string>>();
    view_.RunSolverAside(
        "貼り付けたコードのステージ",
        [stage, code = std::string(text), slack](const std::atomic<bool>& cancel) {
            SolveOptions options;
            options.cancel = &cancel;
            *stage = CustomStageOfCode(code, slack, options);
        },
        [this, stage](bool completed) {
            if (completed) TakePastedStage(std::move(*stage));
        });
}

void GameController::TakePastedStage(std::variant<CustomStage, std::string> stage) {
    // The board may have moved on while the check ran: the same rule decides again.
    if (!TakesPastedStage()) return;
    auto* custom = dynamic_cast<CustomStages*>(stages_.get());
    const bool playing = state_.InputMode != kInputLocked;
    if (const auto* why = std::get_if<std::string>(&stage)) {
        view_.ShowMessage(MessageIcon::Warning, kProductCaption,
                          "貼り付けたコードのステージは遊べません。\r\n" + *why);
        return;
    }
    // The run stands at the advance to a stage still being checked: the pasted one is that stage.
    if (waitingForStage_) {
        custom->Insert(state_.StageNo, std::move(std::get<CustomStage>(stage)));
        StagesAdded();
        return;
    }
    if (playing) {
        custom->Insert(static_cast<std::int16_t>(state_.StageNo + 1),
                       std::move(std::get<CustomStage>(stage)));
        ++state_.StageNo;
        state_.MovesUsed = 0;
        state_.InputMode = kInputChoosePiece;
        view_.SetCaption(NamedCaption(StageCaption(state_.StageNo, state_.Score), state_.StageNo));
        LayOutStage();
        SyncCursor();
        ShowStageReplay();
    } else {
        if (state_.StageNo < 1) state_.StageNo = 1;
        custom->Insert(state_.StageNo, std::move(std::get<CustomStage>(stage)));
        // No file checked yet: the wait for a first stage is over.
        if (startWaits_) StagesAdded();
        view_.SetMenuEnabled(MenuItem::Continue, false);
        BeginRun(StageCaption(state_.StageNo, 0));
    }
}

void GameController::GiveUp() {
    // The item is off while a solution is shown; a menu that missed it changes nothing.
    if (Watching()) return;
    StartFailure(state_, *this);
    PositionChanged();
    SyncCursor();
}

void GameController::EndGame() {
    // Closing the window runs CloseGame, so End writes the record file exactly as closing does.
    view_.CloseWindow();
}

void GameController::LaunchEditor() {
    constexpr bool windows = kWindowsPrograms;
    const std::string programDirectory = view_.ProgramDirectory();
    std::string foundButNotStarted;
    for (const std::string& candidate :
         EditorCandidates(programDirectory, view_.ProgramSearchPath(), windows)) {
        if (!view_.IsExecutableFile(candidate)) continue;
        if (view_.StartDetached(candidate)) return;
        if (foundButNotStarted.empty()) foundButNotStarted = candidate;
    }
    const std::string name = EditorProgramName(windows);
    if (!foundButNotStarted.empty()) {
        view_.ShowMessage(MessageIcon::Warning, kProductCaption,
                          ProgramFoundButNotStartedMessage("エディタ", foundButNotStarted,
                                                           "もう一度選んでください"));
        return;
    }
    view_.ShowMessage(MessageIcon::Warning, kProductCaption,
                      ProgramNotStartedMessage("エディタ", name, "ゲーム", programDirectory,
                                               "もう一度選んでください"));
}

void GameController::EffectTick() {
    if (watch_) {
        // Only a solution played on by itself runs the timer while it is shown.
        if (watch_->playingOn) WatchStep(true);
        return;
    }
    switch (state_.EffectState) {
        case kEffectClearWipe:
            TickClearWipe();
            break;
        case kEffectFailureMosaic:
            TickFailureMosaic();
            break;
        case kEffectAdvance:
            TickAdvance();
            break;
        case kEffectFinale:
            TickFinale();
            break;
        default:
            return;
    }
    SyncCursor();
}

void GameController::TickClearWipe() {
    const Surface& good = Pictures().GDpic;
    // Every sixth column from EffectX on; the seventh tick's column 300 lies past the picture
    // and is clipped away by the composition.
    for (int d = 0; d <= 294; d += 6) {
        const int x = d + state_.EffectX;
        ComposeMasked(board_, kEffectLeft + x, kEffectTop, good, x, 0, 1, kEffectHalfHeight);
    }
    ++state_.EffectX;
    if (state_.EffectX > 6) {
        state_.EffectState = kEffectAdvance;
        view_.SetEffectInterval(kAdvancePauseMs);
    }
    RefreshBoard();
}

void GameController::TickFailureMosaic() {
    const BoardPictures& pictures = Pictures();
    for (int d = 0; d <= 280; d += 20) {
        for (int e = 0; e <= 180; e += 20) {
            const int x = d + state_.EffectX;
            const int y = e + state_.EffectY;
            ComposeMasked(board_, kEffectLeft + x, kEffectTop + y, pictures.BADpic, x, y, 10, 10);
        }
    }
    state_.EffectX = static_cast<std::int16_t>(state_.EffectX + 10);
    if (state_.EffectX > 10) {
        state_.EffectX = 0;
        state_.EffectY = static_cast<std::int16_t>(state_.EffectY + 10);
        if (state_.EffectY > 10) {
            state_.EffectState = kEffectFinale;
            view_.SetEffectInterval(kAdvancePauseMs);
        }
    }
    RefreshBoard();
    SetHelpText(kFailureHelpText);
}

void GameController::TickAdvance() {
    view_.DisableEffectTimer();
    view_.SetEffectInterval(kPlayIntervalMs);
    ++state_.StageNo;
    state_.InputMode = kInputChoosePiece;
    state_.MovesUsed = 0;
    view_.SetCaption(NamedCaption(StageCaption(state_.StageNo, state_.Score), state_.StageNo));
    if (state_.StageNo == StageCount() + 1 && stages_->MoreToCome()) {
        // Locked while it waits, and no give-up of a stage that is not there.
        waitingForStage_ = true;
        state_.InputMode = kInputLocked;
        view_.SetMenuEnabled(MenuItem::GiveUp, false);
        view_.ShowWaitingForStages(true);
        return;
    }
    EnterNextStage();
}

void GameController::EnterNextStage() {
    state_.InputMode = kInputChoosePiece;
    if (state_.StageNo == StageCount() + 1) {
        // Shown with the timer off, so no tick can run while the box is open.
        view_.ShowMessage(MessageIcon::Information,
                          "あなたのスコアは" + SignedNumberText(state_.Score) + " でした。",
                          stages_->KeepsRecord() ? kLastStageText : kLastCustomStageText);
        state_.InputMode = kInputLocked;
        view_.SetEffectInterval(kFailureIntervalMs);
        view_.EnableEffectTimer();
        DisableGiveUp();
        state_.StageNo = 1;
        state_.EffectState = kEffectFinale;
    } else {
        LayOutStage();
        ShowStageReplay();
    }
}

void GameController::TickFinale() {
    for (int i = 0; i <= 200; i += 2) {
        const auto grey = static_cast<std::uint8_t>(i / 2);
        board_.OutlineBox(i, i, kBoardPixels - 1 - i, kBoardPixels - 1 - i, Rgb(grey, grey, grey));
    }
    // A custom run's score is nobody's record: the best score belongs to the built-in stages.
    if (stages_->KeepsRecord() && state_.Score > state_.HiScore) {
        state_.HiScore = state_.Score;
        // Kept at once, so that a log-out or a crash before the close cannot lose it; a failure
        // here stays silent, and the close tries again and says why.
        WriteRecord(BestToWrite());
        std::string text = helpText_;
        text += "\r\nYou get Hiscore !\r\n";
        text += SignedNumberText(state_.Score);
        text += " Pts.";
        SetHelpText(text);
    }
    view_.DisableEffectTimer();
    view_.SetEffectInterval(kPlayIntervalMs);
    state_.EffectState = kEffectIdle;
    view_.SetMenuEnabled(MenuItem::Start, true);
    if (state_.StageNo > 1) view_.SetMenuEnabled(MenuItem::Continue, true);
}

void GameController::BoardPress(int button, double x, double y) {
    // The board shows a solution: it is watched, not played.
    if (Watching()) return;
    const std::optional<GridCell> cell = GridCellAt(x, y);
    if (!cell || cell->column < kBoardFirst || cell->column > kBoardLast ||
        cell->row < kBoardFirst || cell->row > kBoardLast)
        return;
    Press(button, static_cast<std::int16_t>(cell->column), static_cast<std::int16_t>(cell->row));
    SyncCursor();
}

void GameController::ExplainCell(double x, double y) {
    // The HELP box speaks of the move shown.
    if (Watching()) return;
    if (cursor_.shown()) {
        cursor_.Hide();
        SyncCursor();
    }
    if (state_.InputMode != kInputChoosePiece) return;
    // While a button is held the pointer may be far off the board; past the grid the move is
    // ignored, within it the border cells hold holes and show the hint.
    const std::optional<GridCell> cell = GridCellAt(x, y);
    if (!cell) return;
    SetHelpText(ExplanationOf(state_.PlayGrid.at(cell->column, cell->row), state_.StageHint));
}

void GameController::BoardKey(CursorKey key) {
    if (state_.InputMode == kInputLocked || Watching()) return;
    const GridCell cell = cursor_.cell();
    if (cursor_.Apply(key)) {
        Press(key == CursorKey::Press ? kLeftButton : kRightButton,
              static_cast<std::int16_t>(cell.column), static_cast<std::int16_t>(cell.row));
    } else if (state_.InputMode == kInputChoosePiece) {
        const GridCell now = cursor_.cell();
        SetHelpText(ExplanationOf(state_.PlayGrid.at(now.column, now.row), state_.StageHint));
    }
    SyncCursor();
}

void GameController::SyncCursor() {
    std::optional<GridCell> drawn;
    // A locked board belongs to the effects: their pictures show without the frame.
    if (cursor_.shown() && state_.InputMode != kInputLocked) drawn = cursor_.cell();
    if (drawn != cursorDrawn_) {
        cursorDrawn_ = drawn;
        view_.ShowBoardCursor(drawn);
    }
    std::string value = BoardValueText();
    if (value != boardValue_) {
        boardValue_ = std::move(value);
        view_.SetBoardValue(boardValue_);
    }
}

std::string GameController::BoardValueText() const {
    const GridCell cell = cursor_.cell();
    std::string text = cursor_.PlaceText();
    if (state_.InputMode == kInputPieceChosen) {
        if (cell.column == state_.SelCol && cell.row == state_.SelRow) {
            text += "、選んだブロック";
        } else if (state_.MarkGrid.at(cell.column, cell.row) == kMarkReachable) {
            text += "、移動できるマス";
        }
    }
    const std::string_view explanation =
        ExplanationOf(state_.PlayGrid.at(cell.column, cell.row), state_.StageHint);
    if (!explanation.empty()) {
        text += "：";
        text += explanation;
    }
    return text;
}

void GameController::InvertCell(std::int16_t column, std::int16_t row) {
    TESSARY_PRECONDITION(column >= kBoardFirst && column <= kBoardLast && row >= kBoardFirst &&
                         row <= kBoardLast);
    InvertRect(board_, (column - kBoardFirst) * kTileSize, (row - kBoardFirst) * kTileSize,
               kTileSize, kTileSize);
}

void GameController::RefreshBoard() { view_.RefreshBoard(); }

void GameController::DrawBoard() {
    const Surface& atlas = Pictures().TileAtlas;
    for (int column = kBoardFirst; column <= kBoardLast; ++column) {
        for (int row = kBoardFirst; row <= kBoardLast; ++row) {
            const int x = (column - kBoardFirst) * kTileSize;
            const int y = (row - kBoardFirst) * kTileSize;
            const CellCode code = state_.PlayGrid.at(column, row);
            if (const std::optional<std::int16_t> tile = TileOffset(code)) {
                BlockTransfer(board_, x, y, kTileSize, kTileSize, atlas, *tile, 0, RasterOp::Copy);
            } else if (code == Hole) {
                board_.FillBox(x, y, x + kTileSize - 1, y + kTileSize - 1, kBlack);
            }
        }
    }
    ShowCounters();
    RefreshBoard();
}

void GameController::ShowCounters() {
    // Plain digits here, unlike the captions' sign position. Short strings stay in place.
    const std::string movesUsed = std::to_string(state_.MovesUsed);
    const std::string moveLimit = std::to_string(state_.MoveLimit);
    view_.SetCounterTexts(movesUsed, moveLimit);
    view_.SetCounterValue(CounterValueText(state_.MovesUsed, state_.MoveLimit));
}

void GameController::SetEffectInterval(int milliseconds) { view_.SetEffectInterval(milliseconds); }

void GameController::EnableEffectTimer() { view_.EnableEffectTimer(); }

void GameController::DisableGiveUp() { view_.SetMenuEnabled(MenuItem::GiveUp, false); }

void GameController::SetHelpText(std::string_view text) {
    // The pointer reports every pixel it crosses; laying out and painting the box again for
    // an unchanged text made motion over the board cost several times that over the window.
    hintShown_ = false;
    if (text == helpText_) return;
    helpText_.assign(text);
    view_.SetHelpText(helpText_);
}

}  // namespace tessary
