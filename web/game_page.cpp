// The game page: the shared game controller over a view made of the page's canvas and elements.
#include <emscripten.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bonus_stages.h"
#include "cleared_stages.h"
#include "custom_run.h"
#include "daily_stage.h"
#include "game_controller.h"
#include "page_calls.h"
#include "pictures.h"
#include "problem_file.h"
#include "record_file.h"
#include "replay_code.h"
#include "stage_check.h"
#include "stage_links.h"
#include "stage_picture.h"
#include "tiles.h"

namespace tessary::web {
namespace {

// While a solution is shown the page's script gives the watch its keys (forward, back, play on,
// end) in place of the board cursor's; it reads the state from the page's body.
// clang-format off
EM_JS(void, js_show_watching, (int watching),
      { document.body.dataset.watching = watching ? 'true' : 'false'; });
// clang-format on

// The folder the page's own files seem to lie in: the editor is "beside" the game there.
constexpr std::string_view kSiteFolder = "/";
constexpr std::string_view kEditorPage = "editor.html";

class GamePageView final : public GameView {
public:
    // The browser refused the clipboard to the copy of a replay just made.
    bool copyRefused = false;
    Surface* board = nullptr;
    bool closeRequested = false;
    // Another tab holds the built-in run: this one plays nothing and keeps its hands off the
    // record.
    bool refused = false;

