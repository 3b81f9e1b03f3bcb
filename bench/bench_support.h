#pragma once
// What the benchmarks share besides the game fixture: a respawn as the game spawns, and the
// clocks they read.

#include <cstdint>
#include <ctime>

#include "game/frmOnePlayer.h"
#include "tests/support/qt_game.h"

namespace kelmora::bench {

using harness::QtGame;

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
