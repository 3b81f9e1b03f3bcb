#pragma once
// The Qt side of the window layer's controls and services.

#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "display/layout.h"
#include "display/window_layer.h"

namespace kelmora {

// A periodic timer on the kernel's monotonic clock (a timerfd watched by the event loop).
// QTimer rounds every wait up to a whole millisecond and sleeps with slack on top, so a 1 ms
// timer restarted at every tick, as the soft drop's is, falls well short of 1000 ticks a second,
// and each gravity interval runs a millisecond or two long. Expirations that fall while the
// thread is busy become one tick, never a queue of them.
class QtTimer final : public Timer {
public:
    QtTimer(std::int32_t intervalMs, std::function<void()> onTick);
    ~QtTimer();
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;

    void SetEnabled(bool on) override;
    bool Enabled() const override { return m_enabled; }
    void SetInterval(std::int32_t milliseconds) override;
    std::int32_t Interval() const override { return m_interval; }

private:
    void Arm(std::int32_t milliseconds);
    void Expired();

    int m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onTick;
    std::int32_t m_interval;
    bool m_enabled = false;
};

class QtLabel final : public Label {
public:
    QtLabel(const LabelLayout& layout, QWidget* parent);
    void SetCaption(std::string_view text) override;
    void SetBackColor(ColourWord colour) override;
    void SetForeColor(ColourWord colour) override;
    QLabel& Widget() { return m_label; }

private:
    QLabel m_label;
};

class QtButton final : public Button {
public:
    QtButton(QWidget* parent, std::function<void()> onClick);
    void SetVisible(bool visible) override { m_button.setVisible(visible); }
    QPushButton& Widget() { return m_button; }

private:
    QPushButton m_button;
};

class QtClock final : public Clock {
public:
    float TimeOfDay() override;
    void WaitOneSecond() override;
};

class QtEventPump final : public EventPump {
public:
    void ProcessPendingEvents() override;
};

// Twips to logical pixels.
constexpr int ToPixels(std::int32_t twips) { return twips / kTwipsPerPixel; }

}  // namespace kelmora
