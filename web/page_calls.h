// What the C++ side of the page asks of the page's script: drawing, widgets, boxes and storage.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board_geometry.h"
#include "message_icon.h"
#include "surface.h"

namespace tessary::web {

// Which canvas a surface goes to; the script knows each by this number.
enum class Canvas : int { GameBoard = 0, EditorBoard = 1, Palette = 2, Preview = 3 };

// Shows `surface` 1:1 in its canvas.
void ShowSurface(Canvas canvas, const Surface& surface);
// The frame over the square at (x, y) pixels of a canvas, or none.
void ShowCursorFrame(Canvas canvas, std::optional<GridCell> topLeftPixel);

// One widget's text (its element id), its enabled state, and what assistive technology reads.
void SetElementText(std::string_view id, std::string_view text);
void SetElementEnabled(std::string_view id, bool enabled);
void SetElementValue(std::string_view id, std::string_view text);
void SetDocumentTitle(std::string_view title);

// A modal box; returns once it is closed (the page waits, not the browser).
void ShowMessageBox(MessageIcon icon, std::string_view title, std::string_view text);

// Runs `work`, then `done(true)`; or `done(false)` when the user cancelled it meanwhile. The page
// has no other thread, so the work runs on its own, pausing now and then in the solver so that
// the page paints and takes input; after a moment a panel says that it checks `what`, with a
// button and Escape to cancel.
void RunAsideOnThePage(std::string_view what,
                       const std::function<void(const std::atomic<bool>& cancel)>& work,
                       const std::function<void(bool completed)>& done);

// One line of a practice run's stage list as the page shows it.
struct StageListLine {
    int stage = 0;
    std::string name;
    int leastMoves = 0;
    bool cleared = false;
    bool current = false;
    Surface picture;
    std::string heading;  // the part of the list it stands in, shown above the first of it
};
// A modal list of `lines` to choose a stage from; the stage chosen, or 0 when it was closed.
int ChooseFromStageList(const std::vector<StageListLine>& lines);

// One line of the editor's list of kept boards: the name it had, when it was kept (universal
// time; the page shows it in local time) and its picture.
struct KeptListLine {
    std::string name;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    Surface picture;
};
// A modal list of kept boards, newest first; the place of the one chosen, or none.
std::optional<std::size_t> ChooseFromKeptList(const std::vector<KeptListLine>& lines);

// Modal: a question with はい and いいえ, as the desktop asks; true for はい.
bool AskQuestion(std::string_view title, std::string_view question);

// Draws one line of text into `surface` with its top-left corner at (x, y), in the page's
// board font and black, over whatever the surface holds.
void PrintLine(Surface& surface, int x, int y, std::string_view line);

// The page's timer that feeds the effect ticks.
void SetTimerInterval(int milliseconds);
void StartTimer();
void StopTimer();

// The browser's local storage, holding the exact bytes of a file; nothing when there is no
// entry or storage cannot be read.
std::optional<std::string> ReadStoredFile(std::string_view key);
// False when the browser refused to keep the bytes (storage full or switched off).
bool WriteStoredFile(std::string_view key, std::string_view bytes);
// The keys of local storage that begin with `prefix`, without it; none when storage cannot be
// read.
std::vector<std::string> StoredKeys(std::string_view prefix);
void RemoveStoredFile(std::string_view key);

// A stage's code and link put on the clipboard as two lines, the link made absolute.
struct CopiedStage {
    bool onClipboard = false;  // the browser let the page write it
    std::string link;
};
CopiedStage CopyStageText(std::string_view code, std::string_view link);

// Keeps, for the game page about to open the link of `code`, the least count the editor proved.
void KeepProvedLeast(std::string_view code, std::string_view leastMoves);

// Offers `bytes` for download as the file `name`; false, saving nothing, for a name the browser
// would not save as it is written (it would change or replace it).
bool DownloadFile(std::string_view name, std::string_view bytes);
// Opens another page of the site (relative address) in a new tab; false when it was blocked.
bool OpenPage(std::string_view address);

}  // namespace tessary::web

namespace tessary::web {

// The text of a text box (its element id), as the user typed it.
std::string ElementText(std::string_view id);

}  // namespace tessary::web
