#include "display/web/web_game_window.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "display/device_pixels.h"
#include "display/web/digit_picture.h"
#include "display/web/page_calls.h"
#include "window/colour_word.h"

namespace kelmora {

namespace {
// Twips to CSS pixels, where the layout's rectangles stand.
constexpr std::int32_t ToPixels(std::int32_t twips) { return twips / kTwipsPerPixel; }

// Choice: the layout is in pixels at 96 dpi, so the font is too: 20.25 pt is 27 CSS px.
constexpr double kLabelFontPixels = kLabelFontPoints * 96.0 / 72.0;

constexpr std::int32_t kWaitMs = 1000;
}  // namespace

WebLabel::WebLabel(const LabelLayout& layout)
    : m_index(static_cast<std::int32_t>(layout.id)), m_back(layout.backColor), m_fore(layout.foreColor) {
    // The page names it as the layout does, without the parentheses of an indexed group.
    std::string id(layout.name);
    std::erase_if(id, [](char c) { return c == '(' || c == ')'; });
    kelmora_label_create(m_index, id.data(), static_cast<std::int32_t>(id.size()), ToPixels(layout.rect.left),
                         ToPixels(layout.rect.top), ToPixels(layout.rect.width), ToPixels(layout.rect.height),
                         layout.align == Align::Right, kLabelFontPixels, kLabelFontFamily.data(),
                         static_cast<std::int32_t>(kLabelFontFamily.size()));
    SetCaption(layout.caption);
    kelmora_label_colours(m_index, ResolvedColour(m_back), ResolvedColour(m_fore));
}

void WebLabel::SetCaption(std::string_view text) {
    kelmora_label_caption(m_index, text.data(), static_cast<std::int32_t>(text.size()));
}

void WebLabel::SetBackColor(ColourWord colour) {
    m_back = colour;
    kelmora_label_colours(m_index, ResolvedColour(m_back), ResolvedColour(m_fore));
}

void WebLabel::SetForeColor(ColourWord colour) {
    m_fore = colour;
    kelmora_label_colours(m_index, ResolvedColour(m_back), ResolvedColour(m_fore));
}

WebButton::WebButton(std::function<void()> onClick) : m_onClick(std::move(onClick)) {
    kelmora_button_create(ToPixels(kStartButtonRect.left), ToPixels(kStartButtonRect.top),
                          ToPixels(kStartButtonRect.width), ToPixels(kStartButtonRect.height),
                          kStartButtonCaption.data(), static_cast<std::int32_t>(kStartButtonCaption.size()));
}

void WebButton::SetVisible(bool visible) { kelmora_button_visible(visible); }

void WebDigit::Attach(ctlSport& control, std::int32_t order) {
    m_control = &control;
    m_order = order;
    control.SetHost(this);
}

void WebDigit::Resize(double ratio) {
    // The device pixels its rectangle covers on the surface, edges rounded as the fills' are.
    const Rect rect = ScoreRowRect(static_cast<std::size_t>(m_order));
    m_place = {ToDevice(static_cast<float>(rect.left), ratio), ToDevice(static_cast<float>(rect.top), ratio),
               ToDevice(static_cast<float>(rect.left + rect.width), ratio),
               ToDevice(static_cast<float>(rect.top + rect.height), ratio)};
    m_dirty = true;
}

void WebDigit::Paint(double ratio, std::vector<std::uint32_t>& pixels) {
    m_dirty = false;
    const std::int32_t width = m_place.right - m_place.left;
    const std::int32_t height = m_place.bottom - m_place.top;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() < count) pixels.resize(count);
    PaintDigit(*m_control, ratio, width, height, std::span(pixels.data(), count));
    kelmora_surface_picture(m_place.left, m_place.top, pixels.data(), width, height);
}

WebGameWindow::WebGameWindow()
    : m_scheduler([] { return emscripten_get_now(); }),
      m_controls(WebControlKit{m_scheduler}, m_form),
      m_form(m_controls.Layer(*this, *this, m_random, *this)) {
    for (std::size_t order = 0; order < kScoreRowLeftToRight.size(); ++order)
        m_digits[order].Attach(m_controls.DigitAt(kScoreRowLeftToRight[order]), static_cast<std::int32_t>(order));
    const Rect row = ScoreRowBounds();
    kelmora_score_create(ToPixels(row.left), ToPixels(row.top), ToPixels(row.width), ToPixels(row.height));
    CreateSurface();
    m_form.Form_Load();
    m_form.Form_Paint();
    Settle();
    kelmora_ready();
}

void WebGameWindow::CreateSurface() {
    // Choice: the picture persists (the canvas keeps what was drawn), so the form's Paint
    // handler runs only on a new surface: the first, and one at a new pixel ratio.
    m_ratio = kelmora_device_pixel_ratio();
    m_width = ToDevice(static_cast<float>(kClientWidthTwips), m_ratio);
    m_height = ToDevice(static_cast<float>(kClientHeightTwips), m_ratio);
    kelmora_surface_create(m_width, m_height, ResolvedColour(m_backColor));
    DrawWalls();
    for (WebDigit& digit : m_digits) digit.Resize(m_ratio);
}

