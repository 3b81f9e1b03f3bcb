#include "windows/qt/qt_ticks.h"

namespace kelmora {

QtTicks::QtTicks(MonotonicClock& clock)
    // One tick a wake: a tick that is already due wakes the loop again at once, so the input that
    // came meanwhile is handled between late ticks.
    : m_source(MakeTimerSource([this] { m_scheduler.Wake(TickScheduler::Fires::FirstDue); })),
      m_scheduler(clock, this) {}

void QtTicks::WakeAt(std::optional<Instant> due) {
    if (due)
        m_source->StartAt(*due);
    else
        m_source->Stop();
}

}  // namespace kelmora
