// The page's side of each call of page_calls.h, a one-line forward to the page object `Kelmora`
// (page/page.js), and the entries the page calls, forwarded to the window
// (web_game_window.cpp).

#include "windows/web/page_calls.h"

#include <emscripten.h>

#include "windows/web/web_game_window.h"

// clang-format off
EM_JS(void, kelmora_client_size, (std::int32_t width, std::int32_t height), {
    Kelmora.sizeClient(width, height);
});
// The window's constructor sends all the parts before CreateSurface first asks for their ratios.
EM_JS(void, kelmora_surface_part, (std::int32_t part, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height), {
    Kelmora.surfacePart(part, left, top, width, height);
});
EM_JS(void, kelmora_well_box, (std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height), {
    Kelmora.wellBox(left, top, width, height);
});
// The colour's zero top byte keeps it non-negative here: a 32-bit wasm integer reaches JavaScript
// signed, even when declared unsigned.
EM_JS(void, kelmora_surface_create, (std::int32_t part, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::uint32_t colour), {
    Kelmora.createSurface(part, left, top, width, height, colour);
});
// FillParts clips first and then subtracts the part's origin: a fill from 12 to 20 on a part
// starting at 10 arrives as left 2, width 8.
EM_JS(void, kelmora_surface_fill, (std::int32_t part, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::uint32_t colour), {
    Kelmora.fill(part, left, top, width, height, colour);
});
// The array is a view of wasm memory, not a copy, of four bytes a pixel: 10 x 20 pixels span 800
// bytes. PaintDigits reuses the same buffer for the next digit, so the view holds this picture
// only during the call.
EM_JS(void, kelmora_surface_picture, (std::int32_t part, std::int32_t left, std::int32_t top, const std::uint32_t* pixels, std::int32_t width, std::int32_t height), {
    Kelmora.picture(part, left, top, new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
});
EM_JS(void, kelmora_surface_back, (std::uint32_t colour), {
    Kelmora.surfaceBack(colour);
});
EM_JS(double, kelmora_part_ratio, (std::int32_t part), {
    return Kelmora.partRatio(part);
});
// The lengths are needed because a string_view's bytes need not end in a null. UTF8ToString copies
// them, so WebLabel's local id may go once this returns.
EM_JS(void, kelmora_label_create, (std::int32_t index, const char* id, std::int32_t idLength, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::int32_t alignRight, std::int32_t fontPixels, const char* fontFamily, std::int32_t fontFamilyLength), {
    Kelmora.createLabel(index, UTF8ToString(id, idLength), left, top, width, height, alignRight, fontPixels, UTF8ToString(fontFamily, fontFamilyLength));
});
EM_JS(void, kelmora_label_caption, (std::int32_t index, const char* text, std::int32_t length), {
    Kelmora.labelCaption(index, UTF8ToString(text, length));
});
EM_JS(void, kelmora_label_colours, (std::int32_t index, std::uint32_t back, std::uint32_t fore), {
    Kelmora.labelColours(index, back, fore);
});
EM_JS(void, kelmora_button_create, (std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, const char* caption, std::int32_t captionLength), {
    Kelmora.createButton(left, top, width, height, UTF8ToString(caption, captionLength));
});
EM_JS(void, kelmora_button_visible, (std::int32_t visible), {
    Kelmora.showButton(visible);
});
EM_JS(void, kelmora_score_create, (std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height), {
    Kelmora.createScore(left, top, width, height);
});
EM_JS(void, kelmora_score_text, (const char* text, std::int32_t length), {
    Kelmora.scoreText(UTF8ToString(text, length));
});
EM_JS(std::int32_t, kelmora_input_count, (), {
    return Kelmora.inputCount();
});
// Take comes before the key and time calls, which describe the input taken last. A 0
// (PageInput::None) ends Deliver's loop early.
EM_JS(std::int32_t, kelmora_input_take, (), {
    return Kelmora.takeInput();
});
EM_JS(std::int32_t, kelmora_input_key, (), {
    return Kelmora.takenKey();
});
EM_JS(double, kelmora_input_time, (), {
    return Kelmora.takenTime();
});
// SleepUntil holds input around its whole loop, so that none is delivered between two shorter
// sleeps.
EM_JS(void, kelmora_input_hold, (std::int32_t held), {
    Kelmora.holdInput(held);
});
// Asyncify knows an asynchronous import by its own name only, not by the header's: the header's
// function calls it from here.
EM_ASYNC_JS(std::int32_t, kelmora_sleep_async, (std::int32_t delayMs), {
    return await new Promise(function (done) { Kelmora.sleep(delayMs, done); });
});
// Asyncify suspends the C++ stack here and resumes it with the result. On 1, SleepUntil has the
// new surface made, then sleeps the time left.
std::int32_t kelmora_sleep(std::int32_t delayMs) { return kelmora_sleep_async(delayMs); }
// The double keeps fractions of a millisecond. PageClock::WakeAt passes -1 when no tick is due.
EM_JS(void, kelmora_wake_at, (double dueMs), {
    Kelmora.wakeAt(dueMs);
});
EM_JS(double, kelmora_time_of_day, (), {
    return Kelmora.timeOfDay();
});
// ShowGameState calls this only on a change, and never with paused set while running is 0.
EM_JS(void, kelmora_game_state, (std::int32_t running, std::int32_t paused), {
    Kelmora.gameState(running, paused);
});
// The constructor's last call, so g_window is still null while it runs.
EM_JS(void, kelmora_ready, (), {
    Kelmora.ready();
});
// clang-format on

namespace {
// Set only once the window's constructor has returned; kelmora_wake and kelmora_deliver need it
// set.
kelmora::WebGameWindow* g_window = nullptr;
}  // namespace

extern "C" {
// Never destroyed: the page, not the game, decides when the game ends.
EMSCRIPTEN_KEEPALIVE void kelmora_start() { g_window = new kelmora::WebGameWindow(); }
EMSCRIPTEN_KEEPALIVE void kelmora_wake() { g_window->Wake(); }
// Next: WebGameWindow::ProcessPendingEvents, in web_game_window.cpp.
EMSCRIPTEN_KEEPALIVE void kelmora_deliver() { g_window->ProcessPendingEvents(); }
}
