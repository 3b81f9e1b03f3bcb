#include "display/qt/qt_game_window.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/segment_digit/segment_digit_widget.h"
#include "display/qt/colours.h"
#include "display/qt/game_accessibility.h"
#include "display/qt/key_codes.h"
#include "engine/frmOnePlayer.h"

namespace kelmora {

namespace {
// Twips to device pixels. Choice: a fill covers the half-open pixel range between its rounded
// edges, so boxes that share an edge value tile with no gap and no overlap.
int ToDevice(float twips, qreal ratio) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * ratio / kTwipsPerPixel));
}

// Choice: a line of the design is round(ratio) device pixels wide, at least one, and ends where
// its one logical pixel ends, on the well's side for the walls. At ratio 2 it covers exactly
// the two device pixels of its logical pixel; at 1.5 it is two pixels wide and still meets the
// well's fills without covering any of them.
QRect WallDeviceRect(const WallLine& line, qreal ratio) {
    const int width = std::max(1, static_cast<int>(std::lround(ratio)));
    const int right = ToDevice(static_cast<float>(line.x2 + kTwipsPerPixel), ratio);
    const int bottom = ToDevice(static_cast<float>(line.y2 + kTwipsPerPixel), ratio);
    const int left = line.x1 == line.x2 ? right - width : ToDevice(static_cast<float>(line.x1), ratio);
    const int top = line.y1 == line.y2 ? bottom - width : ToDevice(static_cast<float>(line.y1), ratio);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
}  // namespace

QtGameWindow::QtGameWindow(MonotonicClock& clock)
    : m_time(clock),
      m_controls(QtControlKit{this, m_time}, m_form),
      m_form(m_controls.Layer(*this, m_clock, m_random, m_events)) {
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

    CreateSurface(devicePixelRatioF());
    InstallGameAccessibility();
    m_form.Form_Load();
}

QtGameWindow::~QtGameWindow() = default;

void QtGameWindow::CreateSurface(qreal ratio) {
    // The picture is in device pixels and the window keeps the ratio (see paintEvent).
    m_ratio = ratio;
    m_surface = TiledImage(QSize(width(), height()) * ratio, ToQRgb(m_backColor));
    m_surfaceIsNew = true;
}

void QtGameWindow::Fill(float x1, float y1, float x2, float y2, ColourWord colour) {
    const qreal ratio = m_ratio;
    const int left = std::max(0, ToDevice(std::min(x1, x2), ratio));
    const int right = std::min(m_surface.Size().width(), ToDevice(std::max(x1, x2), ratio));
    const int top = std::max(0, ToDevice(std::min(y1, y2), ratio));
    const int bottom = std::min(m_surface.Size().height(), ToDevice(std::max(y1, y2), ratio));
    if (left >= right || top >= bottom) return;
    m_surface.Fill(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ToQRgb(colour));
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
    m_surface.FillAll(ToQRgb(colour));
    if (!m_inPaint) update();
}

void QtGameWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Choice: the surface follows the ratio this paint draws at, the painter's, rather than the
    // widget's: after a live change of a Wayland output's scale, Qt 6.4 gives the widget the new
    // ratio while the window's buffer, and so the painter, keeps the old one.
    const qreal ratio = painter.deviceTransform().m11();
    m_inPaint = true;
    // Choice: the picture persists, so a covered window comes back as it was. The form's Paint
    // handler runs only on a new surface: the first show, or a screen of another pixel ratio.
    if (m_ratio != ratio) CreateSurface(ratio);
    if (m_surfaceIsNew) {
        m_surfaceIsNew = false;
        m_form.Form_Paint();
    }
    m_inPaint = false;

    // The walls lie outside the well, so no fill ever reaches them; a new background clears
    // them, and they go back onto the surface here before it is shown.
    for (const WallLine& line : kWallLines) m_surface.Fill(WallDeviceRect(line, ratio), ToQRgb(kWallColour));

    // The surface goes to the screen one device pixel to one, also at a fractional ratio, where
    // a logical rectangle has no whole device edges. Choice: one rectangle of the region to
    // repaint at a time: clipped to a rectangle, QPainter fills and copies line by line, where
    // under the region's complex clip (the window minus its opaque children) its blend hands
    // every large paint to a pool of worker threads, eight more threads for the first frame.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    for (const QRect& logical : event->region()) {
        const QPoint from(static_cast<int>(std::floor(logical.x() * ratio)),
                          static_cast<int>(std::floor(logical.y() * ratio)));
        const QPoint to(static_cast<int>(std::ceil((logical.x() + logical.width()) * ratio)),
                        static_cast<int>(std::ceil((logical.y() + logical.height()) * ratio)));
        const QRect device(from, to - QPoint(1, 1));
        painter.setClipRect(device);
        m_surface.Draw(painter, device);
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
