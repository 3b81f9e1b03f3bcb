#pragma once
// What ticks under QtTimer. Two implementations, of which CMake builds one: the kernel's timerfd
// on Linux (timer_source_timerfd.cpp) and Qt's precise QTimer anywhere Qt runs
// (timer_source_precise.cpp, also on Linux with -DKELMORA_PORTABLE_TIMER=ON).

#include <cstdint>
#include <functional>
#include <memory>

namespace kelmora {

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Expires every `milliseconds` from now on, on the thread's event loop; 0 stops it. Either
    // way an expiry that is waiting to be delivered is dropped.
    virtual void Start(std::int32_t milliseconds) = 0;
};

// A stopped source that calls `onExpiry` once for each delivery, however many periods passed.
std::unique_ptr<TimerSource> MakeTimerSource(std::function<void()> onExpiry);

}  // namespace kelmora
