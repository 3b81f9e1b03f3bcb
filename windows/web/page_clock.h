#pragma once
// The page's side of the window's timers: performance.now() as the scheduler's clock, a sleep
// that yields to the browser, and the page's one wake (Kelmora.wakeAt in page/page.js) as the
// alarm that wakes the scheduler.

#include <functional>
#include <optional>
#include <utility>

#include "windows/shared/tick_scheduler.h"

namespace kelmora {

class PageClock final : public MonotonicClock, public TickAlarm {
public:
    // `newSurface` makes and paints a new surface when the page asks for one during a sleep.
    explicit PageClock(std::function<void()> newSurface) : m_newSurface(std::move(newSurface)) {}

    Instant Now() const override;
    // A time on performance.now()'s scale, in milliseconds, as the clock's.
    static Instant FromPageMs(double ms);
    // Yields to the browser (emscripten's Asyncify), so the page paints meanwhile and uses no
    // CPU; input that arrives is only queued until the sleep ends, but for a new surface (a zoom,
    // another screen), which is made at once and the sleep goes on.
    void SleepUntil(Instant until) override;
    void WakeAt(std::optional<Instant> due) override;

private:
    std::function<void()> m_newSurface;
};

}  // namespace kelmora
