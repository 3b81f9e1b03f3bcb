#pragma once
// The window's timers on Qt's event loop: the scheduler (docs/decisions.md, 12) on a monotonic
// clock, woken by one timer source armed for its next due tick.

#include <memory>
#include <optional>

#include "windows/qt/timer_source.h"
#include "windows/shared/tick_scheduler.h"

namespace kelmora {

class QtTicks final : private TickAlarm {
public:
    // The source is the one this build wakes on; it wakes on SystemClock's time, which `clock`
    // keeps (a test may replace the sleep).
    explicit QtTicks(MonotonicClock& clock);
    QtTicks(const QtTicks&) = delete;
    QtTicks& operator=(const QtTicks&) = delete;

    TickScheduler& Scheduler() { return m_scheduler; }

private:
    void WakeAt(std::optional<Instant> due) override;

    std::unique_ptr<TimerSource> m_source;
    TickScheduler m_scheduler;
};

}  // namespace kelmora
