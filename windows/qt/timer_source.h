#pragma once
// What wakes the window's timers (qt_ticks.h). Two implementations, of which CMake builds one:
// the kernel's timerfd on Linux (timer_source_timerfd.cpp) and Qt's precise QTimer anywhere Qt
// runs (timer_source_precise.cpp, also on Linux with -DKELMORA_PORTABLE_TIMER=ON). Both wake on
// SystemClock's time.

#include <functional>
#include <memory>

#include "windows/qt/system_clock.h"

namespace kelmora {

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Expires once, at `deadline` or as soon after as the event loop gets to it; at once if it
    // has passed. It replaces the deadline before and drops an expiry waiting to be delivered.
    virtual void StartAt(Instant deadline) = 0;
    // Drops the deadline and an expiry waiting to be delivered: nothing expires until StartAt.
    virtual void Stop() = 0;
};

// A stopped source that calls `onExpiry` on the thread's event loop for each expiry.
std::unique_ptr<TimerSource> MakeTimerSource(std::function<void()> onExpiry);

}  // namespace kelmora
