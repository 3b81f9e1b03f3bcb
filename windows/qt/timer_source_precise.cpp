// The portable timer: a single-shot QTimer with Qt::PreciseTimer, wherever Qt runs. It counts
// whole milliseconds from the moment it starts, so each wait is the time left to the deadline,
// rounded up; a deadline that has passed wakes on the event loop's next pass.

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

#include "windows/qt/timer_source.h"

namespace kelmora {
namespace {

class PreciseTimerSource final : public TimerSource {
public:
    explicit PreciseTimerSource(std::function<void()> onExpiry) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onExpiry));
    }

    // start() and stop() both drop a timeout that has not been delivered yet.
    void StartAt(Instant deadline) override {
        // Rounded up, so that it never wakes before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SystemClock::Instance().Now());
        m_timer.start(std::max(left, std::chrono::milliseconds(0)));
    }
    void Stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<TimerSource> MakeTimerSource(std::function<void()> onExpiry) {
    return std::make_unique<PreciseTimerSource>(std::move(onExpiry));
}

}  // namespace kelmora
