// The cost of drawing on the Qt surface: a sideways move from its key-down to its last fill, and
// a full redraw of the well. Each iteration is timed alone; between two of them the event loop
// paints what was filled, as it does in play, and that paint is not part of the figure.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdint>

#include "bench/bench_support.h"
#include "game/game_keys.h"

namespace kelmora::bench {
namespace {

// Times each call of move(game, toLeft), left and right in turn, on a piece of the benchmark's
// kind. It spawns in the middle of an empty well, so every move moves it.
template <typename Move>
void TimeSidewaysMoves(benchmark::State& state, Move move) {
    QtGame game;
    game.form.cmdStart_Click();
    RespawnAs(game.form, static_cast<std::int32_t>(state.range(0)));
    QApplication::processEvents();
    bool toLeft = true;
    for (auto _ : state) {
        const std::int32_t column = game.form.PieceX[0];
        const double start = MonotonicSeconds();
        move(game, toLeft);
        state.SetIterationTime(MonotonicSeconds() - start);
        if (game.form.PieceX[0] == column) {
            state.SkipWithError("the piece did not move");
            break;
        }
        toLeft = !toLeft;
        QApplication::processEvents();
    }
}

// Every kind, each move timed alone.
void EveryKind(benchmark::internal::Benchmark* b) {
    b->DenseRange(1, kKinds)->ArgName("kind")->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);
}

// From the game's key-down to its last fill.
void SidewaysMove(benchmark::State& state) {
    TimeSidewaysMoves(state, [](QtGame& game, bool toLeft) { game.form.Form_KeyDown(toLeft ? kKeyLeft : kKeyRight); });
}
BENCHMARK(SidewaysMove)->Apply(EveryKind);

// The same move as the window receives it: a key event through Qt's delivery to the window.
void SidewaysMoveByKeyEvent(benchmark::State& state) {
    QKeyEvent left(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, QStringLiteral("j"));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, QStringLiteral("l"));
    TimeSidewaysMoves(
        state, [&](QtGame& game, bool toLeft) { QApplication::sendEvent(&game.window, toLeft ? &left : &right); });
}
BENCHMARK(SidewaysMoveByKeyEvent)->Apply(EveryKind);

// A redraw fills every cell whatever it holds; a well half full of settled cells, with holes,
// and a falling piece stands for a game in progress.
void DrawBoard(benchmark::State& state) {
    QtGame game;
    game.form.cmdStart_Click();
    for (std::int32_t y = 1; y <= kWellRows / 2; ++y)
        for (std::int32_t x = 1; x <= kWellColumns; ++x) game.form.BoardAt(x, y) = (3 * x + y) % (kKinds + 1);
    QApplication::processEvents();
    for (auto _ : state) {
        const double start = MonotonicSeconds();
        game.form.DrawBoard();
        state.SetIterationTime(MonotonicSeconds() - start);
        QApplication::processEvents();
    }
}
BENCHMARK(DrawBoard)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelmora::bench
