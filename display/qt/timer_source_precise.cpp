// The portable timer: a QTimer with Qt::PreciseTimer, wherever Qt runs. It keeps whole
// milliseconds, so a 1 ms soft drop gives fewer ticks a second than the timerfd does on Linux.

#include <QTimer>
#include <utility>

#include "display/qt/timer_source.h"

namespace kelmora {
namespace {

class PreciseTimerSource final : public TimerSource {
public:
    explicit PreciseTimerSource(std::function<void()> onExpiry) {
        m_timer.setTimerType(Qt::PreciseTimer);
        // The event loop delivers an overdue QTimer once, however many periods it missed.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onExpiry));
    }

    void Start(std::int32_t milliseconds) override {
        // QTimer takes 0 for "as often as possible"; here it stops, as a zero timerfd does.
        // start() and stop() both drop a timeout that has not been delivered yet.
        if (milliseconds > 0)
            m_timer.start(milliseconds);
        else
            m_timer.stop();
    }

private:
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<TimerSource> MakeTimerSource(std::function<void()> onExpiry) {
    return std::make_unique<PreciseTimerSource>(std::move(onExpiry));
}

}  // namespace kelmora
