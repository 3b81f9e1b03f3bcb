// The timer on the kernel's monotonic clock, a timerfd watched by the event loop. QTimer rounds
// every wait up to a whole millisecond and sleeps with slack on top, so a 1 ms timer restarted at
// every tick, as the soft drop's is, falls well short of 1000 ticks a second. The timerfd wakes at
// an absolute deadline to the nanosecond, and one that has passed wakes at once, so a late wake
// catches up. Linux only; CMake picks this file there.

#include <sys/timerfd.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

#include "windows/qt/timer_source.h"

namespace kelmora {
namespace {

class TimerfdSource final : public TimerSource {
public:
    // steady_clock counts CLOCK_MONOTONIC, so its instants are the timerfd's absolute times.
    explicit TimerfdSource(std::function<void()> onExpiry)
        : m_fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)), m_onExpiry(std::move(onExpiry)) {
        if (m_fd < 0) qFatal("timerfd_create: %s", std::strerror(errno));
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Expired(); });
    }
    ~TimerfdSource() override {
        m_notifier.reset();
        ::close(m_fd);
    }
    TimerfdSource(const TimerfdSource&) = delete;
    TimerfdSource& operator=(const TimerfdSource&) = delete;

    // Arming or disarming also clears an expiry waiting to be read.
    void StartAt(Instant deadline) override {
        const std::int64_t ns = std::chrono::nanoseconds(deadline.time_since_epoch()).count();
        const itimerspec once{{}, {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)}};
        timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &once, nullptr);
    }
    void Stop() override {
        const itimerspec disarmed{};
        timerfd_settime(m_fd, 0, &disarmed, nullptr);
    }

private:
    void Expired() {
        // Nothing to read when the source was stopped or restarted since the kernel woke us.
        std::uint64_t expirations = 0;
        if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations) return;
        m_onExpiry();
    }

    int m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onExpiry;
};

}  // namespace

std::unique_ptr<TimerSource> MakeTimerSource(std::function<void()> onExpiry) {
    return std::make_unique<TimerfdSource>(std::move(onExpiry));
}

}  // namespace kelmora
