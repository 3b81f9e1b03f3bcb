#pragma once
// The window layer's timer on Qt's event loop.

#include <cstdint>
#include <functional>
#include <memory>

#include "display/qt/timer_source.h"
#include "window/window_layer.h"

namespace kelmora {

// A periodic timer with the window layer's contract: enabling a running timer leaves its rhythm
// alone, a new interval restarts a running timer and leaves a stopped one stopped, expiries that
// fall while the thread is busy become one tick, and a stopped timer never delivers an expiry
// that was waiting. What ticks underneath is a TimerSource, chosen when the project is configured.
class QtTimer final : public Timer {
public:
    QtTimer(std::int32_t intervalMs, std::function<void()> onTick);
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;

    void SetEnabled(bool on) override;
    bool Enabled() const override { return m_enabled; }
    void SetInterval(std::int32_t milliseconds) override;
    std::int32_t Interval() const override { return m_interval; }

private:
    void Expired();

    std::function<void()> m_onTick;
    std::int32_t m_interval;
    bool m_enabled = false;
    std::unique_ptr<TimerSource> m_source;
};

}  // namespace kelmora
