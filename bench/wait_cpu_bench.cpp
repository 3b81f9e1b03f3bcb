// The CPU the game uses inside the one-second wait of a lock that clears a row, which the
// whole-process measurement cannot reach on purpose: a fixture well makes the next drop tick
// complete a row. The spawn delay that follows is measured too, in the real event loop.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>

#include "bench/bench_support.h"

namespace kelmora::bench {
namespace {

// Row 1 full but for columns 3..6, and the four-cell bar (kind 7, which spawns lying in columns
// 3..6 of row 25) lowered into them: the next drop tick locks it and completes the row.
void ArrangeRowToClear(frmOnePlayer& form) {
    form.LiftPiece();
    for (std::int32_t x = 1; x <= kWellColumns; ++x) form.BoardAt(x, 1) = x >= 3 && x <= 6 ? 0 : 3;
    RespawnAs(form, 7);
    form.MovePiece(0, -24);
}

void LockWaitCpu(benchmark::State& state) {
    QtGame game;
    game.form.cmdStart_Click();
    double lockCpu = 0.0, lockWall = 0.0, spawnCpu = 0.0, spawnWall = 0.0;
    for (auto _ : state) {
        ArrangeRowToClear(game.form);
        QApplication::processEvents();
        const std::int32_t linesBefore = game.form.LinesCleared;
        const double cpu0 = ProcessCpuSeconds(), wall0 = MonotonicSeconds();
        // What the drop timer's tick calls: the grey band, the one-second wait, the collapse.
        game.form.timDrop_Timer();
        const double cpu1 = ProcessCpuSeconds(), wall1 = MonotonicSeconds();
        if (game.form.LinesCleared != linesBefore + 1 || !game.form.SpawnPending) {
            state.SkipWithError("the lock did not clear one row");
            break;
        }
        while (game.form.SpawnPending) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double cpu2 = ProcessCpuSeconds(), wall2 = MonotonicSeconds();
        state.SetIterationTime(wall2 - wall0);
        lockCpu += cpu1 - cpu0;
        lockWall += wall1 - wall0;
        spawnCpu += cpu2 - cpu1;
        spawnWall += wall2 - wall1;
    }
    state.counters["lock_wait_cpu_percent"] = 100.0 * lockCpu / lockWall;
    state.counters["lock_wait_ms"] = 1000.0 * lockWall / static_cast<double>(state.iterations());
    state.counters["spawn_delay_cpu_percent"] = 100.0 * spawnCpu / spawnWall;
}
BENCHMARK(LockWaitCpu)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmora::bench
