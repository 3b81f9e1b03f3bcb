// wm_close <window id>: asks an X11 window to close as a window manager's close button does.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/x11_close_window.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wm_close <window id>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wm_close: no X display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const Status sent = kelmora::harness::SendDeleteWindow(display, window);
    XCloseDisplay(display);
    return sent != 0 ? 0 : 1;
}
