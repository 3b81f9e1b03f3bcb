/*
 * Puts Qt widgets and calls behind the label, button, clock and event pump interfaces of the
 * window layer. The constructors place the controls at scale 1, and QtGameWindow::FitContents
 * later sets their geometry and fonts for the window's size. Caption and colours go through the
 * same setters at construction and afterwards.
 */
#include "windows/qt/qt_controls.h"

#include <QCoreApplication>
#include <QFont>
#include <QPalette>
#include <QTime>

#include <utility>

#include "windows/qt/colours.h"
#include "windows/shared/device_pixels.h"

namespace kelmora {

QtLabel::QtLabel(const LabelLayout& layout, QWidget* parent) : m_label(parent) {
    m_label.setGeometry(ToPixels(layout.rect.left), ToPixels(layout.rect.top), ToPixels(layout.rect.width),
                        ToPixels(layout.rect.height));
    QFont font;
    font.setFamilies({QString::fromUtf8(kLabelFontFamily.data(), static_cast<qsizetype>(kLabelFontFamily.size()))});
    font.setPixelSize(kLabelFontPixels);
    font.setWeight(QFont::Normal);
    m_label.setFont(font);
    // Keeps Qt from reading markup in a caption as rich text.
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
    // Changes one role in a copy of the current palette, so the text colour set by SetForeColor
    // survives.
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
    // The connection lasts as long as the button, so whatever onClick captures must stay valid
    // until then.
    QObject::connect(&m_button, &QPushButton::clicked, std::move(onClick));
}

// Seconds since midnight with a fraction: 01:00:00.500 is 3600500 ms and gives 3600.5. The value
// drops back to 0 at midnight.
float QtClock::TimeOfDay() { return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f; }

// Handlers for keys, timers and paints can run inside this call, so the caller's state may have
// changed when it returns.
void QtEventPump::ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace kelmora
