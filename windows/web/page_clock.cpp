#include "windows/web/page_clock.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "windows/web/page_calls.h"

namespace kelmora {

namespace {
// Rounded up: the page's timeouts count whole milliseconds, and a sleep must not end early.
std::int32_t MillisecondsUntil(Instant until, Instant now) {
    return static_cast<std::int32_t>(
        std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
}
}  // namespace

Instant PageClock::Now() const { return FromPageMs(emscripten_get_now()); }

Instant PageClock::FromPageMs(double ms) {
    return Instant{std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double, std::milli>(ms))};
}

void PageClock::SleepUntil(Instant until) {
    kelmora_input_hold(1);
    // A timeout may end a little early on performance.now()'s coarser steps, and a new surface
    // ends it at once: sleep the rest.
    for (Instant now = Now(); now < until; now = Now())
        if (kelmora_sleep(MillisecondsUntil(until, now)) != 0) m_newSurface();
    kelmora_input_hold(0);
}

// On performance.now()'s own scale, so that the page wakes the game at the tick's time, not at
// the next whole millisecond after it.
void PageClock::WakeAt(std::optional<Instant> due) {
    kelmora_wake_at(due ? std::chrono::duration<double, std::milli>(due->time_since_epoch()).count() : -1.0);
}

}  // namespace kelmora
