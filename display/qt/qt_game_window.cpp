#include "display/qt/qt_game_window.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/segment_digit/segment_digit_widget.h"
#include "display/qt/colours.h"
#include "display/qt/key_codes.h"
#include "engine/frmOnePlayer.h"

namespace kelmora {

namespace {
// Twips to device pixels. Choice: a fill covers the half-open pixel range between its rounded
// edges, so boxes that share an edge value tile with no gap and no overlap.
int ToDevice(float twips, qreal ratio) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * ratio / kTwipsPerPixel));
}
}  // namespace

QtGameWindow::QtGameWindow()
    : m_controls(QtControlKit{this}, m_form), m_form(m_controls.Layer(*this, m_clock, m_random, m_events)) {
    setWindowTitle(QString::fromUtf8(kWindowCaption.data(), static_cast<qsizetype>(kWindowCaption.size())));
    setFixedSize(ToPixels(kClientWidthTwips), ToPixels(kClientHeightTwips));
    // Everything on the window is painted from the surface image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    for (std::size_t order = 0; order < kScoreRowLeftToRight.size(); ++order) {
        auto widget =
            std::make_unique<SegmentDigitWidget>(m_controls.DigitAt(kScoreRowLeftToRight[order]), &ToQColor, this);
        const Rect rect = ScoreRowRect(order);
        widget->setGeometry(ToPixels(rect.left), ToPixels(rect.top), ToPixels(rect.width), ToPixels(rect.height));
        m_digitWidgets[order] = std::move(widget);
    }

    // The window sees every key first, whatever child has the focus.
    for (QObject* child : children()) child->installEventFilter(this);

    CreateSurface();
    m_form.Form_Load();
}

QtGameWindow::~QtGameWindow() = default;

void QtGameWindow::CreateSurface() {
    const qreal ratio = devicePixelRatioF();
    m_surface = QImage(QSize(width(), height()) * ratio, QImage::Format_RGB32);
    m_surface.setDevicePixelRatio(ratio);
    m_surface.fill(ToQRgb(m_backColor));
    m_surfaceIsNew = true;
}

void QtGameWindow::Fill(float x1, float y1, float x2, float y2, ColourWord colour) {
    const qreal ratio = m_surface.devicePixelRatio();
    const int left = std::max(0, ToDevice(std::min(x1, x2), ratio));
    const int right = std::min(m_surface.width(), ToDevice(std::max(x1, x2), ratio));
    const int top = std::max(0, ToDevice(std::min(y1, y2), ratio));
    const int bottom = std::min(m_surface.height(), ToDevice(std::max(y1, y2), ratio));
    if (left >= right || top >= bottom) return;
    const QRgb rgb = ToQRgb(colour);
    for (int y = top; y < bottom; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(m_surface.scanLine(y));
        std::fill(line + left, line + right, rgb);
    }
    // Only the filled region is repainted, on the next pass of the event loop.
    if (!m_inPaint) {
        const int logicalLeft = static_cast<int>(std::floor(left / ratio));
        const int logicalTop = static_cast<int>(std::floor(top / ratio));
        update(QRect(QPoint(logicalLeft, logicalTop), QPoint(static_cast<int>(std::ceil(right / ratio)) - 1,
                                                             static_cast<int>(std::ceil(bottom / ratio)) - 1)));
    }
}

void QtGameWindow::SetBackColor(ColourWord colour) {
    m_backColor = colour;
    m_surface.fill(ToQRgb(colour));
    if (!m_inPaint) update();
}

void QtGameWindow::paintEvent(QPaintEvent* event) {
    m_inPaint = true;
    // Choice: the picture persists, so a covered window comes back as it was. The form's Paint
    // handler runs only on a new surface: the first show, or a screen of another pixel ratio.
    if (m_surface.devicePixelRatio() != devicePixelRatioF()) CreateSurface();
    if (m_surfaceIsNew) {
        m_surfaceIsNew = false;
        m_form.Form_Paint();
    }
    m_inPaint = false;

    QPainter painter(this);
    const QRect exposed = event->rect();
    const qreal ratio = m_surface.devicePixelRatio();
    painter.drawImage(
        QRectF(exposed), m_surface,
        QRectF(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio, exposed.height() * ratio));
    // The walls are one-pixel lines, one pixel outside the well, so no fill ever reaches them.
    for (const WallLine& line : kWallLines) {
        const QPoint from(ToPixels(line.x1), ToPixels(line.y1));
        const QPoint to(ToPixels(line.x2), ToPixels(line.y2));
        painter.fillRect(QRect(from, to), ToQColor(kWallColour));
    }
}

void QtGameWindow::keyPressEvent(QKeyEvent* event) {
    const std::int32_t code = GameKeyCode(*event);
    m_keysDown.set(static_cast<std::size_t>(code));
    m_form.Form_KeyDown(code);
}

void QtGameWindow::keyReleaseEvent(QKeyEvent* event) {
    // A held key makes X11 send release/press pairs marked as auto-repeat; the game wants
    // repeated key-downs and one key-up at the real release.
    if (event->isAutoRepeat()) return;
    const std::int32_t code = GameKeyCode(*event);
    m_keysDown.reset(static_cast<std::size_t>(code));
    m_form.Form_KeyUp(code);
}

void QtGameWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) ReleaseHeldKeys();
    QWidget::changeEvent(event);
}

void QtGameWindow::hideEvent(QHideEvent* event) {
    // Also on minimising: Qt hides a window that is minimised. Keys reach a window that is not
    // the active one too (on X11 without a window manager, the window under the pointer), so
    // the hide is not left to the loss of activation.
    ReleaseHeldKeys();
    QWidget::hideEvent(event);
}

void QtGameWindow::ReleaseHeldKeys() {
    // Choice (decision 10): once the keyboard goes to another window, or this one is hidden or
    // minimised, the real release of a held key goes elsewhere. Without it a held soft drop
    // would stay on for good, so the release is given here.
    if (m_keysDown.none()) return;
    for (std::size_t code = 0; code < m_keysDown.size(); ++code) {
        if (!m_keysDown.test(code)) continue;
        m_keysDown.reset(code);
        m_form.Form_KeyUp(static_cast<std::int32_t>(code));
    }
}

bool QtGameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelmora
