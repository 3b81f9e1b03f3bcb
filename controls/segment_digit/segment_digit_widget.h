#pragma once
// The Qt face of ctlSport: paints the control's background and visible segments and tells it
// its size. The control keeps all the state; the widget only translates.

#include <functional>
#include <string_view>
#include <utility>

#include <QColor>
#include <QSize>
#include <QWidget>

#include "controls/segment_digit/ctl_sport.h"
#include "window_layer/colour_word.h"

class QPaintEvent;
class QResizeEvent;

namespace kelmora {

class SegmentDigitWidget : public QWidget, public SportHost {
public:
    // resolveColour turns a colour word into a QColor; the host window owns that mapping.
    SegmentDigitWidget(ctlSport& control, QColor (*resolveColour)(ColourWord), QWidget* parent);
    ~SegmentDigitWidget() override;

    SegmentDigitWidget(const SegmentDigitWidget&) = delete;
    SegmentDigitWidget& operator=(const SegmentDigitWidget&) = delete;

    void PropertyChanged(std::string_view name) override;
    void Repaint() override;

    // Called after each change of the number shown; set only while something reads the digit.
    void SetNumberWatcher(std::function<void()> watcher) { m_numberWatcher = std::move(watcher); }

    // The control's own size in pixels, which the widget shows at whatever size it has: a host
    // that scales its whole picture keeps the control at its layout size. Until it is set, the
    // control is the widget's size.
    void SetDesignSize(QSize pixels);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSize ControlSize() const;
    void ResizeControl();

    ctlSport& m_control;
    QColor (*m_resolveColour)(ColourWord);
    std::function<void()> m_numberWatcher;
    QSize m_designSize;  // empty: the widget's size
};

}  // namespace kelmora
