// The page's script as C++ functions: each call hands its arguments to Module.page, which the
// page's own script fills in before the module starts.
#include "page_calls.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "solver.h"

namespace tessary::web {
namespace {

// Strings cross as a pointer and a byte count: UTF-8 is decoded on the script's side. The bodies
// are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, js_show_pixels, (int canvas, const std::uint8_t* rgba, int width, int height), {
    Module.page.showPixels(canvas, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, js_show_cursor, (int canvas, int x, int y), { Module.page.showCursor(canvas, x, y); });
// The ids and texts come from string views, which need not end in a zero byte, so the byte count
// tells UTF8ToString where to stop. A zero byte inside the text ends it earlier.
EM_JS(void, js_set_text, (const char* id, int idBytes, const char* text, int textBytes),
      { Module.page.setText(UTF8ToString(id, idBytes), UTF8ToString(text, textBytes)); });
EM_JS(void, js_set_enabled, (const char* id, int idBytes, int enabled),
      { Module.page.setEnabled(UTF8ToString(id, idBytes), enabled != 0); });
EM_JS(void, js_set_value, (const char* id, int idBytes, const char* text, int textBytes),
      { Module.page.setValue(UTF8ToString(id, idBytes), UTF8ToString(text, textBytes)); });
EM_JS(void, js_set_title, (const char* text, int textBytes),
      { document.title = UTF8ToString(text, textBytes); });
// The C++ caller is suspended at the await and goes on once the script's promise settles. Both
// strings are decoded before that, as arguments of the call, so the script holds no pointer into
// the module while the box is open.
EM_ASYNC_JS(void, js_show_message,
            (int icon, const char* title, int titleBytes, const char* text, int textBytes), {
                await Module.page.showMessage(icon, UTF8ToString(title, titleBytes),
                                              UTF8ToString(text, textBytes));
            });
// The view is a subarray and not a slice because the script has to write into it: what it draws
// must land in the caller's pixels, and a copy would lose it.
EM_JS(void, js_print_line,
      (std::uint8_t * rgba, int width, int height, int x, int y, const char* text, int textBytes), {
          Module.page.printLine(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x,
                                y, UTF8ToString(text, textBytes));
      });
// The address of the flag goes over as a plain number, and the script writes the byte at that
// address. It must not do so after js_hide_busy, since the flag belongs to the C++ caller.
EM_JS(void, js_show_busy, (const char* detail, int detailBytes, bool* cancel),
      { Module.page.showBusy(UTF8ToString(detail, detailBytes), cancel); });
EM_JS(void, js_hide_busy, (), { Module.page.hideBusy(); });
EM_ASYNC_JS(void, js_breathe, (), { await Module.page.breathe(); });
// The picture is copied with slice, because the list is put together over many calls and shown
// only later by js_stage_list_choose. A view would follow whatever the module's memory holds by
// then.
EM_JS(void, js_stage_list_add,
      (int stage, const char* name, int nameBytes, int leastMoves, int cleared, int current,
       const std::uint8_t* rgba, int width, int height, const char* heading, int headingBytes), {
          Module.page.stageListAdd(stage, UTF8ToString(name, nameBytes), leastMoves, cleared != 0,
                                   current != 0, HEAPU8.slice(rgba, rgba + width * height * 4),
                                   width, height, UTF8ToString(heading, headingBytes));
      });
EM_ASYNC_JS(int, js_stage_list_choose, (), { return await Module.page.stageListChoose(); });
// Date.UTC counts months from 0, so a month of 3 for March goes in as 2. The fields are read as
// UTC and reach the script as one number of milliseconds.
EM_JS(void, js_kept_list_add,
      (const char* name, int nameBytes, int year, int month, int day, int hour, int minute,
       int second, const std::uint8_t* rgba, int width, int height), {
          Module.page.keptListAdd(UTF8ToString(name, nameBytes),
                                  Date.UTC(year, month - 1, day, hour, minute, second),
                                  HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
      });
EM_ASYNC_JS(int, js_kept_list_choose, (), { return await Module.page.keptListChoose(); });
EM_ASYNC_JS(int, js_ask, (const char* title, int titleBytes, const char* text, int textBytes), {
    return (await Module.page.ask(UTF8ToString(title, titleBytes), UTF8ToString(text, textBytes)))
               ? 1
               : 0;
});
EM_JS(void, js_set_timer_interval, (int milliseconds),
      { Module.page.setTimerInterval(milliseconds); });
EM_JS(void, js_start_timer, (), { Module.page.startTimer(); });
EM_JS(void, js_stop_timer, (), { Module.page.stopTimer(); });
// Returns a malloc'd copy of the stored bytes and their count, or 0 for none. The script's
// function gives the bytes, or null.
EM_JS(std::uint8_t*, js_read_stored, (const char* key, int keyBytes, int* size), {
    const bytes = Module.page.readStored(UTF8ToString(key, keyBytes));
    if (bytes === null) return 0;
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    HEAP32[size >> 2] = bytes.length;
    return copy;
});
// The script gets its own copy of the bytes, which stays good after the caller's buffer is gone.
// Its answer, whatever its type, is folded into 1 or 0 for the int result.
EM_JS(int, js_write_stored, (const char* key, int keyBytes, const char* bytes, int size), {
    return Module.page.writeStored(UTF8ToString(key, keyBytes), HEAPU8.slice(bytes, bytes + size))
               ? 1
               : 0;
});
// Returns a malloc'd UTF-8 string of the keys after the prefix, one a line, and its byte count.
EM_JS(char*, js_stored_keys, (const char* prefix, int prefixBytes, int* size), {
    const bytes = new TextEncoder().encode(
        Module.page.storedKeys(UTF8ToString(prefix, prefixBytes)).join('\n'));
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    HEAP32[size >> 2] = bytes.length;
    return copy;
});
EM_JS(void, js_remove_stored, (const char* key, int keyBytes),
      { Module.page.removeStored(UTF8ToString(key, keyBytes)); });
EM_JS(int, js_download, (const char* name, int nameBytes, const char* bytes, int size), {
    return Module.page.download(UTF8ToString(name, nameBytes), HEAPU8.slice(bytes, bytes + size))
               ? 1
               : 0;
});
// Returns a malloc'd UTF-8 string: "1" or "0" (copied or not), then the absolute link.
EM_ASYNC_JS(char*, js_copy_stage, (const char* code, int codeBytes, const char* link, int linkBytes), {
    const answer = await Module.page.copyStage(UTF8ToString(code, codeBytes),
                                               UTF8ToString(link, linkBytes));
    const bytes = new TextEncoder().encode(answer);
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    HEAPU8[copy + bytes.length] = 0;
    return copy;
});
EM_JS(void, js_keep_proved, (const char* code, int codeBytes, const char* least, int leastBytes), {
    Module.page.keepProvedLeast(UTF8ToString(code, codeBytes), UTF8ToString(least, leastBytes));
});
EM_JS(int, js_open_page, (const char* address, int addressBytes),
      { return Module.page.openPage(UTF8ToString(address, addressBytes)) ? 1 : 0; });

// Returns a malloc'd UTF-8 copy of the box's text and its byte count.
EM_JS(char*, js_element_text, (const char* id, int idBytes, int* size), {
    const bytes = new TextEncoder().encode(Module.page.elementText(UTF8ToString(id, idBytes)));
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    HEAP32[size >> 2] = bytes.length;
    return copy;
});
// clang-format on

int Bytes(std::string_view text) { return static_cast<int>(text.size()); }
// A page gets far less memory than a desktop program: every search of the page holds 256 MB at
// most.
[[maybe_unused]] const bool pageSearchMemory =
    (SetDefaultSearchMemory(std::uint64_t{256} << 20), true);

}  // namespace

// This build's surfaces hold their pixels in the canvas' own byte order
// (TESSARY_SURFACE_BYTES_RGBA).
const std::uint8_t* CanvasBytes(const Surface& surface) {
    return reinterpret_cast<const std::uint8_t*>(surface.data());
}

// The script sees the surface's pixels in place, width * height * 4 bytes of them, so a 10 by 10
// surface gives a view of 400 bytes. It has to use them before the call returns, as the surface
// may change or go away afterwards.
void ShowSurface(Canvas canvas, const Surface& surface) {
    js_show_pixels(static_cast<int>(canvas), CanvasBytes(surface), surface.width(),
                   surface.height());
}

void ShowCursorFrame(Canvas canvas, std::optional<GridCell> topLeftPixel) {
    if (topLeftPixel) {
        js_show_cursor(static_cast<int>(canvas), topLeftPixel->column, topLeftPixel->row);
    } else {
        // No cell is told to the script as -1, -1, a pair that no pixel of the canvas has.
        js_show_cursor(static_cast<int>(canvas), -1, -1);
    }
}

void SetElementText(std::string_view id, std::string_view text) {
    js_set_text(id.data(), Bytes(id), text.data(), Bytes(text));
}

void SetElementEnabled(std::string_view id, bool enabled) {
    js_set_enabled(id.data(), Bytes(id), enabled ? 1 : 0);
}

void SetElementValue(std::string_view id, std::string_view text) {
    js_set_value(id.data(), Bytes(id), text.data(), Bytes(text));
}

void SetDocumentTitle(std::string_view title) { js_set_title(title.data(), Bytes(title)); }

// Returns only when the script's promise has settled, so code after the call runs once the page is
// done with the box.
void ShowMessageBox(MessageIcon icon, std::string_view title, std::string_view text) {
    js_show_message(static_cast<int>(icon), title.data(), Bytes(title), text.data(), Bytes(text));
}

void PrintLine(Surface& surface, int x, int y, std::string_view line) {
    // The script draws on canvas pixels: the band of the line goes over and comes back. No face
    // the page names draws a 12-pixel line taller than this.
    constexpr int kBandHeight = 24;
    // Both ends are cut to the surface. With a height of 100, y = 90 gives the rows 90 to 99, y =
    // -10 gives the rows 0 to 13, and y = 100 gives an empty band, which returns before a surface
    // of no height is made.
    const int top = std::clamp(y, 0, surface.height());
    const int bottom = std::clamp(y + kBandHeight, 0, surface.height());
    if (bottom <= top) return;
    Surface band(surface.width(), bottom - top);
    // The band starts as a copy of what is already there, so the text is drawn over the picture
    // and the pixels it leaves alone come back unchanged.
    BlockTransfer(band, 0, 0, band.width(), band.height(), surface, 0, top, RasterOp::Copy);
    // The band is as wide as the surface, so x stays as it is and only y moves to the band's own
    // rows. It turns negative for a line that starts above the surface: y = -10 with top = 0 stays
    // -10, and the line's upper part is cut off.
    js_print_line(reinterpret_cast<std::uint8_t*>(band.data()), band.width(), band.height(), x,
                  y - top, line.data(), Bytes(line));
    BlockTransfer(surface, 0, top, band.width(), band.height(), band, 0, 0, RasterOp::Copy);
}

// Less than two frames of a 60 Hz screen: the page draws every other frame while the search
// runs, which keeps about three quarters of the time for the search.
constexpr double kPauseEveryMs = 25;

// Meant to be called very often from inside a long search: most calls cost one look at the clock,
// and a real pause comes only when 25 ms have passed since the last one ended.
void LetThePageBreathe() {
    static double last = 0;
    if (emscripten_get_now() - last < kPauseEveryMs) return;
    js_breathe();
    // The clock is read again after the pause, so the time the page took for itself does not count
    // against the search. If the pause ends at 1000 ms, calls before 1025 ms return at once.
    last = emscripten_get_now();
}

// Despite the callback, this returns only after work and done have both run, on the caller's own
// stack. Work has to look at the flag itself and return early; nothing here breaks it off.
void RunAsideOnThePage(std::string_view what,
                       const std::function<void(const std::atomic<bool>& cancel)>& work,
                       const std::function<void(bool completed)>& done) {
    // The page's button and Escape set the flag's byte while the work pauses: no call into the
    // module while another one is paused in it.
    static_assert(sizeof(std::atomic<bool>) == 1 && std::atomic<bool>::is_always_lock_free);
    // The flag lives in this call's frame, so the page has to be told to hide its busy sign before
    // the function returns and the address goes stale.
    std::atomic<bool> cancel = false;
    js_show_busy(what.data(), Bytes(what), reinterpret_cast<bool*>(&cancel));
    // Without this hook the search would hold the browser's thread until its end: the page could
    // not redraw, and no click or key could reach the flag.
    SetSearchPause(&LetThePageBreathe);
    work(cancel);
    // The hook is taken away and the busy sign hidden before done runs, so done starts from a
    // normal page and may itself show a box or begin another run.
    SetSearchPause(nullptr);
    js_hide_busy();
    // Completed means that the flag was not set. A cancel that arrives just as the work finishes
    // still reports false.
    done(!cancel.load());
}

// The lines go over one by one and the script gathers them; only the last call shows the list and
// waits. The result is the script's own number, handed on as it is, unlike the index that
// ChooseFromKeptList returns.
int ChooseFromStageList(const std::vector<StageListLine>& lines) {
    for (const StageListLine& line : lines) {
        js_stage_list_add(line.stage, line.name.data(), Bytes(line.name), line.leastMoves,
                          line.cleared ? 1 : 0, line.current ? 1 : 0, CanvasBytes(line.picture),
                          line.picture.width(), line.picture.height(), line.heading.data(),
                          Bytes(line.heading));
    }
    return js_stage_list_choose();
}

std::optional<std::size_t> ChooseFromKeptList(const std::vector<KeptListLine>& lines) {
    for (const KeptListLine& line : lines) {
        js_kept_list_add(line.name.data(), Bytes(line.name), line.year, line.month, line.day,
                         line.hour, line.minute, line.second, CanvasBytes(line.picture),
                         line.picture.width(), line.picture.height());
    }
    const int chosen = js_kept_list_choose();
    // Anything that is not an index into lines counts as no choice: with three lines, 0 to 2 are
    // taken, while -1 and 3 give nullopt. The test for negative numbers comes first, so the cast
    // never sees one.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= lines.size()) return std::nullopt;
    return static_cast<std::size_t>(chosen);
}

// Suspends the caller until the page has an answer; whatever the script gives that is not true in
// JavaScript's sense counts as no.
bool AskQuestion(std::string_view title, std::string_view question) {
    return js_ask(title.data(), Bytes(title), question.data(), Bytes(question)) != 0;
}

void SetTimerInterval(int milliseconds) { js_set_timer_interval(milliseconds); }
void StartTimer() { js_start_timer(); }
void StopTimer() { js_stop_timer(); }

// A key without a file gives nullopt, while a stored file of no bytes gives an empty string: the
// script allocates one byte more than the length, so even that has a pointer of its own. The
// length comes from size, so zero bytes in the content survive.
std::optional<std::string> ReadStoredFile(std::string_view key) {
    int size = 0;
    std::uint8_t* bytes = js_read_stored(key.data(), Bytes(key), &size);
    if (!bytes) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    // The buffer was allocated by the script with the module's malloc and belongs to this
    // function, which frees it once the string has its copy.
    std::free(bytes);
    return text;
}

bool WriteStoredFile(std::string_view key, std::string_view bytes) {
    return js_write_stored(key.data(), Bytes(key), bytes.data(), Bytes(bytes)) != 0;
}

std::vector<std::string> StoredKeys(std::string_view prefix) {
    int size = 0;
    char* bytes = js_stored_keys(prefix.data(), Bytes(prefix), &size);
    std::vector<std::string> keys;
    if (!bytes) return keys;
    const std::string_view text(bytes, static_cast<std::size_t>(size));
    // Cuts the text at its line breaks. For "ab\ncd" the first round finds the end at 2 and keeps
    // "ab", the second starts at 3, finds no further break, takes the size 5 as the end and keeps
    // "cd"; then at is 6 and the loop stops.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        // Empty lines are dropped, so a key that is nothing but the prefix does not appear. Each
        // name is copied into a string of its own, which lets the buffer be freed below.
        if (end > at) keys.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::free(bytes);
    return keys;
}

void RemoveStoredFile(std::string_view key) { js_remove_stored(key.data(), Bytes(key)); }

// The answer carries two results in one string: "1abc" gives onClipboard true and the link "abc",
// "0abc" the same link with false. The link is there even when the copying failed, so the caller
// can still show it.
CopiedStage CopyStageText(std::string_view code, std::string_view link) {
    char* answer = js_copy_stage(code.data(), Bytes(code), link.data(), Bytes(link));
    CopiedStage copied;
    if (!answer) return copied;
    // No byte count comes with this answer, so its length is found from the zero byte the script
    // writes at the end.
    const std::string text(answer);
    std::free(answer);
    copied.onClipboard = !text.empty() && text.front() == '1';
    if (!text.empty()) copied.link = text.substr(1);
    return copied;
}

void KeepProvedLeast(std::string_view code, std::string_view leastMoves) {
    js_keep_proved(code.data(), Bytes(code), leastMoves.data(), Bytes(leastMoves));
}

bool DownloadFile(std::string_view name, std::string_view bytes) {
    return js_download(name.data(), Bytes(name), bytes.data(), Bytes(bytes)) != 0;
}

// The text is a copy taken at the moment of the call; later typing in the box does not change it.
std::string ElementText(std::string_view id) {
    int size = 0;
    char* bytes = js_element_text(id.data(), Bytes(id), &size);
    if (!bytes) return {};
    std::string text(bytes, static_cast<std::size_t>(size));
    std::free(bytes);
    return text;
}

// The result is only the script's word on whether the page opened, folded into a bool.
bool OpenPage(std::string_view address) {
    return js_open_page(address.data(), Bytes(address)) != 0;
}

}  // namespace tessary::web
