#pragma once
// The desktop's monotonic clock, on which the window's timers and the lock's one-second wait run.

#include "windows/shared/tick_scheduler.h"

namespace kelmora {

// std::chrono::steady_clock, which on Linux is the CLOCK_MONOTONIC that the timerfd wakes on. A
// test may replace its sleep; its Now() stays the one the timer sources wake on.
class SystemClock : public MonotonicClock {
public:
    virtual ~SystemClock() = default;
    Instant Now() const override { return std::chrono::steady_clock::now(); }
    // No busy loop, and midnight or a change of the time of day cannot stretch it.
    void SleepUntil(Instant until) override;

    static SystemClock& Instance();
};

}  // namespace kelmora
