#pragma once
// The web window's timers on one monotonic clock, fired by the page's wakes: a tick falls due
// one interval after the last, each wake fires every tick due by then, in due order across the
// timers, and while a tick's handler runs, "now" is that tick's due time. Plain C++, so that it
// builds and is tested natively too.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "window/window_layer.h"

namespace kelmora {

class TickScheduler;

// A window timer whose ticks the scheduler fires. It registers with the scheduler where it is
// made, so it neither copies nor moves.
class ScheduledTimer final : public Timer {
public:
    ScheduledTimer(TickScheduler& scheduler, std::int32_t intervalMs, std::function<void()> onTick);
    ScheduledTimer(const ScheduledTimer&) = delete;
    ScheduledTimer& operator=(const ScheduledTimer&) = delete;

    void SetEnabled(bool on) override;
    bool Enabled() const override { return m_enabled; }
    void SetInterval(std::int32_t milliseconds) override;
    std::int32_t Interval() const override { return m_interval; }

    // When the next tick falls due, on the scheduler's clock; meaningful while enabled.
    double DueMs() const { return m_dueMs; }

private:
    friend class TickScheduler;
    void Schedule();

    TickScheduler& m_scheduler;
    std::function<void()> m_onTick;
    bool m_enabled = false;
    std::int32_t m_interval;
    double m_dueMs = 0;
    std::uint64_t m_order = 0;  // of two ticks due together, the timer scheduled first fires first
};

class TickScheduler {
public:
    // Missed ticks are not replayed after a wake this late (a hidden tab, a suspended machine).
    static constexpr double kStallMs = 250;

    // `clock` reads milliseconds on a monotonic scale (performance.now() in the page).
    explicit TickScheduler(std::function<double()> clock) : m_clock(std::move(clock)) {}
    TickScheduler(const TickScheduler&) = delete;
    TickScheduler& operator=(const TickScheduler&) = delete;

    // The game's "now": the due time of the tick whose handler runs, else the clock; never
    // earlier than a moment it has already given.
    double Now() const;
    // Fires every tick that has fallen due by the clock's reading at the call.
    void Wake();
    // The game's "now" moves on by `ms`, which the caller has waited: a tick's handler that
    // sleeps a second must not make the next interval a second shorter.
    void Advance(double ms) { m_now = Now() + ms; }
    // When the earliest tick falls due; none while no timer runs.
    std::optional<double> NextDueMs() const;

private:
    friend class ScheduledTimer;
    ScheduledTimer* Earliest() const;
    void Fire(ScheduledTimer& timer, double now);

    std::function<double()> m_clock;
    std::vector<ScheduledTimer*> m_timers;
    double m_now = 0;
    std::int32_t m_ticking = 0;  // handlers on the stack
    std::uint64_t m_nextOrder = 0;
};

}  // namespace kelmora
