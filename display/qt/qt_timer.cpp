#include "display/qt/qt_timer.h"

#include <utility>

namespace kelmora {

QtTimer::QtTimer(WindowTime& time, std::int32_t intervalMs, std::function<void()> onTick, const SourceMaker& makeSource)
    : m_time(time), m_onTick(std::move(onTick)), m_interval(intervalMs), m_source(makeSource([this] { Expired(); })) {}

void QtTimer::SetEnabled(bool on) {
    if (on == m_enabled) return;
    m_enabled = on;
    if (on)
        ArmAfter(m_time.Now());
    else
        m_source->Stop();
}

void QtTimer::SetInterval(std::int32_t milliseconds) {
    m_interval = milliseconds;
    if (m_enabled) ArmAfter(m_time.Now());
}

void QtTimer::ArmAfter(Instant from) {
    // Choice: an interval of 0 never ticks (the game sets none); a wait of 0 would spin the loop.
    if (m_interval <= 0) {
        m_source->Stop();
        return;
    }
    m_due = from + std::chrono::milliseconds(m_interval);
    m_source->StartAt(m_due);
}

void QtTimer::Expired() {
    const Instant woke = m_time.Clock().Now();
    const Instant due = woke - m_due > kStall ? woke : m_due;
    ArmAfter(due);  // the next tick, unless the handler arms the timer again or stops it
    m_time.RunTick(due, m_onTick);
}

}  // namespace kelmora
