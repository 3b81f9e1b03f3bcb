#pragma once
// Every window's two timers on one monotonic clock (docs/decisions.md, 12): a tick falls due one
// interval after the last, a wake fires the ticks due by then in due order across the timers, and
// while a tick's handler runs, "now" is that tick's due time. The window gives the clock and the
// alarm that wakes it: the page performance.now() and a timeout, the desktop the system's clock
// and one timer source, the test window a virtual clock that the test moves.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "window_layer/window_layer.h"

namespace kelmora {

using Instant = std::chrono::steady_clock::time_point;

// A monotonic clock and a sleep on it.
class MonotonicClock {
public:
    virtual Instant Now() const = 0;
    // Returns at `until` or later, handling no events meanwhile.
    virtual void SleepUntil(Instant until) = 0;

protected:
    ~MonotonicClock() = default;
};

// What wakes the scheduler: the window calls TickScheduler::Wake at `due` or after it, never
// before, once. A new call replaces the last; none (nullopt) wakes nothing.
class TickAlarm {
public:
    virtual void WakeAt(std::optional<Instant> due) = 0;

protected:
    ~TickAlarm() = default;
};

class TickScheduler;

// A window timer whose ticks the scheduler fires. It registers with the scheduler where it is
// made, so it neither copies nor moves.
class ScheduledTimer final : public Timer {
public:
    ScheduledTimer(TickScheduler& scheduler, std::int32_t intervalMs, std::function<void()> onTick);
    ~ScheduledTimer();
    ScheduledTimer(const ScheduledTimer&) = delete;
    ScheduledTimer& operator=(const ScheduledTimer&) = delete;

    void SetEnabled(bool on) override;
    bool Enabled() const override { return m_enabled; }
    void SetInterval(std::int32_t milliseconds) override;
    std::int32_t Interval() const override { return m_interval; }

    // When the next tick falls due; none while it is stopped or its interval is 0.
    std::optional<Instant> Due() const;

private:
    friend class TickScheduler;
    bool Runs() const { return m_enabled && m_interval > 0; }
    void Schedule();

    TickScheduler& m_scheduler;
    std::function<void()> m_onTick;
    bool m_enabled = false;
    std::int32_t m_interval;
    Instant m_due{};
    std::uint64_t m_order = 0;  // of two ticks due together, the timer scheduled first fires first
};

class TickScheduler {
public:
    // A wake this late (a hidden tab, a suspended machine) replays none of the ticks it missed.
    static constexpr std::chrono::milliseconds kStall{250};

    enum class Fires {
        AllDue,   // every tick due by the wake's reading of the clock
        FirstDue  // only the earliest: the window wakes again at once for the rest
    };

    // The alarm may be null where the caller wakes the scheduler itself (a test).
    explicit TickScheduler(MonotonicClock& clock, TickAlarm* alarm = nullptr) : m_clock(clock), m_alarm(alarm) {}
    TickScheduler(const TickScheduler&) = delete;
    TickScheduler& operator=(const TickScheduler&) = delete;

    // The game's "now": the due time of the tick whose handler runs, else the clock.
    Instant Now() const;
    // Fires the ticks that have fallen due by the clock's reading at the call.
    void Wake(Fires fires);
    // Runs an input's handler with "now" at the input's own time, `at`: when the window took the
    // press, which may be well before its handler runs. Never earlier than a time a tick or a
    // sleep gave, nor later than the clock. A timer the handler starts counts from the press, and
    // the next wake fires the ticks due since (docs/decisions.md, 12).
    void HandleInput(Instant at, const std::function<void()>& handler);
    // Sleeps until `span` after Now(), and "now" moves on by the span: a tick's handler that
    // waits a second must not make the next interval a second shorter.
    void Sleep(std::chrono::nanoseconds span);
    // When the earliest tick falls due; none while no timer runs.
    std::optional<Instant> NextDue() const;
    // The timer whose tick falls due first, or none.
    const ScheduledTimer* Next() const;

private:
    friend class ScheduledTimer;
    // Due order: of two ticks due together, the timer scheduled first fires first.
    static bool FallsDueBefore(const ScheduledTimer& a, const ScheduledTimer& b);
    ScheduledTimer* Earliest() const;
    void Fire(ScheduledTimer& timer);
    // Sets the alarm for the earliest tick, unless a wake is firing: it sets it once at its end.
    void UpdateAlarm();

    MonotonicClock& m_clock;
    TickAlarm* m_alarm;
    std::vector<ScheduledTimer*> m_timers;
    std::optional<Instant> m_tickNow;  // while a tick's handler runs
    Instant m_given{};                 // the latest "now" a tick or a sleep gave: none is earlier
    std::int32_t m_waking = 0;         // wakes on the stack
    std::optional<Instant> m_armed;    // what the alarm is set for
    std::uint64_t m_nextOrder = 0;
};

}  // namespace kelmora
