// Starts a program under an X server and measures how long its window takes to show its first
// frame, read back from the server's framebuffer. Polling the framebuffer from outside keeps
// the programs free of benchmark hooks, and treats the game and its peer alike.
//
//   first_frame WIDTHxHEIGHT X,Y=RRGGBB [X,Y=RRGGBB ...] -- PROGRAM [ARGS...]
//
// Prints the milliseconds from the start of the process until every listed pixel of its
// WIDTHxHEIGHT window (in window coordinates) holds its colour. Then it closes the window as a
// window manager would, so the program ends the way a user ends it, and waits for it to exit.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tests/support/x11_close_window.h"

extern char** environ;

namespace {

struct PixelCheck {
    int x, y;
    unsigned long rgb;
};

constexpr double kTimeoutMs = 20000.0;
constexpr long kPollNs = 200'000;

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void SleepNs(long ns) {
    const timespec pause{0, ns};
    nanosleep(&pause, nullptr);
}

// A window may vanish between the query and the read; that poll simply finds nothing.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Without a window manager the program's window is a direct child of the root.
Window FindViewableWindow(Display* display, int width, int height) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = count; i-- > 0 && found == 0;) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
        if (attributes.map_state == IsViewable && attributes.width == width && attributes.height == height)
            found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool PixelMatches(Display* display, Window window, const PixelCheck& check) {
    XImage* image = XGetImage(display, window, check.x, check.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    return pixel == check.rgb;
}

void CloseWindow(Display* display, Window window) { kelmora::harness::SendDeleteWindow(display, window); }

// Waits for the child up to the given time; a program that ignores the close is terminated.
void AwaitExit(pid_t child, double deadlineMs) {
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (NowMs() > deadlineMs) {
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
            return;
        }
        SleepNs(1'000'000);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: first_frame WIDTHxHEIGHT X,Y=RRGGBB [X,Y=RRGGBB ...] -- PROGRAM [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    int width = 0, height = 0;
    if (argc < 5 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2) return Usage();
    std::vector<PixelCheck> checks;
    int arg = 2;
    for (; arg < argc && std::string_view(argv[arg]) != "--"; ++arg) {
        PixelCheck check{};
        if (std::sscanf(argv[arg], "%d,%d=%lx", &check.x, &check.y, &check.rgb) != 3) return Usage();
        checks.push_back(check);
    }
    if (checks.empty() || arg + 1 >= argc) return Usage();
    char** program = argv + arg + 1;

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);

    const double startMs = NowMs();
    pid_t child = 0;
    if (posix_spawnp(&child, program[0], nullptr, nullptr, program, environ) != 0) {
        std::fprintf(stderr, "first_frame: cannot start %s\n", program[0]);
        return 1;
    }

    Window window = 0;
    double frameMs = -1.0;
    while (NowMs() - startMs < kTimeoutMs) {
        if (window == 0) window = FindViewableWindow(display, width, height);
        if (window != 0) {
            bool all = true;
            for (const PixelCheck& check : checks) all = all && PixelMatches(display, window, check);
            if (all) {
                frameMs = NowMs() - startMs;
                break;
            }
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_frame: %s exited before its first frame\n", program[0]);
            return 1;
        }
        SleepNs(kPollNs);
    }

    if (window != 0) CloseWindow(display, window);
    AwaitExit(child, NowMs() + 5000.0);
    XCloseDisplay(display);
    if (frameMs < 0.0) {
        std::fprintf(stderr, "first_frame: no first frame from %s within %.0f ms\n", program[0], kTimeoutMs);
        return 1;
    }
    std::printf("%.2f\n", frameMs);
    return 0;
}
