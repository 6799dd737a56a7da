// The editor page: the shared editor controller over the page's canvases, name box and buttons.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor_controller.h"
#include "kept_boards.h"
#include "page_calls.h"
#include "pictures.h"
#include "problem_file.h"
#include "stage_links.h"
#include "stage_picture.h"
#include "tiles.h"

namespace tessary::web {
namespace {

constexpr std::string_view kSiteFolder = "/";
// The background of the desktop's picture boxes, which the preview shows where it draws nothing.
constexpr Rgb32 kPictureBackground = Rgb(239, 239, 239);

// The boards the editor keeps, in local storage beside the record: each a problem file under
// its key behind this prefix, so that the page's other entries are never taken for one.
constexpr std::string_view kKeptPrefix = "tessary.kept.";
// The board the page had when it went away, brought back at the next start.
constexpr std::string_view kLastBoardKey = "tessary.editor.board";
// No problem file is longer: a bigger entry was put there by something else.
constexpr std::size_t kStoredBoardLimit = 8192;

class StorageKeptBoards final : public KeptBoardStore {
public:
    std::vector<std::string> Keys() override { return StoredKeys(kKeptPrefix); }
    std::optional<std::string> Read(const std::string& key) override {
        std::optional<std::string> bytes = ReadStoredFile(std::string(kKeptPrefix) + key);
        if (bytes && bytes->size() > kStoredBoardLimit) return std::nullopt;
        return bytes;
    }
    bool Write(const std::string& key, std::string_view bytes) override {
        return WriteStoredFile(std::string(kKeptPrefix) + key, bytes);
    }
    void Remove(const std::string& key) override {
        RemoveStoredFile(std::string(kKeptPrefix) + key);
    }
    KeptTime Now() override {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour,        utc.tm_min,     std::min(utc.tm_sec, 59)};
    }
};

class EditorPageView final : public EditorView {
public:
    EditorController* controller = nullptr;

    KeptBoardStore* KeptBoards() override { return &kept_; }
    std::optional<std::size_t> ChooseKeptBoard(const std::vector<KeptBoard>& boards) override {
        // The stage list's pictures: each square 8 pixels, drawn from the same atlas.
        constexpr int kSquarePixels = 8;
        const Surface& atlas = PictureSurface(Picture::TileAtlas);
        std::vector<KeptListLine> lines;
        for (const KeptBoard& board : boards) {
            lines.push_back({board.name, board.time.year, board.time.month, board.time.day,
                             board.time.hour, board.time.minute, board.time.second,
                             StagePicture(board.board, atlas, kSquarePixels)});
        }
        return ChooseFromKeptList(lines);
    }

