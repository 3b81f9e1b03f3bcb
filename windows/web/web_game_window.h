#pragma once
// The game's window in a browser page: the surface canvas (the well, the preview, the walls and
// the fifteen digits' pictures), the labels and the button of the page, the two timers on the
// page's monotonic clock, and the page's queued input turned into calls of the form's handlers.
// It decides no rule of the game.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/segment_digit/ctl_sport.h"
#include "game/frmOnePlayer.h"
#include "window_layer/layout.h"
#include "window_layer/window_layer.h"
#include "windows/shared/device_pixels.h"
#include "windows/shared/held_keys.h"
#include "windows/shared/std_random.h"
#include "windows/shared/tick_scheduler.h"
#include "windows/shared/window_controls.h"
#include "windows/web/page_calls.h"
#include "windows/web/page_clock.h"

namespace kelmora {

class WebLabel final : public Label {
public:
    WebLabel(const LabelLayout& layout);
    void SetCaption(std::string_view text) override;
    void SetBackColor(ColourWord colour) override;
    void SetForeColor(ColourWord colour) override;

private:
    std::int32_t m_index;
    ColourWord m_back, m_fore;
};

class WebButton final : public Button {
public:
    explicit WebButton(std::function<void()> onClick);
    void SetVisible(bool visible) override;
    void Click() const { m_onClick(); }

private:
    std::function<void()> m_onClick;
};

// Makes the page's controls; the timers tick on the window's scheduler.
struct WebControlKit {
    using ButtonControl = WebButton;
    using LabelControl = WebLabel;

    WebButton MakeButton(std::function<void()> onClick) const { return WebButton(std::move(onClick)); }
    WebLabel MakeLabel(const LabelLayout& layout) const { return WebLabel(layout); }

    TickScheduler& scheduler;
};

// One digit's picture on the surface: it repaints when the window flushes, once however often
// the control changed meanwhile. One canvas for all costs the first frame less than a canvas each.
class WebDigit final : public SportHost {
public:
    void Attach(ctlSport& control, std::int32_t order);
    void PropertyChanged(std::string_view) override {}
    void Repaint() override { m_dirty = true; }
    void Paint(std::vector<std::uint32_t>& pixels);
    bool Dirty() const { return m_dirty; }
    // Its device pixels on the part's canvas at `ratio`, whose top-left device pixel on the
    // whole surface at that ratio is `origin`, to be painted.
    void Resize(std::int32_t part, double ratio, DeviceRect origin);

private:
    ctlSport* m_control = nullptr;
    std::int32_t m_order = 0;
    std::int32_t m_part = 0;
    double m_ratio = 1;
    DeviceRect m_place;  // on the part's canvas
    bool m_dirty = true;
};

// A part of the surface as the page shows it: the device pixels it covers on the whole surface
// at its ratio, all of whose fills its canvas shows, shifted to its own top-left.
struct ShownPart {
    double ratio = 0;  // 0: not shown
    DeviceRect device{0, 0, 0, 0};
};

// The window creates its controls, then the game on them, and raises the game's Load event.
class WebGameWindow final : public Surface, public Clock, public EventPump {
public:
    WebGameWindow();
    WebGameWindow(const WebGameWindow&) = delete;
    WebGameWindow& operator=(const WebGameWindow&) = delete;

    // The page's entries (page_calls.cpp): its timeout fell due; it queued input
    // (ProcessPendingEvents, below).
    void Wake();

    void Fill(float x1, float y1, float x2, float y2, ColourWord colour) override;
    void SetBackColor(ColourWord colour) override;
    float TimeOfDay() override;
    void WaitOneSecond() override;
    void ProcessPendingEvents() override;

private:
    void CreateSurface();
    // A new surface, and the form's Paint on it. Choice: meanwhile a fill of the back colour
    // that meets nothing this paint drew in another colour is left out: a new canvas is the back
    // colour already, and the empty well alone is 234 such fills before the first frame.
    void PaintNewSurface();
    bool MeetsNewPaint(std::int32_t part, const DeviceRect& rect) const;
    void DrawWalls();
    // A fill of device pixels of the whole surface at each shown part's ratio, clipped to it.
    template <typename ToRect>
    void FillParts(ToRect toRect, ColourWord colour);
    void Deliver(std::int32_t count);
    void ReleaseHeldKeys();
    void PauseHiddenGame();
    // Before the page regains control, or the lock's second.
    void PaintDigits();
    // Tells the page whether a game runs and is paused, when that changed.
    void ShowGameState();

    // Choice: a new surface asked for in the lock's second is made at once, so that the grey rows
    // show on it, sharp, and the second sleeps on (docs/decisions.md, 1).
    PageClock m_pageClock{[this] {
        PaintNewSurface();
        PaintDigits();
    }};
    TickScheduler m_scheduler{m_pageClock, &m_pageClock};
    std::array<ShownPart, kSurfacePartCount> m_parts;
    ColourWord m_backColor = kWindowBackColor;
    // While PaintNewSurface paints: what it drew in another colour than the back one (part, rect).
    bool m_paintingNew = false;
    std::vector<std::pair<std::int32_t, DeviceRect>> m_newPaint;
    HeldKeys m_heldKeys;
    std::vector<std::uint32_t> m_digitPixels;
    std::string m_scoreText;         // as the page last named the score row
    std::int32_t m_shownState = -1;  // the game state the page last showed: running + 2 x paused

    StdRandom m_random;
    WindowControls<WebControlKit> m_controls;
    std::array<WebDigit, kScoreRowLeftToRight.size()> m_digits;
    frmOnePlayer m_form;
};

}  // namespace kelmora