    void RefreshBoard() override {
        if (board) ShowSurface(Canvas::GameBoard, *board);
    }
    void SetEffectInterval(int milliseconds) override { SetTimerInterval(milliseconds); }
    void EnableEffectTimer() override { StartTimer(); }
    void DisableEffectTimer() override { StopTimer(); }
    void SetCaption(std::string_view caption) override { SetDocumentTitle(caption); }
    void SetHelpText(std::string_view text) override {
        helpText_.assign(text);
        copyRefusedShown_ = false;
        SetElementText("HelpTxt", text);
    }
    void SetMenuEnabled(MenuItem item, bool enabled) override {
        SetElementEnabled(MenuId(item), enabled);
    }
    // Every board drawing shows the counters again, mostly with the same figures; only a change
    // goes out to the page.
    void SetCounterTexts(std::string_view movesUsed, std::string_view moveLimit) override {
        if (movesUsed != movesUsed_) SetElementText("TeLab", movesUsed_.assign(movesUsed));
        if (moveLimit != moveLimit_) SetElementText("Mtelab", moveLimit_.assign(moveLimit));
    }
    void ShowBoardCursor(std::optional<GridCell> cell) override {
        if (!cell) {
            ShowCursorFrame(Canvas::GameBoard, std::nullopt);
            return;
        }
        ShowCursorFrame(Canvas::GameBoard, GridCell{(cell->column - kBoardFirst) * kTileSize,
                                                    (cell->row - kBoardFirst) * kTileSize});
    }
    void SetBoardValue(std::string_view text) override { SetElementValue("board", text); }
    void SetCounterValue(std::string_view text) override {
        if (text == counterValue_) return;
        counterValue_.assign(text);
        SetElementValue("TeLab", text);
        SetElementValue("Mtelab", text);
    }
    void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) override {
        ShowMessageBox(icon, title, text);
    }
    void PrintOnBoard(Surface& surface, int x, int y, std::string_view line) override {
        // The line break only moves the text position on; it is not drawn.
        while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        PrintLine(surface, x, y, line);
    }
    // Every tab of the site shares one record, and as on the desktop one game at a time keeps
    // it. The browser takes a while to grant its lock, so the page's script asks for it as the
    // page starts, opens the start screen meanwhile and holds back every command until the
    // answer; a tab refused the lock is stopped through game_refused before anything was played,
    // and never writes the record.
    bool AcquireSingleInstance() override { return true; }
    std::optional<std::string> ReadRecordFile(const std::string& name) override {
        std::optional<std::string> bytes = ReadStoredFile(name);
        // As the desktop refuses a file larger than any record file could be.
        if (bytes && bytes->size() > kRecordFileMaxBytes) return std::nullopt;
        return bytes;
    }
    WriteResult WriteRecordFile(const std::string& name, std::string_view bytes) override {
        if (refused) return {WriteFailure::WriteFailed, true};
        if (WriteStoredFile(name, bytes)) return {};
        // The browser keeps either the old entry or the new one, never half of it.
        return {WriteFailure::WriteFailed, true};
    }
    std::string ProgramDirectory() override { return std::string(kSiteFolder); }
    std::string ProgramSearchPath() override { return {}; }
    bool IsExecutableFile(const std::string& path) override {
        return path == std::string(kSiteFolder) + "LATTICE";
    }
    bool StartDetached(const std::string&) override { return OpenPage(kEditorPage); }
    // A page cannot close itself: the run ends and the start screen comes back.
    void CloseWindow() override { closeRequested = true; }
    void RunSolverAside(std::string_view what, LongWork work, LongWorkDone done) override {
        RunAsideOnThePage(what, work, done);
    }
    void ShowStageList(std::span<const StageListEntry> entries,
                       std::function<void(int stage)> play) override {
        // The desktop list's pictures: each square 8 pixels, drawn from the same atlas.
        constexpr int kSquarePixels = 8;
        const Surface& atlas = PictureSurface(Picture::TileAtlas);
        std::vector<StageListLine> lines;
        for (const StageListEntry& entry : entries) {
            lines.push_back({entry.stage, entry.name, entry.leastMoves, entry.cleared,
                             entry.current, StagePicture(entry.board, atlas, kSquarePixels),
                             entry.heading});
        }
        if (const int stage = ChooseFromStageList(lines); stage > 0) play(stage);
    }
    // The same name as the desktop's file, in the browser's storage beside the record.
    std::optional<std::string> ReadClearedStages() override {
        std::optional<std::string> bytes = ReadStoredFile(kClearedStagesFileName);
        if (bytes && bytes->size() > kClearedStagesMaxBytes) return std::nullopt;
        return bytes;
    }
    bool WriteClearedStages(std::string_view bytes) override {
        return WriteStoredFile(kClearedStagesFileName, bytes);
    }
    void ShowWatching(bool watching) override { js_show_watching(watching ? 1 : 0); }
    // A replay code goes out as the page's 「コードをコピー」 copies a stage: the code, then its
    // link. The controller then says in the HELP box that it was copied; where the browser
    // refused the clipboard, a box gives both to copy by hand and the HELP box says so instead.
    // The controller then says the replay was copied, unaware of a refusal: after its copy the
    // HELP box says what became of it.
    void AfterCopy() {
        if (std::exchange(copyRefused, false)) {
            SetElementText(
                "HelpTxt",
                "手順のコードをコピーできませんでした。表示したコードとリンクを書き写して"
                "ください。");
            copyRefusedShown_ = true;
        } else if (std::exchange(copyRefusedShown_, false)) {
            // Copied this time with the same words as the last copy, which were not sent again.
            SetElementText("HelpTxt", helpText_);
        }
    }
    void CopyText(std::string_view text) override {
        const CopiedStage copied = CopyStageText(text, LinkOfCode(text));
        if (copied.onClipboard) return;
        copyRefused = true;
        ShowMessageBox(MessageIcon::Information, "手順をコピー",
                       "コピーできませんでした。次のコードとリンクを書き写してください。"
                       "\r\nコード: " +
                           std::string(text) + "\r\nリンク: " + copied.link);
    }

private:
    std::string movesUsed_;
    std::string moveLimit_;
    std::string counterValue_;
    // The controller's HELP text, which it sends only when it changes.
    std::string helpText_;
    bool copyRefusedShown_ = false;

