#pragma once
// The window's one "now", on a monotonic clock: its timers count their due times from it, and the
// lock's one-second wait sleeps on it. While a timer's tick is handled, "now" is that tick's due
// time, so what the handler arms counts from there and a late wake costs the game no time;
// otherwise it is the clock itself.

#include <chrono>
#include <optional>
#include <utility>

namespace kelmora {

using Instant = std::chrono::steady_clock::time_point;

// A monotonic clock and a sleep on it: the system's in the game, a virtual one in tests.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual Instant Now() const = 0;
    // Returns at `until` or later, handling no events meanwhile.
    virtual void SleepUntil(Instant until) = 0;
};

// std::chrono::steady_clock, which on Linux is the CLOCK_MONOTONIC that the timerfd wakes on. A
// test may replace its sleep; its Now() stays the one the timer sources wake on.
class SystemClock : public MonotonicClock {
public:
    Instant Now() const override { return std::chrono::steady_clock::now(); }
    // No busy loop, and midnight or a change of the time of day cannot stretch it.
    void SleepUntil(Instant until) override;

    static SystemClock& Instance();
};

class WindowTime {
public:
    explicit WindowTime(MonotonicClock& clock) : m_clock(clock) {}

    Instant Now() const { return m_tickDue ? *m_tickDue : m_clock.Now(); }
    MonotonicClock& Clock() const { return m_clock; }

    // Sleeps until `span` after Now(). Inside a tick, "now" moves on by the span, so what the
    // handler arms after the sleep counts from its end.
    void Sleep(std::chrono::nanoseconds span);

    // Runs a tick's handler with "now" at the tick's due time; a tick handled inside it (the
    // lock's pass over pending events) has its own.
    template <typename Handler>
    void RunTick(Instant due, Handler&& handler) {
        const std::optional<Instant> outer = std::exchange(m_tickDue, due);
        std::forward<Handler>(handler)();
        m_tickDue = outer;
    }

private:
    MonotonicClock& m_clock;
    std::optional<Instant> m_tickDue;
};

}  // namespace kelmora
