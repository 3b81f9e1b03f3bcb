#include "display/qt/qt_timer.h"

#include <utility>

namespace kelmora {

QtTimer::QtTimer(std::int32_t intervalMs, std::function<void()> onTick)
    : m_onTick(std::move(onTick)), m_interval(intervalMs), m_source(MakeTimerSource([this] { Expired(); })) {}

void QtTimer::SetEnabled(bool on) {
    // Enabling a timer that already runs leaves its rhythm alone.
    if (on == m_enabled) return;
    m_enabled = on;
    m_source->Start(on ? m_interval : 0);
}

// A running timer starts a fresh full interval; a stopped one stays stopped.
void QtTimer::SetInterval(std::int32_t milliseconds) {
    m_interval = milliseconds;
    if (m_enabled) m_source->Start(m_interval);
}

void QtTimer::Expired() {
    if (m_enabled) m_onTick();
}

}  // namespace kelmora
