#pragma once
// The game as app/main.cpp builds it, one real Qt window and one game object, for benchmarks
// that run inside one process under a QApplication.

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <cstdint>
#include <ctime>

#include "display/qt/qt_game_window.h"
#include "engine/frmOnePlayer.h"

namespace kelmora::bench {

struct QtGame {
    QtGame() {
        window.show();
        // On a real X server the first expose comes some time after show(); the first paint
        // draws the whole well, and no benchmark should pay for it.
        QElapsedTimer waited;
        waited.start();
        while (!(window.windowHandle() != nullptr && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
    }
    QtGameWindow window;
    frmOnePlayer& form = window.Form();
};

// Takes the falling piece out and spawns a piece of the given kind, as the game spawns one.
inline void RespawnAs(frmOnePlayer& form, std::int32_t kind) {
    form.LiftPiece();
    form.NextKind = kind;
    form.SpawnPiece();
}

inline double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
inline double MonotonicSeconds() { return Seconds(CLOCK_MONOTONIC); }
// Every thread of this process, Qt's own included.
inline double ProcessCpuSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace kelmora::bench
