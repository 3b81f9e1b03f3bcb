#pragma once
// The game as app/main.cpp builds it, shown: one real Qt window, which owns the game, for the
// tests and the benchmarks that run inside one process under a QApplication.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>

#include "game/frmOnePlayer.h"
#include "windows/qt/qt_game_window.h"
#include "windows/qt/system_clock.h"

namespace kelmora::harness {

struct QtGame {
    // The window's timers and the lock's wait run on `clock`: a test may replace its sleep.
    explicit QtGame(MonotonicClock& clock = SystemClock::Instance()) : window(clock) {
        window.show();
        // On a real X server the first expose comes some time after show(); the first paint
        // draws the whole well, and no check or figure should begin before it.
        QElapsedTimer waited;
        waited.start();
        while (!(window.windowHandle() != nullptr && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
    }
    // The window as the screen shows it, in device pixels (logical ones at ratio 1).
    QImage Screen() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QtGameWindow window;
    frmOnePlayer& form = window.Form();
};

}  // namespace kelmora::harness
