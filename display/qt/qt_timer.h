#pragma once
// The window layer's timer on Qt's event loop.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "display/qt/timer_source.h"
#include "display/qt/window_time.h"
#include "window/window_layer.h"

namespace kelmora {

// A periodic timer with the window layer's contract, its ticks due one interval apart on the
// window's time. Enabling a stopped timer or setting the interval of a running one makes it due
// one interval after "now" (inside a tick, that tick's due time); enabling a running timer leaves
// its phase alone; a new interval leaves a stopped timer stopped; a stopped timer never delivers
// an expiry that was waiting. A tick that comes late is handled at its due time, and the next
// falls due one interval after it, so late ticks catch up one by one; after a stall of more
// than kStall the missed ticks are dropped and the one tick delivered counts from the real time.
class QtTimer final : public Timer {
public:
    static constexpr std::chrono::milliseconds kStall{250};

    using SourceMaker = std::function<std::unique_ptr<TimerSource>(std::function<void()> onExpiry)>;

    // The source is the one this build wakes on, unless a test gives its own.
    QtTimer(WindowTime& time, std::int32_t intervalMs, std::function<void()> onTick,
            const SourceMaker& makeSource = MakeTimerSource);
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;

    void SetEnabled(bool on) override;
    bool Enabled() const override { return m_enabled; }
    void SetInterval(std::int32_t milliseconds) override;
    std::int32_t Interval() const override { return m_interval; }

private:
    void ArmAfter(Instant from);
    void Expired();

    WindowTime& m_time;
    std::function<void()> m_onTick;
    std::int32_t m_interval;
    bool m_enabled = false;
    Instant m_due{};  // of the next tick, while enabled
    std::unique_ptr<TimerSource> m_source;
};

}  // namespace kelmora
