// close_states <state>: the game as app/main.cpp builds it, brought to one state and then closed
// the way a click on the window's close button closes it. Run in the sanitized build: the program
// must exit with 0, and LeakSanitizer must find nothing of ours left behind.
//   idle, falling, paused, spawn-delay, lock-pass (closed while the lock handles pending events),
//   lock-wait (closed during the lock's second, handled when it ends), over.

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/frmOnePlayer.h"
#include "windows/qt/qt_game_window.h"

namespace {

using kelmora::frmOnePlayer;
using kelmora::QtGameWindow;

void CloseLater(QtGameWindow& window) { QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection); }

// Lays the falling piece on the floor and fills the rest of its lowest row, so that the next drop
// tick locks it and clears that row: the lock then handles pending events and waits its second.
void PrepareClearingLock(frmOnePlayer& form) {
    form.LiftPiece();
    std::int32_t lowest = form.PieceY[0];
    for (std::int32_t y : form.PieceY) lowest = std::min(lowest, y);
    for (std::int32_t& y : form.PieceY) y -= lowest - 1;
    form.PlacePiece();
    for (std::int32_t x = 1; x <= kelmora::kWellColumns; ++x)
        if (form.BoardAt(x, 1) == 0) form.BoardAt(x, 1) = 1;
    form.DrawBoard();
}

bool BringTo(const char* state, QtGameWindow& window, frmOnePlayer& form) {
    if (std::strcmp(state, "idle") == 0) return true;
    window.StartButton().Widget().click();
    if (std::strcmp(state, "falling") == 0) return form.GameRunning && !form.SpawnPending;
    if (std::strcmp(state, "paused") == 0) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, "p");
        QApplication::sendEvent(&window, &press);
        return form.Paused;
    }
    if (std::strcmp(state, "spawn-delay") == 0) {
        // Drop ticks as the timer would give them, down to the floor and the lock.
        while (!form.SpawnPending) form.timDrop_Timer();
        return form.GameRunning && window.WaitTimer().Enabled();
    }
    if (std::strcmp(state, "over") == 0) {
        // Settled cells right under the new piece: it locks in the spawn area, and the game ends.
        for (std::int32_t y = 1; y <= 24; ++y)
            for (std::int32_t x = 1; x <= kelmora::kWellColumns - 1; ++x)
                if (form.BoardAt(x, y) == 0 && (y % 2 == 0 || x % 2 == 0)) form.BoardAt(x, y) = 1;
        form.DrawBoard();
        form.timDrop_Timer();
        return !form.GameRunning;
    }
    if (std::strcmp(state, "lock-pass") == 0 || std::strcmp(state, "lock-wait") == 0) {
        PrepareClearingLock(form);
        if (std::strcmp(state, "lock-pass") == 0) {
            CloseLater(window);
        } else {
            // Posted from inside the pass, so it is handled only after the second, as a close
            // that arrives during the wait is.
            QMetaObject::invokeMethod(
                &window, [&window] { CloseLater(window); }, Qt::QueuedConnection);
        }
        form.timDrop_Timer();
        return form.GameRunning && form.LinesCleared == 1;
    }
    std::fprintf(stderr, "close_states: unknown state %s\n", state);
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_states idle|falling|paused|spawn-delay|lock-pass|lock-wait|over\n");
        return 2;
    }
    QApplication app(argc, argv);
    QtGameWindow window;
    frmOnePlayer& form = window.Form();
    window.show();
    int failed = 0;
    QTimer::singleShot(0, &window, [&] {
        if (!BringTo(argv[1], window, form)) {
            std::fprintf(stderr, "close_states: the game did not reach the state %s\n", argv[1]);
            failed = 1;
        }
        if (window.isVisible()) CloseLater(window);
    });
    const int code = QApplication::exec();
    if (window.isVisible()) {
        std::fprintf(stderr, "close_states: the window is still open\n");
        return 1;
    }
    return code != 0 ? code : failed;
}
