#pragma once
// For the Qt window's tests of an event that comes in the lock's pass over pending events (a move
// to another screen, a resize): a clock whose lock's second sleeps not at all and keeps the
// surface as it was when the second began, and a well that the next drop tick locks and clears.

#include <QImage>
#include <cstdint>
#include <vector>

#include "game/frmOnePlayer.h"
#include "tests/support/put_piece.h"
#include "windows/qt/qt_game_window.h"
#include "windows/qt/system_clock.h"

namespace kelmora::test {

struct SurfaceAtTheWait final : SystemClock {
    void SleepUntil(Instant) override {
        if (window != nullptr) surfaces.push_back(window->SurfaceImage());
    }
    QtGameWindow* window = nullptr;
    std::vector<QImage> surfaces;
};

// Row 1 full but for four cells, which the bar lying over them fills when it lands; a cell at
// 9,5 above the row stays a cell in the lock's second.
inline void BarOverAGap(frmOnePlayer& f) {
    for (std::int32_t x = 1; x <= 5; ++x) f.BoardAt(x, 1) = 2;
    PutPiece(f, 7, {{{6, 1}, {7, 1}, {8, 1}, {9, 1}}});
    f.BoardAt(9, 5) = 2;
    f.DrawBoard();
}

}  // namespace kelmora::test
