#include "windows/qt/qt_game_window.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "controls/segment_digit/segment_digit_widget.h"
#include "game/frmOnePlayer.h"
#include "game/game_keys.h"
#include "game/well_geometry.h"
#include "windows/qt/colours.h"
#include "windows/qt/drawable_ratio.h"
#include "windows/qt/game_accessibility.h"
#include "windows/qt/key_codes.h"
#include "windows/shared/device_pixels.h"

namespace kelmora {

namespace {
QRect ToQRect(const DeviceRect& rect) {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}
QRect DeviceBox(const Box& box, qreal ratio) { return ToQRect(ToDeviceRect(box.x1, box.y1, box.x2, box.y2, ratio)); }

// The rectangle scaled by the factor, to whole pixels that cover it all.
QRect Outward(const QRect& rect, qreal factor) {
    const QPoint from(static_cast<int>(std::floor(rect.x() * factor)), static_cast<int>(std::floor(rect.y() * factor)));
    const QPoint to(static_cast<int>(std::ceil((rect.x() + rect.width()) * factor)),
                    static_cast<int>(std::ceil((rect.y() + rect.height()) * factor)));
    return QRect(from, to - QPoint(1, 1));
}

// Every fill of the game lies in the well (its cells, row bands and pause cover) or in the
// preview box (game/board_view.cpp); the rest of the client area is the back colour.
constexpr std::array<Box, 2> kFilledPlaces{kWellCover, kPreviewBox};

// The contents' size in logical pixels at scale 1, and the smallest the window can be made: a
// quarter of it, where the labels' text is still some pixels tall.
constexpr QSize kDesignSize(ToPixels(kClientWidthTwips), ToPixels(kClientHeightTwips));
constexpr QSize kSmallestSize((kDesignSize.width() + 3) / 4, (kDesignSize.height() + 3) / 4);

// The largest scale at which the layout fits a size whole.
qreal ScaleToFit(QSize size) {
    return std::min(static_cast<qreal>(size.width()) / kDesignSize.width(),
                    static_cast<qreal>(size.height()) / kDesignSize.height());
}
// The layout's size at a scale, in whole pixels that it fills.
QSize Scaled(qreal scale) {
    return {static_cast<int>(std::floor(kDesignSize.width() * scale)),
            static_cast<int>(std::floor(kDesignSize.height() * scale))};
}

bool SurfaceFits(qreal ratio) { return FaultOfRatio(ratio) == RatioFault::None; }

void FillPixels(QImage& image, const QRect& rect, QRgb colour) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + rect.left(), line + rect.right() + 1, colour);
    }
}
}  // namespace

QtGameWindow::QtGameWindow(MonotonicClock& clock)
    : m_ticks(clock),
      m_controls(QtControlKit{this, m_ticks.Scheduler()}, m_form),
      m_form(m_controls.Layer(*this, m_clock, m_random, m_events)) {
    // Choice: a scale the window cannot be drawn at ends the game at once with one line, where a
    // bare Qt window shows nothing, a part with a buffer of gigabytes, or a few pixels.
    const qreal ratio = screen()->devicePixelRatio();
    if (const RatioFault fault = FaultOfRatio(ratio); fault != RatioFault::None) {
        std::fputs(RatioFaultLine(fault, ratio).c_str(), stderr);
        std::exit(EXIT_FAILURE);
    }
    setWindowTitle(QString::fromUtf8(kWindowCaption.data(), static_cast<qsizetype>(kWindowCaption.size())));
    // Choice: the window opens at its layout size, or at the largest scale that fits the screen's
    // free area where that is smaller (docs/decisions.md, 14); the window manager's frame is
    // taken off once it is known (FitOnScreen).
    setMinimumSize(kSmallestSize);
    const QSize room = screen()->availableGeometry().size();
    resize(room.width() < kDesignSize.width() || room.height() < kDesignSize.height()
               ? Scaled(ScaleToFit(room)).expandedTo(kSmallestSize)
               : kDesignSize);
    // paintEvent paints every pixel of the window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    for (std::size_t order = 0; order < kScoreRowLeftToRight.size(); ++order) {
        m_digitWidgets[order] =
            std::make_unique<SegmentDigitWidget>(m_controls.DigitAt(kScoreRowLeftToRight[order]), &ToQColor, this);
    }

    // The window sees every key first, whatever child has the focus.
    for (QObject* child : children()) child->installEventFilter(this);

    m_buttonFont = m_controls.cmdStart.Widget().font();
    FitContents();
    CreateSurface(ratio);
    InstallGameAccessibility();
    m_form.Form_Load();
}

QtGameWindow::~QtGameWindow() = default;