void WebGameWindow::DrawWalls() {
    // The walls lie outside the well, so no fill ever reaches them; a new background clears them.
    for (const WallLine& line : kWallLines) {
        const DeviceRect wall = WallDeviceRect(line, m_ratio);
        kelmora_surface_fill(wall.left, wall.top, wall.right - wall.left, wall.bottom - wall.top,
                             ResolvedColour(kWallColour));
    }
}

void WebGameWindow::Fill(float x1, float y1, float x2, float y2, ColourWord colour) {
    const std::int32_t left = std::max(0, ToDevice(std::min(x1, x2), m_ratio));
    const std::int32_t right = std::min(m_width, ToDevice(std::max(x1, x2), m_ratio));
    const std::int32_t top = std::max(0, ToDevice(std::min(y1, y2), m_ratio));
    const std::int32_t bottom = std::min(m_height, ToDevice(std::max(y1, y2), m_ratio));
    if (left >= right || top >= bottom) return;
    kelmora_surface_fill(left, top, right - left, bottom - top, ResolvedColour(colour));
}

void WebGameWindow::SetBackColor(ColourWord colour) {
    m_backColor = colour;
    kelmora_surface_fill(0, 0, m_width, m_height, ResolvedColour(colour));
    DrawWalls();
    // The new background covered the digits' pictures too.
    for (WebDigit& digit : m_digits) digit.Repaint();
}

float WebGameWindow::TimeOfDay() { return static_cast<float>(kelmora_time_of_day()); }

void WebGameWindow::WaitOneSecond() {
    // The second yields to the browser, so the page shows the grey rows meanwhile and uses no
    // CPU; the input that arrives waits in the page's queue until the lock is done. Choice: a
    // new surface (a zoom, another screen) is made at once, so that the rows show grey on it,
    // sharp, and the second sleeps on (docs/decisions.md, 1).
    PaintDigits();
    kelmora_wake_after(-1);
    kelmora_input_hold(1);
    const double end = emscripten_get_now() + kWaitMs;
    for (double left = kWaitMs; left > 0; left = end - emscripten_get_now()) {
        if (!kelmora_sleep(static_cast<std::int32_t>(std::ceil(left)))) break;
        CreateSurface();
        m_form.Form_Paint();
        PaintDigits();
    }
    kelmora_input_hold(0);
    // Whatever the sleep took, the game's clock moves on by the second it asked for.
    m_scheduler.Advance(kWaitMs);
}

void WebGameWindow::ProcessPendingEvents() {
    Deliver(kelmora_input_count());
    PaintDigits();
}

void WebGameWindow::Wake() {
    m_scheduler.Wake();
    DeliverInput();
}

void WebGameWindow::DeliverInput() {
    Deliver(kelmora_input_count());
    Settle();
}

void WebGameWindow::Deliver(std::int32_t count) {
    // Only the input queued at the start: what these handlers cause waits for the next pass.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t input = kelmora_input_take();
        if (input < 0) return;
        const std::int32_t code = input & 0xFFFF;
        switch (static_cast<PageInput>(input >> 16)) {
            case PageInput::KeyDown:
                // A held key's auto-repeat comes as repeated key-downs, as the game expects.
                m_keysDown.set(static_cast<std::size_t>(code));
                m_form.Form_KeyDown(code);
                break;
            case PageInput::KeyUp:
                // A key that went down elsewhere, or was released on a blur, has no key-up here.
                if (!m_keysDown.test(static_cast<std::size_t>(code))) break;
                m_keysDown.reset(static_cast<std::size_t>(code));
                m_form.Form_KeyUp(code);
                break;
            case PageInput::StartClick: m_controls.cmdStart.Click(); break;
            case PageInput::ReleaseKeys: ReleaseHeldKeys(); break;
            case PageInput::NewSurface:
                CreateSurface();
                m_form.Form_Paint();
                break;
        }
    }
}

void WebGameWindow::ReleaseHeldKeys() {
    // Choice (decision 10): once the page loses the keyboard or is hidden, the real release of a
    // held key goes elsewhere. Without it a held soft drop would stay on for good.
    for (std::size_t code = 0; code < m_keysDown.size(); ++code) {
        if (!m_keysDown.test(code)) continue;
        m_keysDown.reset(code);
        m_form.Form_KeyUp(static_cast<std::int32_t>(code));
    }
}

void WebGameWindow::PaintDigits() {
    bool painted = false;
    for (WebDigit& digit : m_digits) {
        if (!digit.Dirty()) continue;
        digit.Paint(m_ratio, m_digitPixels);
        painted = true;
    }
    if (!painted) return;
    std::string text = m_controls.ScoreRowText();
    if (text == m_scoreText) return;
    m_scoreText = std::move(text);
    kelmora_score_text(m_scoreText.data(), static_cast<std::int32_t>(m_scoreText.size()));
}

void WebGameWindow::Settle() {
    PaintDigits();
    const std::optional<double> due = m_scheduler.NextDueMs();
    if (!due) {
        kelmora_wake_after(-1);
        return;
    }
    // Rounded up: a wake before the due time would find nothing to fire.
    const double delay = std::ceil(*due - emscripten_get_now());
    kelmora_wake_after(static_cast<std::int32_t>(std::max(0.0, delay)));
}

}  // namespace kelmora