    static std::string_view MenuId(MenuItem item) {
        switch (item) {
            case MenuItem::Start:
                return "menu_start";
            case MenuItem::Continue:
                return "menu_conti";
            case MenuItem::End:
                return "menu_end";
            case MenuItem::GiveUp:
                return "menu_giveup";
            case MenuItem::Editor:
                return "menu_editer";
        }
        return "";
    }
};

BoardPictures PagePictures() {
    return {PictureSurface(Picture::TileAtlas), PictureSurface(Picture::Good),
            PictureSurface(Picture::Out)};
}

// What the page plays: the built-in run, the bonus stages, the stage of a link, or the days'
// stages.
enum class RunKind : int { BuiltIn = 0, Bonus = 1, Link = 2, Daily = 3 };

struct GamePage {
    GamePageView view;
    std::unique_ptr<GameController> controller;
    RunKind kind = RunKind::BuiltIn;
    std::string code;
    int provedLeast = 0;
};

GamePage& Page() {
    static GamePage page;
    return page;
}

// Writes `bytes` as a file of the module's own memory file system, where the custom run's
// reader finds it as on a disk.
bool WriteMemoryFile(const std::string& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// The checked stages of `checks`, each found aside under `what` as the desktop's custom run
// checks its files; Escape plays those checked so far.
std::unique_ptr<StageSource> CheckedStages(std::string_view what, const CustomRunChecks& checks) {
    std::vector<CustomStage> stages;
    RunAsideOnThePage(
        what,
        [&](const std::atomic<bool>& cancel) {
            SolveOptions options;
            options.cancel = &cancel;
            for (int i = 0; i < checks.Count() && !cancel.load(); ++i) {
                CheckedFile checked = checks.Check(i, options);
                if (checked.stage && !cancel.load()) stages.push_back(std::move(*checked.stage));
            }
        },
        [](bool) {});
    if (stages.empty()) return nullptr;
    return std::make_unique<CustomStages>(std::move(stages));
}

// The bonus stages, from files of the module's memory as the desktop's --bonus reads its folder.
std::unique_ptr<StageSource> BonusStages() {
    const std::string folder = "/bonus";
    for (const BonusStage& stage : kBonusStages) {
        WriteMemoryFile(folder + "/" + std::string(stage.name), std::string(stage.bytes));
    }
    return CheckedStages("ボーナスステージ",
                         CustomRunChecks({folder}, kDefaultSlack, std::nullopt, folder));
}

// As the desktop's --daily: today's stage (the day in UTC by the browser's clock) first, then the
// days before it, each made by the generator from its date alone.
std::unique_ptr<StageSource> DailyStages() {
    CustomRunChecks checks({}, kDefaultSlack);
    checks.AddDailyStages(UtcDayOf(std::time(nullptr)), kDailyStagesListed, FindDailyStage);
    return CheckedStages("今日のステージ", checks);
}

// The stage of a link, or why it cannot be played in the decoder's or the solver's words (no
// path of the module's own files). The solver proves it aside, unless `provedLeast` (the
// editor's test play proved it just now) already says in how few moves. Cancelled with Escape,
// there is none and no word of why: the player chose to play nothing.
// A replay code's stage is a linked stage as any other, with its moves shown first as
// `tessary REPLAY` shows them; a damaged one is refused in the decoder's words.
std::unique_ptr<StageSource> LinkStages(const std::string& code, int provedLeast,
                                        std::string& why) {
    LinkedStage linked;
    std::vector<BoardMove> replay;
    if (CarriesReplayCode(code)) {
        auto decoded = DecodeReplayCodeText(code);
        if (const auto* refused = std::get_if<StageCodeError>(&decoded)) {
            why = refused->message;
            return nullptr;
        }
        linked.board = std::get<Replay>(decoded).board;
        replay = std::move(std::get<Replay>(decoded).moves);
    } else {
        linked = StageOfCode(code);
    }
    if (!linked.board) {
        why = linked.message;
        return nullptr;
    }
    const BoardCells board = *linked.board;
    int least = provedLeast;
    if (least <= 0 || CountTargets(board) == 0) {
        StageCheck check;
        bool completed = false;
        RunAsideOnThePage(
            "リンクのステージ",
            [&check, &board](const std::atomic<bool>& cancel) {
                SolveOptions options;
                options.cancel = &cancel;
                check = CheckStage(board, options);
            },
            [&completed](bool done) { completed = done; });
        if (!completed) return nullptr;
        if (!check.playable) {
            why = check.verdict;
            return nullptr;
        }
        least = check.leastMoves;
    }
    // Read back as the problem file it is, so that the caption and the hint name it as a file.
    const std::string path = "/link/" + std::string(kLinkedStageName);
    WriteMemoryFile(path, FormatProblemFile(board));
    CheckedFile checked = CustomRunChecks({path}, kDefaultSlack, least).Check(0);
    if (!checked.stage) return nullptr;
    if (!replay.empty()) {
        // As for a replay on the desktop: the limit lets every one of its moves be played.
        const auto count = static_cast<std::int16_t>(std::min<std::size_t>(replay.size(), 32767));
        checked.stage->moveLimit = std::max(checked.stage->moveLimit, count);
        checked.stage->replay = std::move(replay);
    }
    std::vector<CustomStage> stages;
    stages.push_back(std::move(*checked.stage));
    return std::make_unique<CustomStages>(std::move(stages));
}

void OpenRun() {
    GamePage& page = Page();
    page.view.closeRequested = false;
    page.view.ShowBoardCursor(std::nullopt);
    page.controller = std::make_unique<GameController>(page.view, PagePictures);
    page.view.board = &page.controller->board();
    std::string why;
    std::unique_ptr<StageSource> stages;
    if (page.kind == RunKind::Bonus) stages = BonusStages();
    if (page.kind == RunKind::Daily) stages = DailyStages();
    if (page.kind == RunKind::Link) stages = LinkStages(page.code, page.provedLeast, why);
    if (stages) {
        page.controller->UseStages(std::move(stages));
    } else {
        page.kind = RunKind::BuiltIn;
    }
    if (!why.empty()) {
        ShowMessageBox(
            MessageIcon::Warning, "Tessary",
            "リンクのステージを遊べません。\r\n" + why + "\r\nふつうのステージで始めます。");
    }
    page.controller->OpenGame();
    // A link plays at once, as a problem file named on the command line starts its run.
    if (page.kind == RunKind::Link) page.controller->StartRun();
}

// After any command: End asked for the window to close, which on a page shows the start screen
// of the same run again, once the record is kept as at a close.
void AfterCommand() {
    GamePage& page = Page();
    if (!page.view.closeRequested) return;
    page.view.closeRequested = false;
    StopTimer();
    page.controller->CloseGame();
    OpenRun();
}

GameController& Controller() { return *Page().controller; }

}  // namespace
}  // namespace tessary::web