void QtGameWindow::CreateSurface(qreal deviceRatio) {
    // The pictures are in device pixels and the window keeps the ratio (see paintEvent). The
    // layout is drawn at r = the device ratio x the scale, so it is sharp at every size.
    m_deviceRatio = deviceRatio;
    m_ratio = deviceRatio * m_scale;
    m_surfaceOrigin = QPoint(static_cast<int>(std::lround(m_origin.x() * deviceRatio)),
                             static_cast<int>(std::lround(m_origin.y() * deviceRatio)));
    for (std::size_t i = 0; i < m_pictures.size(); ++i)
        m_pictures[i] = {DeviceBox(kFilledPlaces[i], m_ratio).translated(m_surfaceOrigin), {}};
    m_surfaceFitsSize = true;
    m_surfaceIsNew = true;
}

QRect QtGameWindow::Place(double left, double top, double right, double bottom) const {
    // Each edge to the nearest pixel, as the surface's fills are (windows/shared/device_pixels.h);
    // at scale 1 every control's edges are whole pixels already.
    auto at = [this](double twips) { return static_cast<int>(std::lround(twips * m_scale / kTwipsPerPixel)); };
    return QRect(m_origin + QPoint(at(left), at(top)), m_origin + QPoint(at(right) - 1, at(bottom) - 1));
}

QRect QtGameWindow::PlaceCovering(double left, double top, double right, double bottom) const {
    auto down = [this](double twips) { return static_cast<int>(std::floor(twips * m_scale / kTwipsPerPixel)); };
    auto up = [this](double twips) { return static_cast<int>(std::ceil(twips * m_scale / kTwipsPerPixel)); };
    return QRect(m_origin + QPoint(down(left), down(top)), m_origin + QPoint(up(right) - 1, up(bottom) - 1));
}

void QtGameWindow::FitContents() {
    // Choice: the contents scale as one picture to the largest scale that fits, centred; the
    // game is told nothing of it (docs/decisions.md, 14). At the layout's size the scale is 1
    // and every control stands where the layout puts it.
    m_scale = ScaleToFit(size());
    const QSize contents(static_cast<int>(std::lround(kDesignSize.width() * m_scale)),
                         static_cast<int>(std::lround(kDesignSize.height() * m_scale)));
    m_origin = QPoint((width() - contents.width()) / 2, (height() - contents.height()) / 2);
    for (const LabelLayout& layout : kLabels) {
        QLabel& label = m_controls.LabelOf(layout.id).Widget();
        label.setGeometry(Place(layout.rect));
        QFont font = label.font();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(kLabelFontPixels * m_scale))));
        label.setFont(font);
    }
    QPushButton& start = m_controls.cmdStart.Widget();
    start.setGeometry(Place(kStartButtonRect));
    QFont font = m_buttonFont;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * m_scale);
    else
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * m_scale))));
    start.setFont(font);
    for (std::size_t order = 0; order < kScoreRowLeftToRight.size(); ++order) {
        const Rect rect = ScoreRowRect(order);
        m_digitWidgets[order]->SetDesignSize(QSize(ToPixels(rect.width), ToPixels(rect.height)));
        m_digitWidgets[order]->setGeometry(Place(rect));
    }
    // The surface is made again at the new scale on the next paint, through the new-surface
    // path of a new device ratio: the form's Paint draws what the old one showed
    // (docs/decisions.md, 1).
    m_surfaceFitsSize = false;
    update();
}

void QtGameWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitContents();
}

void QtGameWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitOnScreen();
}

void QtGameWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The window manager's frame is known only some time after the first show.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    if (frame != m_frame) {
        m_frame = frame;
        FitOnScreen();
    }
}

void QtGameWindow::FitOnScreen() {
    // Choice: a window in its normal state that does not fit the screen's free area, frame and
    // all, is made the largest size that fits there and moved into it, so that Start and the
    // floor are never off the screen.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen) || screen() == nullptr) return;
    const QRect free = screen()->availableGeometry();
    const QSize room = free.size().shrunkBy(m_frame);
    if (width() > room.width() || height() > room.height()) resize(Scaled(ScaleToFit(room)).expandedTo(kSmallestSize));
    const QRect frame(pos(), size().grownBy(m_frame));
    if (!free.contains(frame)) {
        const int x = std::clamp(frame.left(), free.left(), std::max(free.left(), free.right() + 1 - frame.width()));
        const int y = std::clamp(frame.top(), free.top(), std::max(free.top(), free.bottom() + 1 - frame.height()));
        move(x, y);
    }
}

void QtGameWindow::Fill(float x1, float y1, float x2, float y2, ColourWord colour) {
    const QRect rect = DeviceBox({x1, y1, x2, y2}, m_ratio).translated(m_surfaceOrigin);
    const QRgb rgb = ToQRgb(colour);
    for (Picture& picture : m_pictures) {
        const QRect part = rect & picture.place;
        if (part.isEmpty()) continue;
        if (picture.pixels.isNull()) {
            // Choice: a place gets its pixels when the game first fills it with a colour other
            // than the back colour. The first frame shows an empty well, so it needs none.
            if (rgb == ToQRgb(m_backColor)) continue;
            picture.pixels = QImage(picture.place.size(), QImage::Format_RGB32);
            picture.pixels.fill(ToQRgb(m_backColor));
            if (picture.pixels.isNull()) continue;  // no memory for it: the fill is lost, not the game
        }
        FillPixels(picture.pixels, part.translated(-picture.place.topLeft()), rgb);
    }
    // Only the filled region is repainted, on the next pass of the event loop.
    if (!m_inPaint && !rect.isEmpty()) update(Outward(rect, 1 / m_deviceRatio));
}

