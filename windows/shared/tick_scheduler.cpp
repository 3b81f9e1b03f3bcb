#include "windows/shared/tick_scheduler.h"

#include <algorithm>
#include <utility>

namespace kelmora {

ScheduledTimer::ScheduledTimer(TickScheduler& scheduler, std::int32_t intervalMs, std::function<void()> onTick)
    : m_scheduler(scheduler), m_onTick(std::move(onTick)), m_interval(intervalMs) {
    m_scheduler.m_timers.push_back(this);
}

ScheduledTimer::~ScheduledTimer() {
    std::erase(m_scheduler.m_timers, this);
    m_scheduler.UpdateAlarm();
}

std::optional<Instant> ScheduledTimer::Due() const {
    if (!Runs()) return std::nullopt;
    return m_due;
}

void ScheduledTimer::Schedule() {
    m_due = m_scheduler.Now() + std::chrono::milliseconds(m_interval);
    m_order = m_scheduler.m_nextOrder++;
}

void ScheduledTimer::SetEnabled(bool on) {
    if (on && !m_enabled) Schedule();
    m_enabled = on;
    m_scheduler.UpdateAlarm();
}

void ScheduledTimer::SetInterval(std::int32_t milliseconds) {
    m_interval = milliseconds;
    if (m_enabled) Schedule();
    m_scheduler.UpdateAlarm();
}

Instant TickScheduler::Now() const { return m_tickNow ? *m_tickNow : m_clock.Now(); }

std::optional<Instant> TickScheduler::NextDue() const {
    const ScheduledTimer* next = Earliest();
    if (next == nullptr) return std::nullopt;
    return next->m_due;
}

const ScheduledTimer* TickScheduler::Next() const { return Earliest(); }

bool TickScheduler::FallsDueBefore(const ScheduledTimer& a, const ScheduledTimer& b) {
    return a.m_due < b.m_due || (a.m_due == b.m_due && a.m_order < b.m_order);
}

ScheduledTimer* TickScheduler::Earliest() const {
    // Choice: a timer with an interval of 0 never falls due; its ticks would all be due at once
    // (docs/decisions.md, 12).
    ScheduledTimer* next = nullptr;
    for (ScheduledTimer* timer : m_timers) {
        if (!timer->Runs()) continue;
        if (next == nullptr || FallsDueBefore(*timer, *next)) next = timer;
    }
    return next;
}

void TickScheduler::Wake(Fires fires) {
    m_armed.reset();  // the alarm has rung
    ++m_waking;
    // Only ticks due by this reading: handlers slower than the interval cannot keep the window
    // from its events.
    const Instant reading = m_clock.Now();
    // Choice: after a stall each running timer that is due fires once and starts a fresh interval
    // from now, as a desktop timer's piled-up expirations come as one (docs/decisions.md, 12).
    if (const ScheduledTimer* first = Earliest(); first != nullptr && reading - first->m_due > kStall) {
        // They fall due together now, in the order they were due: each in turn, the earliest of
        // those not yet moved, takes the wake's time and the next place among ties.
        const std::uint64_t moved = m_nextOrder;
        for (;;) {
            ScheduledTimer* earliest = nullptr;
            for (ScheduledTimer* timer : m_timers)
                if (timer->Runs() && timer->m_due <= reading && timer->m_order < moved &&
                    (earliest == nullptr || FallsDueBefore(*timer, *earliest)))
                    earliest = timer;
            if (earliest == nullptr) break;
            earliest->m_due = reading;
            earliest->m_order = m_nextOrder++;
        }
    }
    for (ScheduledTimer* next = Earliest(); next != nullptr && next->m_due <= reading; next = Earliest()) {
        Fire(*next);
        if (fires == Fires::FirstDue) break;
    }
    --m_waking;
    UpdateAlarm();
}

void TickScheduler::Fire(ScheduledTimer& timer) {
    const Instant now = std::max(timer.m_due, m_given);
    // The next tick one interval on; one interval from now if a sleep has passed it already.
    const std::chrono::milliseconds interval(timer.m_interval);
    timer.m_due += interval;
    if (timer.m_due <= now) timer.m_due = now + interval;
    m_given = now;
    // A tick handled inside this one (in the lock's pass over pending events) has its own "now".
    const std::optional<Instant> outer = std::exchange(m_tickNow, now);
    timer.m_onTick();
    m_tickNow = outer;
}

void TickScheduler::HandleInput(Instant at, const std::function<void()>& handler) {
    const Instant now = std::clamp(at, m_given, std::max(m_given, m_clock.Now()));
    m_given = now;
    const std::optional<Instant> outer = std::exchange(m_tickNow, now);
    handler();
    m_tickNow = outer;
}

void TickScheduler::Sleep(std::chrono::nanoseconds span) {
    const Instant until = Now() + span;
    // The sleep handles no events, so nothing may wake the window meanwhile.
    if (m_alarm != nullptr && m_armed) {
        m_armed.reset();
        m_alarm->WakeAt(std::nullopt);
    }
    m_clock.SleepUntil(until);
    m_given = std::max(m_given, until);
    if (m_tickNow) m_tickNow = until;
    UpdateAlarm();
}

void TickScheduler::UpdateAlarm() {
    if (m_alarm == nullptr || m_waking > 0) return;
    const std::optional<Instant> due = NextDue();
    if (due == m_armed) return;
    m_armed = due;
    m_alarm->WakeAt(due);
}

}  // namespace kelmora
