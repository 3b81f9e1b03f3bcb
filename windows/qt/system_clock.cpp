#include "windows/qt/system_clock.h"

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

}  // namespace kelmora