void QtGameWindow::SetBackColor(ColourWord colour) {
    m_backColor = colour;
    for (Picture& picture : m_pictures)
        if (!picture.pixels.isNull()) picture.pixels.fill(ToQRgb(colour));
    if (!m_inPaint) update();
}

void QtGameWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Where Qt made no buffer for the window, or one at a ratio past its largest window (a move
    // to another screen), nothing is painted, as in a bare Qt window, and the picture waits for
    // a ratio that fits.
    if (!painter.isActive()) return;
    // Choice: the surface follows the ratio this paint draws at, the painter's, rather than the
    // widget's: after a live change of a Wayland output's scale, Qt 6.4 gives the widget the new
    // ratio while the window's buffer, and so the painter, keeps the old one.
    const qreal ratio = painter.deviceTransform().m11();
    if (!SurfaceFits(ratio * m_scale)) return;
    m_inPaint = true;
    // Choice: the picture persists, so a covered window comes back as it was. The form's Paint
    // handler runs only on a new surface: the first show, or a screen of another pixel ratio
    // (docs/decisions.md, 1). A new size is a new scale, and so a new surface too.
    if (m_deviceRatio != ratio || !m_surfaceFitsSize) CreateSurface(ratio);
    if (m_surfaceIsNew) {
        m_surfaceIsNew = false;
        m_form.Form_Paint();
    }
    m_inPaint = false;

    // The surface goes to the screen one device pixel to one, also at a fractional ratio, where
    // a logical rectangle has no whole device edges. Choice: one rectangle of the region to
    // repaint at a time: clipped to a rectangle, QPainter fills and copies line by line, where
    // under the region's complex clip (the window minus its opaque children) its blend hands
    // every large paint to a pool of worker threads, eight more threads for the first frame.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    for (const QRect& logical : event->region()) {
        const QRect device = Outward(logical, ratio);
        painter.setClipRect(device);
        PaintSurface(painter, device);
    }
}

void QtGameWindow::PaintSurface(QPainter& painter, const QRect& dirty) const {
    painter.fillRect(dirty, ToQColor(m_backColor));
    for (const Picture& picture : m_pictures) {
        const QRect part = dirty & picture.place;
        if (!part.isEmpty() && !picture.pixels.isNull())
            painter.drawImage(part, picture.pixels, part.translated(-picture.place.topLeft()));
    }
    // The walls lie outside the well, so no fill ever reaches them.
    for (const WallLine& line : kWallLines)
        painter.fillRect(ToQRect(WallDeviceRect(line, m_ratio)).translated(m_surfaceOrigin), ToQColor(kWallColour));
}

QImage QtGameWindow::SurfaceImage() const {
    QImage image(size() * m_deviceRatio, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintSurface(painter, image.rect());
    return image;
}

void QtGameWindow::keyPressEvent(QKeyEvent* event) {
    // F11 is the window's, as in most desktop programs: it enters and leaves full screen, and
    // the game never sees it. A held F11 toggles once.
    if (event->key() == Qt::Key_F11) {
        if (!event->isAutoRepeat()) setWindowState(windowState() ^ Qt::WindowFullScreen);
        return;
    }
    const std::int32_t code = GameKeyCode(*event);
    m_heldKeys.Press(code);
    m_form.Form_KeyDown(code);
}

void QtGameWindow::keyReleaseEvent(QKeyEvent* event) {
    // A held key makes X11 send release/press pairs marked as auto-repeat; the game wants
    // repeated key-downs and one key-up at the real release.
    if (event->isAutoRepeat() || event->key() == Qt::Key_F11) return;
    const std::int32_t code = GameKeyCode(*event);
    if (m_heldKeys.Release(code)) m_form.Form_KeyUp(code);
}

void QtGameWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) ReleaseHeldKeys();
    // A gamepad acts only while the window is the active one, as the keyboard does.
    if (event->type() == QEvent::ActivationChange) m_gamepads.SetActive(isActiveWindow());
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
    m_heldKeys.ReleaseAll([this](std::int32_t code) { m_form.Form_KeyUp(code); });
}

// A gamepad's action takes the keyboard's way into the game, but its Start presses Start while
// Start shows.
void QtGameWindow::PadDown(std::int32_t code) {
    if (code == kKeyPause && !StartButton().Widget().isHidden()) {
        StartButton().Widget().click();
        return;
    }
    m_heldKeys.Press(code);
    m_form.Form_KeyDown(code);
}

void QtGameWindow::PadUp(std::int32_t code) {
    if (m_heldKeys.Release(code)) m_form.Form_KeyUp(code);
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
