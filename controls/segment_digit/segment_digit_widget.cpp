#include "controls/segment_digit/segment_digit_widget.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

namespace kelmora {
namespace {

// The window maps twips to logical pixels at this ratio and leaves the rest to Qt's scaling.
constexpr float kTwipsPerPixel = 15.0f;

}  // namespace

SegmentDigitWidget::SegmentDigitWidget(ctlSport& control, QColor (*resolveColour)(ColourWord), QWidget* parent)
    : QWidget(parent), m_control(control), m_resolveColour(resolveColour) {
    // The game window takes every key; a digit must never steal the focus from it.
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills every pixel with the background, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_control.SetHost(this);
}

SegmentDigitWidget::~SegmentDigitWidget() {
    // The control may outlive its widget; it must not call a host that is gone.
    m_control.SetHost(nullptr);
}

void SegmentDigitWidget::PropertyChanged(std::string_view) {
    // The game keeps no layout of its own to save, so a changed property needs no action.
}

void SegmentDigitWidget::Repaint() { update(); }

void SegmentDigitWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_control.UserControl_Resize(static_cast<float>(width()) * kTwipsPerPixel,
                                 static_cast<float>(height()) * kTwipsPerPixel);
}

void SegmentDigitWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_resolveColour(m_control.BackColor()));
    // Choice: a segment is a one-pixel aliased line at any screen scale, the crisp look of the
    // design; Qt rounds the fractional end points to pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const SegmentLine& segment : m_control.Segments()) {
        if (!segment.Visible) continue;
        QPen pen(m_resolveColour(segment.BorderColor), 1, Qt::SolidLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(QLineF(segment.X1 / kTwipsPerPixel, segment.Y1 / kTwipsPerPixel, segment.X2 / kTwipsPerPixel,
                                segment.Y2 / kTwipsPerPixel));
    }
}

}  // namespace kelmora
