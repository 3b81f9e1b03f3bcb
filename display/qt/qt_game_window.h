#pragma once
// The game's one window on Qt: the labels, the button, the wall lines, the fifteen score digits,
// the two timers and the surface image the well is drawn on. It turns Qt events into calls of
// the form's handlers and decides no rule of the game.

#include <QImage>
#include <QWidget>
#include <array>
#include <memory>

#include "controls/segment_digit/ctl_sport.h"
#include "display/qt/qt_controls.h"
#include "display/std_random.h"
#include "display/window_layer.h"

namespace kelmora {

class frmOnePlayer;
class SegmentDigitWidget;

class QtGameWindow final : public QWidget, public Surface {
public:
    QtGameWindow();
    ~QtGameWindow() override;

    WindowLayer Layer();
    // Connects the events to the form's handlers, then raises the window's Load event.
    void Attach(frmOnePlayer& form);

    void Fill(float x1, float y1, float x2, float y2, ColourWord colour) override;
    void SetBackColor(ColourWord colour) override;

    // What the surface holds, for tests and benchmarks: one pixel in device pixels.
    QRgb SurfacePixel(int x, int y) const { return m_surface.pixel(x, y); }
    const QImage& SurfaceImage() const { return m_surface; }
    QtLabel& LabelOf(LabelId id) { return m_labels[static_cast<std::size_t>(id)]; }
    QtButton& StartButton() { return m_cmdStart; }
    QtTimer& DropTimer() { return m_timDrop; }
    QtTimer& WaitTimer() { return m_timWait; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateSurface(qreal ratio);
    void FillDevice(const QRect& rect, QRgb rgb);  // rect in device pixels, inside the surface
    ctlSport& Digit(bool isComma, std::size_t index);

    frmOnePlayer* m_form = nullptr;
    QImage m_surface;  // device pixels
    qreal m_ratio = 1;  // device pixels per logical pixel of the surface
    ColourWord m_backColor = 0;
    bool m_surfaceIsNew = true;  // the form's Paint handler has not drawn on it yet
    bool m_inPaint = false;

    QtTimer m_timDrop;
    QtTimer m_timWait;
    QtButton m_cmdStart;
    std::array<QtLabel, kLabelCount> m_labels;
    std::array<ctlSport, 12> m_ctlScore;
    std::array<ctlSport, 3> m_ctlScoreComma;
    std::array<std::unique_ptr<SegmentDigitWidget>, 15> m_digitWidgets;
    QtClock m_clock;
    StdRandom m_random;
    QtEventPump m_events;
};

}  // namespace kelmora
