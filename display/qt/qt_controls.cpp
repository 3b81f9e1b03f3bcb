#include "display/qt/qt_controls.h"

#include <QCoreApplication>
#include <QFont>
#include <QPalette>
#include <QTime>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "display/qt/colours.h"

namespace kelmora {

QtTimer::QtTimer(std::int32_t intervalMs, std::function<void()> onTick)
    : m_fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
      m_onTick(std::move(onTick)),
      m_interval(intervalMs) {
    if (m_fd < 0) qFatal("timerfd_create: %s", std::strerror(errno));
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Expired(); });
}

QtTimer::~QtTimer() {
    m_notifier.reset();
    ::close(m_fd);
}

void QtTimer::Arm(std::int32_t milliseconds) {
    const std::int64_t ns = std::int64_t{milliseconds} * 1'000'000;
    const timespec period{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    // 0 disarms. Arming or disarming also clears an expiry that is waiting to be read, so a
    // stopped or restarted timer never delivers a stale tick.
    const itimerspec setting{period, period};
    timerfd_settime(m_fd, 0, &setting, nullptr);
}

void QtTimer::SetEnabled(bool on) {
    // Enabling a timer that already runs leaves its rhythm alone.
    if (on == m_enabled) return;
    m_enabled = on;
    Arm(on ? m_interval : 0);
}

// A running timer starts a fresh full interval; a stopped one stays stopped.
void QtTimer::SetInterval(std::int32_t milliseconds) {
    m_interval = milliseconds;
    if (m_enabled) Arm(m_interval);
}

void QtTimer::Expired() {
    std::uint64_t expirations = 0;
    if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations) return;
    if (m_enabled) m_onTick();
}

QtLabel::QtLabel(const LabelLayout& layout, QWidget* parent) : m_label(parent) {
    m_label.setGeometry(ToPixels(layout.rect.left), ToPixels(layout.rect.top), ToPixels(layout.rect.width),
                        ToPixels(layout.rect.height));
    QFont font;
    font.setFamilies({QString::fromUtf8(kLabelFontFamily.data(), static_cast<qsizetype>(kLabelFontFamily.size()))});
    // Choice: the layout is in pixels at 96 dpi, so the font is too: 20.25 pt there is 27 px,
    // whatever dpi the screen reports. Qt scales both on high-dpi screens.
    font.setPixelSize(static_cast<int>(kLabelFontPoints * 96.0 / 72.0));
    font.setWeight(QFont::Normal);
    m_label.setFont(font);
    m_label.setTextFormat(Qt::PlainText);
    m_label.setWordWrap(true);
    m_label.setAlignment(Qt::AlignTop | (layout.align == Align::Right ? Qt::AlignRight : Qt::AlignLeft));
    m_label.setAutoFillBackground(true);  // labels are opaque
    m_label.setFocusPolicy(Qt::NoFocus);
    SetCaption(layout.caption);
    SetBackColor(layout.backColor);
    SetForeColor(layout.foreColor);
}

void QtLabel::SetCaption(std::string_view text) {
    m_label.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QtLabel::SetBackColor(ColourWord colour) {
    QPalette palette = m_label.palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    m_label.setPalette(palette);
}

void QtLabel::SetForeColor(ColourWord colour) {
    QPalette palette = m_label.palette();
    palette.setColor(QPalette::WindowText, ToQColor(colour));
    m_label.setPalette(palette);
}

QtButton::QtButton(QWidget* parent, std::function<void()> onClick) : m_button(parent) {
    m_button.setText(QString::fromUtf8(kStartButtonCaption.data(), static_cast<qsizetype>(kStartButtonCaption.size())));
    m_button.setGeometry(ToPixels(kStartButtonRect.left), ToPixels(kStartButtonRect.top),
                         ToPixels(kStartButtonRect.width), ToPixels(kStartButtonRect.height));
    // The game's keys belong to the window: the button must never hold the keyboard focus.
    m_button.setFocusPolicy(Qt::NoFocus);
    QObject::connect(&m_button, &QPushButton::clicked, std::move(onClick));
}

float QtClock::TimeOfDay() { return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f; }

void QtClock::WaitOneSecond() {
    // A monotonic clock: no busy loop, and midnight cannot stretch the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now())
        std::this_thread::sleep_for(end - now);
}

void QtEventPump::ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace kelmora
