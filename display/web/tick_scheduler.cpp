#include "display/web/tick_scheduler.h"

#include <algorithm>
#include <utility>

namespace kelmora {

ScheduledTimer::ScheduledTimer(TickScheduler& scheduler, std::int32_t intervalMs, std::function<void()> onTick)
    : m_scheduler(scheduler), m_onTick(std::move(onTick)), m_interval(intervalMs) {
    m_scheduler.m_timers.push_back(this);
}

void ScheduledTimer::Schedule() {
    m_dueMs = m_scheduler.Now() + m_interval;
    m_order = m_scheduler.m_nextOrder++;
}

void ScheduledTimer::SetEnabled(bool on) {
    if (on && !m_enabled) Schedule();
    m_enabled = on;
}

void ScheduledTimer::SetInterval(std::int32_t milliseconds) {
    m_interval = milliseconds;
    if (m_enabled) Schedule();
}

double TickScheduler::Now() const { return m_ticking > 0 ? m_now : std::max(m_clock(), m_now); }

std::optional<double> TickScheduler::NextDueMs() const {
    const ScheduledTimer* next = Earliest();
    if (next == nullptr) return std::nullopt;
    return next->m_dueMs;
}

ScheduledTimer* TickScheduler::Earliest() const {
    ScheduledTimer* next = nullptr;
    for (ScheduledTimer* timer : m_timers) {
        if (!timer->m_enabled) continue;
        if (next == nullptr || timer->m_dueMs < next->m_dueMs ||
            (timer->m_dueMs == next->m_dueMs && timer->m_order < next->m_order))
            next = timer;
    }
    return next;
}

void TickScheduler::Wake() {
    // Only ticks due by this reading: handlers that take longer than the interval cannot keep
    // the page from the browser.
    const double wakeNow = Now();
    const ScheduledTimer* first = Earliest();
    // Choice: after a stall each running timer fires once and starts a fresh interval from now,
    // as the desktop timer delivers its piled-up expirations as one.
    const bool stalled = first != nullptr && wakeNow - first->m_dueMs > kStallMs;
    for (ScheduledTimer* next = Earliest(); next != nullptr && next->m_dueMs <= wakeNow; next = Earliest()) {
        if (stalled) next->m_dueMs = wakeNow;
        Fire(*next, std::max(next->m_dueMs, m_now));
    }
}

void TickScheduler::Fire(ScheduledTimer& timer, double now) {
    m_now = now;
    // The next tick one interval on; one interval from now if a wait has passed it already.
    timer.m_dueMs += timer.m_interval;
    if (timer.m_dueMs <= now) timer.m_dueMs = now + timer.m_interval;
    ++m_ticking;
    timer.m_onTick();
    --m_ticking;
}

}  // namespace kelmora