    bool AcquireSingleInstance() override { return true; }
    void SetCaption(std::string_view caption) override { SetDocumentTitle(caption); }
    void SetPartLabel(std::string_view text) override { SetElementText("labPal", text); }
    void SetOutputEnabled(bool enabled) override { SetElementEnabled("cmdOut", enabled); }
    std::string FileNameText() const override { return ElementText("Filetxt"); }
    void SetFileNameText(std::string_view text) override {
        SetElementText("Filetxt", text);
        // As the desktop's name box, whose change signal comes before this returns.
        if (controller) controller->UpdateOutputButton();
    }
    void RefreshBoard() override {
        if (controller) ShowSurface(Canvas::EditorBoard, controller->boardSurface());
    }
    void RefreshPalette() override {
        if (controller) ShowSurface(Canvas::Palette, controller->paletteSurface());
    }
    void RefreshPreview() override {
        if (controller) ShowSurface(Canvas::Preview, controller->previewSurface());
    }
    void ShowBoardCursor(std::optional<GridCell> cell) override {
        if (!cell) {
            ShowCursorFrame(Canvas::EditorBoard, std::nullopt);
            return;
        }
        ShowCursorFrame(Canvas::EditorBoard,
                        GridCell{cell->column * kTileSize, cell->row * kTileSize});
    }
    void SetBoardValue(std::string_view text) override { SetElementValue("editor-board", text); }
    void SetPaletteValue(std::string_view text) override { SetElementValue("Tpic", text); }
    // The controller copies a proved board's code: the page copies its link beside it, the two
    // lines the game's paste reads, and names the link in the box that follows.
    void SetClipboardText(std::string_view code) override {
        copied_ = CopyStageText(code, LinkOfCode(code));
        copiedCode_.assign(code);
    }
    void RunSolverAside(std::string_view what,
                        std::function<void(const std::atomic<bool>& cancel)> work,
                        std::function<void(bool completed)> done) override {
        RunAsideOnThePage(what, work, done);
    }
    void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) override {
        if (copied_ && title == kCopyCodeTitle && icon == MessageIcon::Information) {
            const CopiedStage copied = *std::exchange(copied_, std::nullopt);
            if (copied.onClipboard) {
                ShowMessageBox(icon, title, std::string(text) + "\r\nリンク: " + copied.link);
            } else {
                ShowMessageBox(icon, title,
                               "コピーできませんでした。次のコードとリンクを書き写してください。"
                               "\r\nコード: " +
                                   copiedCode_ + "\r\nリンク: " + copied.link);
            }
            return;
        }
        ShowMessageBox(icon, title, text);
    }
    bool Ask(std::string_view title, std::string_view question) override {
        return AskQuestion(title, question);
    }
    WriteFailure WriteFile(const std::string& path, std::string_view bytes) override {
        // A name the browser would change or replace is refused before anything is saved, as the
        // desktop refuses a name no file may have; the browser may still ask where it goes.
        return DownloadFile(path, bytes) ? WriteFailure::None : WriteFailure::NameRefused;
    }
    std::optional<std::string> WriteTestPlayFile(const std::string& name,
                                                 const std::string& bytes) override {
        testPlayBytes_ = bytes;
        return name;
    }
    std::string ProgramDirectory() override { return std::string(kSiteFolder); }
    std::string ProgramSearchPath() override { return {}; }
    bool IsExecutableFile(const std::string& path) override {
        return path == std::string(kSiteFolder) + "tessary";
    }
    // The game page plays the stage of the test play's file from a link, and takes the least
    // count proved here ("--least-moves N") as the desktop game takes it from the editor.
    bool StartDetached(const std::string&, const std::vector<std::string>& arguments) override {
        const auto parsed = ParseProblemFile(testPlayBytes_);
        if (!std::holds_alternative<BoardCells>(parsed)) return false;
        const BoardCells& board = std::get<BoardCells>(parsed);
        for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == "--least-moves")
                KeepProvedLeast(CodeOfStage(board), arguments[i + 1]);
        }
        return OpenPage(StageLink(board));
    }

private:
    StorageKeptBoards kept_;
    std::string testPlayBytes_;
    std::optional<CopiedStage> copied_;
    std::string copiedCode_;
};

struct EditorPage {
    EditorPageView view;
    std::unique_ptr<EditorController> controller;
};

EditorPage& Page() {
    static EditorPage page;
    return page;
}

EditorController& Controller() { return *Page().controller; }

}  // namespace
}  // namespace tessary::web

using tessary::web::Controller;

