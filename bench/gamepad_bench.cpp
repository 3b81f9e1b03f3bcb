// Gamepads on the desktop, with an SDL virtual pad in this process: how often the game wakes and
// what it costs with a pad attached, idle before Start and while a piece falls, and a pad's
// button to the painted move beside a key event's. A virtual pad has no device node to wait on,
// so the window reads it every 3 ms while it is active (windows/qt/gamepad_reader.h): these are
// the figures of that way; a real pad wakes the game through its node, at its own events.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "game/game_keys.h"
#include "tests/support/virtual_pad.h"

namespace kelmora::bench {
namespace {

// The context switches of every thread of this process so far: each wake of a waiting thread is one.
double Wakeups() {
    double total = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stod(line.substr(line.find(':') + 1));
    return total;
}

// The event loop for `ms`, waiting as the game's own does.
void RunLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Active, and its gamepads started (after the first paint).
bool Activate(QtGame& game) {
    game.window.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (!(game.window.isActiveWindow() && game.window.Gamepads().Available()) && waited.elapsed() < 3000)
        RunLoop(10);
    return game.window.isActiveWindow() && game.window.Gamepads().Available();
}

// Wakeups a second and CPU of the process over 5 s of the event loop: with no pad, and with a
// virtual one, before Start and while a piece falls at level 0.
void GamepadWakeups(benchmark::State& state) {
    const bool withPad = state.range(0) != 0;
    const bool inGame = state.range(1) != 0;
    QtGame game;
    if (!Activate(game)) return state.SkipWithError("the window did not become active, or SDL did not start");
    std::unique_ptr<test::VirtualPad> pad;
    if (withPad) {
        pad = std::make_unique<test::VirtualPad>("Kelmora bench pad");
        game.window.Gamepads().Read();  // as the device folder's change would
        if (game.window.Gamepads().PadCount() != 1) return state.SkipWithError("the pad did not attach");
    }
    if (inGame) game.form.cmdStart_Click();
    RunLoop(500);
    for (auto _ : state) {
        const double wakeups = Wakeups(), cpu = ProcessCpuSeconds(), start = MonotonicSeconds();
        RunLoop(5000);
        const double seconds = MonotonicSeconds() - start;
        state.counters["wakeups_per_s"] = (Wakeups() - wakeups) / seconds;
        state.counters["cpu_percent"] = 100 * (ProcessCpuSeconds() - cpu) / seconds;
    }
}
BENCHMARK(GamepadWakeups)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"pad", "game"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// From the input to the end of the paint that shows the piece moved, through the event loop:
// a virtual pad's d-pad (left and right in turn), or a key event posted to the window.
void InputToPixels(benchmark::State& state) {
    const bool byPad = state.range(0) != 0;
    QtGame game;
    if (!Activate(game)) return state.SkipWithError("the window did not become active, or SDL did not start");
    test::VirtualPad pad("Kelmora bench pad");
    if (!pad.Plugged()) return state.SkipWithError(SDL_GetError());
    game.window.Gamepads().Read();
    game.form.cmdStart_Click();
    RunLoop(400);  // past the spawn delay
    RespawnAs(game.form, 5);
    RunLoop(50);
    struct PaintSeen : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) painted = true;
            return false;
        }
        bool painted = false;
    } paints;
    game.window.installEventFilter(&paints);
    std::vector<double> times;
    bool toLeft = true;
    for (auto _ : state) {
        const std::int32_t column = game.form.PieceX[0];
        paints.painted = false;
        const double start = MonotonicSeconds();
        if (byPad) {
            pad.Button(toLeft ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        } else {
            QApplication::postEvent(&game.window,
                                    new QKeyEvent(QEvent::KeyPress, toLeft ? Qt::Key_J : Qt::Key_L, Qt::NoModifier,
                                                  toLeft ? QStringLiteral("j") : QStringLiteral("l")));
        }
        bool moved = false;
        QTimer guard;  // wakes the loop if nothing comes
        guard.start(100);
        while (!(moved && paints.painted) && MonotonicSeconds() - start < 1) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (!moved && game.form.PieceX[0] != column) {
                moved = true;
                paints.painted = false;  // a paint of the move, not an earlier one
            }
        }
        const double took = MonotonicSeconds() - start;
        state.SetIterationTime(took);
        times.push_back(took * 1000);
        if (!moved) return state.SkipWithError("the piece did not move");
        if (byPad) {
            pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
            pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
            game.window.Gamepads().Read();
        } else {
            QApplication::postEvent(&game.window,
                                    new QKeyEvent(QEvent::KeyRelease, toLeft ? Qt::Key_J : Qt::Key_L, Qt::NoModifier,
                                                  toLeft ? QStringLiteral("j") : QStringLiteral("l")));
        }
        RunLoop(5);
        toLeft = !toLeft;
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
}
BENCHMARK(InputToPixels)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pad")
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmora::bench
