#pragma once
// The Qt side of the window layer's controls and services.

#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <functional>

#include "window_layer/layout.h"
#include "window_layer/window_layer.h"
#include "windows/shared/tick_scheduler.h"

namespace kelmora {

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

// The time of day from the system; the one-second wait on the window's timers' clock.
class QtClock final : public Clock {
public:
    explicit QtClock(TickScheduler& scheduler) : m_scheduler(scheduler) {}
    float TimeOfDay() override;
    void WaitOneSecond() override { m_scheduler.Sleep(std::chrono::seconds(1)); }

private:
    TickScheduler& m_scheduler;
};

class QtEventPump final : public EventPump {
public:
    void ProcessPendingEvents() override;
};

}  // namespace kelmora
