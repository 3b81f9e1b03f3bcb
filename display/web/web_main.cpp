// The game in a browser page: the page starts it once emcc's runtime is up (Module's
// onRuntimeInitialized, page/page.js) and calls in through the entries below. There is no main:
// emcc ends every return from main by throwing, which cost the first frame about 2 ms.

#include <emscripten.h>

#include "display/web/web_game_window.h"

namespace {
kelmora::WebGameWindow* g_window = nullptr;
}  // namespace

extern "C" {
// Never destroyed: the page, not the game, decides when the game ends.
EMSCRIPTEN_KEEPALIVE void kelmora_start() { g_window = new kelmora::WebGameWindow(); }
EMSCRIPTEN_KEEPALIVE void kelmora_wake() { g_window->Wake(); }
EMSCRIPTEN_KEEPALIVE void kelmora_deliver() { g_window->DeliverInput(); }
}
