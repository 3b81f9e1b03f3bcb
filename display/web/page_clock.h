#pragma once
// The page's side of the window's timers: performance.now() as the scheduler's clock, a sleep
// that yields to the browser, and the page's one timeout as the alarm that wakes the scheduler.

#include <optional>

#include "display/tick_scheduler.h"

namespace kelmora {

class PageClock final : public MonotonicClock, public TickAlarm {
public:
    Instant Now() const override;
    // Yields to the browser (emscripten's Asyncify), so the page paints meanwhile and uses no
    // CPU; input that arrives is only queued until the sleep ends.
    void SleepUntil(Instant until) override;
    void WakeAt(std::optional<Instant> due) override;
};

}  // namespace kelmora