using tessary::web::AfterCommand;
using tessary::web::Controller;

extern "C" {

// kind: 0 the built-in stages, 1 the bonus stages, 2 the stage of `code`, whose least count is
// `provedLeast` when the editor has proved it (else 0), 3 the days' stages.
EMSCRIPTEN_KEEPALIVE void game_open(int kind, const char* code, int provedLeast) {
    tessary::web::GamePage& page = tessary::web::Page();
    page.kind = static_cast<tessary::web::RunKind>(kind);
    page.code = code ? code : "";
    page.provedLeast = provedLeast;
    tessary::web::OpenRun();
}

// What the page plays after game_open: a link that could not be played falls back to the
// built-in run, which takes the lock as any built-in run does.
EMSCRIPTEN_KEEPALIVE int game_run_kind() { return static_cast<int>(tessary::web::Page().kind); }

// The practice keys of a custom run, in this order: undo, redo, restart, hint, the stage list,
// watch the solution, copy the replay; then the watch's own: forward, back, play on, end.
// The built-in run's controller ignores every one of them.
EMSCRIPTEN_KEEPALIVE void game_practice(int command) {
    tessary::GameController& game = Controller();
    switch (command) {
        case 0:
            game.UndoMove();
            break;
        case 1:
            game.RedoMove();
            break;
        case 2:
            game.RestartStage();
            break;
        case 3:
            game.AskHint();
            break;
        case 4:
            game.OpenStageList();
            break;
        case 5:
            game.WatchSolution();
            break;
        case 6:
            game.CopyReplay();
            tessary::web::Page().view.AfterCopy();
            break;
        case 7:
        case 8:
            game.WatchStep(command == 7);
            break;
        case 9:
            game.WatchPlayOn();
            break;
        case 10:
            game.EndWatch();
            break;
        default:
            return;
    }
    // As the desktop's window repaints after each of these keys.
    tessary::web::Page().view.RefreshBoard();
    AfterCommand();
}

// item: the menu items in the order of MenuItem.
EMSCRIPTEN_KEEPALIVE void game_menu(int item) {
    using tessary::MenuItem;
    switch (static_cast<MenuItem>(item)) {
        case MenuItem::Start:
            Controller().StartRun();
            break;
        case MenuItem::Continue:
            Controller().ContinueRun();
            break;
        case MenuItem::End:
            Controller().EndGame();
            break;
        case MenuItem::GiveUp:
            Controller().GiveUp();
            break;
        case MenuItem::Editor:
            Controller().LaunchEditor();
            break;
    }
    AfterCommand();
}

EMSCRIPTEN_KEEPALIVE void game_tick() {
    Controller().EffectTick();
    // The finale draws without a refresh of its own: the desktop shows the board after every
    // tick, and so does the page.
    tessary::web::Page().view.RefreshBoard();
    AfterCommand();
}

EMSCRIPTEN_KEEPALIVE void game_press(int button, double x, double y) {
    Controller().BoardPress(button, x, y);
    AfterCommand();
}

// A pasted code (the page took it out of a link or the copy's two lines): in a practice run its
// stage joins the run next, proved aside first.
EMSCRIPTEN_KEEPALIVE void game_paste(const char* code) {
    Controller().PasteStageCode(code ? code : "");
    tessary::web::Page().view.RefreshBoard();
    AfterCommand();
}

EMSCRIPTEN_KEEPALIVE void game_point(double x, double y) { Controller().ExplainCell(x, y); }

EMSCRIPTEN_KEEPALIVE void game_key(int key) {
    Controller().BoardKey(static_cast<tessary::CursorKey>(key));
    AfterCommand();
}

// Another tab holds the built-in run: the desktop's second copy ends without a word; a page
// cannot end, so it says why it stays still.
EMSCRIPTEN_KEEPALIVE void game_refused() {
    using tessary::MenuItem;
    tessary::web::GamePage& page = tessary::web::Page();
    page.view.refused = true;
    tessary::web::StopTimer();
    for (const MenuItem item :
         {MenuItem::Start, MenuItem::Continue, MenuItem::End, MenuItem::GiveUp, MenuItem::Editor}) {
        page.view.SetMenuEnabled(item, false);
    }
    tessary::web::ShowMessageBox(
        tessary::MessageIcon::Information, "Tessary",
        "Tessary はほかのタブかウィンドウで動いています。\r\n"
        "記録を守るため、ここでは始めません。\r\nそちらで遊んでください。");
}

// The page goes away (closed, reloaded, left): no box can show any more, the record is kept.
EMSCRIPTEN_KEEPALIVE void game_leave() {
    if (tessary::web::Page().controller) Controller().KeepRecord();
}

// Which effect runs, for tests that catch the wipe's last frame during the pause after it.
EMSCRIPTEN_KEEPALIVE int game_effect_state() { return Controller().state().EffectState; }

}  // extern "C"
