#include "display/qt/window_time.h"

#include <thread>

namespace kelmora {

void SystemClock::SleepUntil(Instant until) {
    // sleep_until may return early on a signal; the loop sleeps the rest.
    while (Now() < until) std::this_thread::sleep_until(until);
}

SystemClock& SystemClock::Instance() {
    static SystemClock clock;
    return clock;
}

void WindowTime::Sleep(std::chrono::nanoseconds span) {
    const Instant until = Now() + span;
    m_clock.SleepUntil(until);
    if (m_tickDue) m_tickDue = until;
}

}  // namespace kelmora
