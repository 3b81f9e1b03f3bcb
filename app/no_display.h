#pragma once
// A plain error instead of an abort when Qt can open no display.

#include <QtGlobal>

#include "app/command_line.h"

namespace kelmora {

// Held from just before QApplication is made until Release(). When no platform can start (no
// DISPLAY or WAYLAND_DISPLAY, a display that is not there, a compositor that is not running),
// Qt warns, tells the user that reinstalling may help and aborts, which dumps a core; the
// Wayland client library writes its own line too. Meanwhile this holds back Qt's messages and
// what is written to stderr; on Qt's fatal message it prints a single line saying what to set
// and exits with kExitNoDisplay; when the platform asked for is not one Qt has, the line names
// it and the ones there are. Release() passes on what was held, as it would have come.
class NoDisplayExit {
public:
    // The command line's -platform and -display go into the message with the environment's.
    explicit NoDisplayExit(const CommandLine& command);
    ~NoDisplayExit() { Release(); }
    NoDisplayExit(const NoDisplayExit&) = delete;
    NoDisplayExit& operator=(const NoDisplayExit&) = delete;

    // Once QApplication is made: false, after one line on stderr and with what was held
    // dropped, when its platform started but found no screen (linuxfb without a framebuffer).
    bool ScreenFound();
    void Release();

private:
    QtMessageHandler m_previous;
    bool m_held = true;
};

}  // namespace kelmora
