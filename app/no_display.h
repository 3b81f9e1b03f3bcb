#pragma once
// A plain error instead of an abort when Qt can open no display.

#include <QtGlobal>
#include <QList>
#include <QString>

namespace kelmora {

// Held from just before QApplication is made until Release(). When no platform can start (no
// DISPLAY or WAYLAND_DISPLAY, a display that is not there, a compositor that is not running),
// Qt warns, tells the user that reinstalling may help and aborts, which dumps a core. Meanwhile
// this holds Qt's messages back; on that fatal one it prints a single line saying what to set
// and exits with kExitNoDisplay. Release() passes the held messages on, as Qt would have.
class NoDisplayExit {
public:
    NoDisplayExit();
    ~NoDisplayExit() { Release(); }
    NoDisplayExit(const NoDisplayExit&) = delete;
    NoDisplayExit& operator=(const NoDisplayExit&) = delete;

    void Release();

private:
    QtMessageHandler m_previous;
    bool m_held = true;
};

}  // namespace kelmora
