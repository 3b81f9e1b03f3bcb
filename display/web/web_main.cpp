// The game in a browser page: the window is made once and lives as long as the page; the page
// calls in through the two entries below.

#include <emscripten.h>

#include "display/web/web_game_window.h"

namespace {
kelmora::WebGameWindow* g_window = nullptr;
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void kelmora_wake() { g_window->Wake(); }
EMSCRIPTEN_KEEPALIVE void kelmora_deliver() { g_window->DeliverInput(); }
}

int main() {
    // Never destroyed: the page, not main, decides when the game ends.
    g_window = new kelmora::WebGameWindow();
    return 0;
}
