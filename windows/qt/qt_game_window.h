#pragma once
// The game's one window on Qt: the labels, the button, the wall lines, the fifteen score digits,
// the two timers and the surface image the well is drawn on. It turns Qt events into calls of
// the form's handlers and decides no rule of the game.

#include <QFont>
#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "game/frmOnePlayer.h"
#include "window_layer/layout.h"
#include "window_layer/window_layer.h"
#include "windows/qt/gamepad_reader.h"
#include "windows/qt/qt_controls.h"
#include "windows/qt/qt_ticks.h"
#include "windows/qt/system_clock.h"
#include "windows/shared/held_keys.h"
#include "windows/shared/std_random.h"
#include "windows/shared/window_controls.h"

class QPainter;

namespace kelmora {

class SegmentDigitWidget;

// Makes the window's Qt controls, as children of the window.
struct QtControlKit {
    using ButtonControl = QtButton;
    using LabelControl = QtLabel;

    QtButton MakeButton(std::function<void()> onClick) const { return QtButton(parent, std::move(onClick)); }
    QtLabel MakeLabel(const LabelLayout& layout) const { return QtLabel(layout, parent); }

    QWidget* parent;
    TickScheduler& scheduler;
};

// The window creates its controls, then the game on them, and raises the game's Load event.
class QtGameWindow final : public QWidget, public Surface {
public:
    // The timers and the lock's wait run on `clock`; a test may give one whose sleep it replaces.
    explicit QtGameWindow(MonotonicClock& clock = SystemClock::Instance());
    ~QtGameWindow() override;

    frmOnePlayer& Form() { return m_form; }

    void Fill(float x1, float y1, float x2, float y2, ColourWord colour) override;
    void SetBackColor(ColourWord colour) override;

    // What the surface shows, for tests and benchmarks: the whole client area in device pixels.
    QImage SurfaceImage() const;
    QtLabel& LabelOf(LabelId id) { return m_controls.LabelOf(id); }
    ctlSport& DigitAt(const ScoreRowPlace& place) { return m_controls.DigitAt(place); }
    std::string ScoreRowText() { return m_controls.ScoreRowText(); }
    QtButton& StartButton() { return m_controls.cmdStart; }
    ScheduledTimer& DropTimer() { return m_controls.timDrop; }
    ScheduledTimer& WaitTimer() { return m_controls.timWait; }
    GamepadReader& Gamepads() { return m_gamepads; }

    // The contents are one picture, drawn at the largest scale that fits the window and centred
    // on the back colour: the scale, and where a box of the layout (twips) lies now in logical
    // pixels of the window.
    qreal ContentScale() const { return m_scale; }
    QRect Place(double left, double top, double right, double bottom) const;
    QRect Place(const Rect& rect) const {
        return Place(rect.left, rect.top, rect.left + rect.width, rect.top + rect.height);
    }
    // The whole pixels a box of the layout touches, for a part whose edges need not be whole
    // pixels (the well's top is 58.67 at scale 1).
    QRect PlaceCovering(double left, double top, double right, double bottom) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateSurface(qreal deviceRatio);
    void FitContents();
    void FitOnScreen();
    void PaintSurface(QPainter& painter, const QRect& dirty) const;  // dirty in device pixels
    void ReleaseHeldKeys();
    void PadDown(std::int32_t code);
    void PadUp(std::int32_t code);

    // A place the game fills, in device pixels of the client area, and what it holds there.
    struct Picture {
        QRect place;
        QImage pixels;  // null while the whole place is the back colour
    };
    std::array<Picture, 2> m_pictures;  // the well and the preview box
    qreal m_deviceRatio = 1;            // device pixels per logical pixel of the window
    qreal m_ratio = 1;                  // device pixels per layout pixel: m_deviceRatio x the scale
    QPoint m_surfaceOrigin;             // the contents' top-left, in device pixels of the surface
    qreal m_scale = 1;                  // layout pixel to logical pixels, as the size gives it
    QPoint m_origin;                    // the contents' top-left, in logical pixels
    bool m_surfaceFitsSize = true;      // the surface is at the scale and origin of the window's size
    QMargins m_frame;                   // the window manager's frame, as last seen
    QFont m_buttonFont;                 // Start's font at scale 1
    ColourWord m_backColor = kWindowBackColor;
    bool m_surfaceIsNew = true;  // the form's Paint handler has not drawn on it yet
    bool m_inPaint = false;
    HeldKeys m_heldKeys;

    QtTicks m_ticks;
    QtClock m_clock{m_ticks.Scheduler()};
    StdRandom m_random;
    QtEventPump m_events;
    WindowControls<QtControlKit> m_controls;
    // The digits' faces go before the digits they paint.
    std::array<std::unique_ptr<SegmentDigitWidget>, kScoreRowLeftToRight.size()> m_digitWidgets;
    frmOnePlayer m_form;
    // After the form: a pad already held at the start acts on it.
    GamepadReader m_gamepads{this, [this](std::int32_t code) { PadDown(code); },
                             [this](std::int32_t code) { PadUp(code); }};
};

}  // namespace kelmora
