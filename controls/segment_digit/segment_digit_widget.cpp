#include "controls/segment_digit/segment_digit_widget.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

#include "window_layer/line_pixels.h"

namespace kelmora {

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

void SegmentDigitWidget::PropertyChanged(std::string_view name) {
    // The game keeps no layout of its own to save; only a reader of the number hears of it.
    if (name == "Number" && m_numberWatcher) m_numberWatcher();
}

void SegmentDigitWidget::Repaint() { update(); }

void SegmentDigitWidget::SetDesignSize(QSize pixels) {
    if (pixels == m_designSize) return;
    m_designSize = pixels;
    ResizeControl();
}

void SegmentDigitWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeControl();
}

QSize SegmentDigitWidget::ControlSize() const { return m_designSize.isEmpty() ? size() : m_designSize; }

void SegmentDigitWidget::ResizeControl() {
    // The window maps twips to logical pixels and leaves the rest to Qt's scaling.
    const QSize pixels = ControlSize();
    m_control.UserControl_Resize(static_cast<float>(pixels.width() * kTwipsPerPixel),
                                 static_cast<float>(pixels.height() * kTwipsPerPixel));
}

void SegmentDigitWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_resolveColour(m_control.BackColor()));
    // Choice: a segment is an aliased line, crisp, placed by the one line rule of every window.
    // The ratio is the one the painter draws at (the widget's may be ahead of it, see QtGameWindow).
    painter.setRenderHint(QPainter::Antialiasing, false);
    // At another size than the control's, its layout pixels are drawn that much larger, and so
    // are the lines.
    const QSize pixels = ControlSize();
    const qreal scaleX = static_cast<qreal>(this->width()) / pixels.width();
    const qreal scaleY = static_cast<qreal>(height()) / pixels.height();
    const int width = LineWidth(painter.deviceTransform().m11() * scaleX);
    if (pixels != size()) painter.scale(scaleX, scaleY);
    for (const SegmentLine& segment : m_control.Segments()) {
        if (!segment.Visible) continue;
        QPen pen(m_resolveColour(segment.BorderColor), width, Qt::SolidLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(
            QLineF(LinePoint(segment.X1), LinePoint(segment.Y1), LinePoint(segment.X2), LinePoint(segment.Y2)));
    }
}

}  // namespace kelmora