extern "C" {

EMSCRIPTEN_KEEPALIVE void editor_open() {
    tessary::web::EditorPage& page = tessary::web::Page();
    page.controller = std::make_unique<tessary::EditorController>(
        page.view, tessary::web::PictureSurface(tessary::web::Picture::TileAtlas),
        tessary::web::kPictureBackground, TESSARY_SUBMISSION_ADDRESS);
    page.view.controller = page.controller.get();
    page.controller->OpenEditor();
    // The desktop window shows every picture box when it first paints.
    page.view.RefreshPalette();
    page.view.RefreshPreview();
    // A reload brings back the board the page had, as one step of undo from the empty one; an
    // entry that is no problem file is no board.
    const std::optional<std::string> last =
        tessary::web::ReadStoredFile(tessary::web::kLastBoardKey);
    if (last && last->size() <= tessary::web::kStoredBoardLimit) {
        auto parsed = tessary::ParseProblemFile(*last);
        if (auto* board = std::get_if<tessary::BoardCells>(&parsed))
            page.controller->ReplaceBoard(*board);
    }
}

// The page goes away (closed, reloaded or left): a changed board is kept as at the desktop
// window's close, and the board stays for the next start. No box can show any more.
EMSCRIPTEN_KEEPALIVE void editor_leave() {
    tessary::web::EditorPage& page = tessary::web::Page();
    if (!page.controller) return;
    page.controller->KeepBeforeClose();
    tessary::BoardCells floor{};
    floor.cells.fill(tessary::Floor);
    if (page.controller->editGrid() == floor) {
        tessary::web::RemoveStoredFile(tessary::web::kLastBoardKey);
    } else {
        tessary::web::WriteStoredFile(tessary::web::kLastBoardKey,
                                      tessary::FormatProblemFile(page.controller->editGrid()));
    }
}

EMSCRIPTEN_KEEPALIVE void editor_paint(double x, double y) { Controller().PaintCell(x, y); }
EMSCRIPTEN_KEEPALIVE void editor_choose(double x, double y) { Controller().ChoosePart(x, y); }
EMSCRIPTEN_KEEPALIVE void editor_key(int key) {
    Controller().BoardKey(static_cast<tessary::CursorKey>(key));
}
// 1 when the character chose a part.
EMSCRIPTEN_KEEPALIVE int editor_part_key(int character) {
    return Controller().ChoosePartKey(static_cast<char32_t>(character)) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void editor_pointer_over() { Controller().PointerOverBoard(); }
EMSCRIPTEN_KEEPALIVE void editor_name_changed() { Controller().UpdateOutputButton(); }
EMSCRIPTEN_KEEPALIVE void editor_output() { Controller().ExportProblem(); }
EMSCRIPTEN_KEEPALIVE void editor_test_play() { Controller().TestPlay(); }

// The commands beyond the window's own controls, as the desktop editor's keys and context menu
// have them: 0 undo, 1 redo, 2 clear (asks first), 3 the solver's check, 4 copy the code, 5 the
// kept boards.
EMSCRIPTEN_KEEPALIVE void editor_command(int command) {
    tessary::EditorController& editor = Controller();
    switch (command) {
        case 0:
            editor.UndoPaint();
            break;
        case 1:
            editor.RedoPaint();
            break;
        case 2:
            editor.ClearBoard();
            break;
        case 3:
            editor.CheckBoard();
            break;
        case 4:
            editor.CopyStageCode();
            break;
        case 5:
            editor.ShowKeptBoards();
            break;
        default:
            break;
    }
}

// The pasted text's code (the page has taken it out of a link or the copy's two lines).
EMSCRIPTEN_KEEPALIVE void editor_paste(const char* text) {
    Controller().PasteStageCode(text ? text : "");
}

// For the context menu, which greys what there is nothing to do for: bit 0 undo, bit 1 redo.
EMSCRIPTEN_KEEPALIVE int editor_undo_state() {
    return (Controller().CanUndoPaint() ? 1 : 0) | (Controller().CanRedoPaint() ? 2 : 0);
}

// Opens the bytes the page read from a chosen or dropped file, under its name: the reader finds
// them in the module's memory file system as it finds a file on disk.
// `bytes` came from web_buffer and is freed here.
EMSCRIPTEN_KEEPALIVE void editor_open_file(const char* name, char* bytes, int size) {
    const std::string folder = "/opened";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    std::string base = name ? name : "";
    if (base.empty() || base == "." || base == ".." || base.find('/') != std::string::npos)
        base = "problem";
    {
        std::ofstream file(folder + "/" + base, std::ios::binary | std::ios::trunc);
        file.write(bytes, size);
    }
    std::free(bytes);
    // Opened by its bare name, so that a warning names the file as the user knows it.
    if (chdir(folder.c_str()) != 0) return;
    Controller().OpenProblem(base);
}

}  // extern "C"
