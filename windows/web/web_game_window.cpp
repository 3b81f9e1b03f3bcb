#include "windows/web/web_game_window.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "game/game_keys.h"
#include "window_layer/colour_word.h"
#include "windows/shared/device_pixels.h"
#include "windows/web/digit_picture.h"
#include "windows/web/page_calls.h"

namespace kelmora {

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

void WebDigit::Resize(std::int32_t part, double ratio, DeviceRect origin) {
    // The device pixels its rectangle covers on the surface, edges rounded as the fills' are.
    const Rect rect = ScoreRowRect(static_cast<std::size_t>(m_order));
    const DeviceRect place =
        ToDeviceRect(static_cast<float>(rect.left), static_cast<float>(rect.top),
                     static_cast<float>(rect.left + rect.width), static_cast<float>(rect.top + rect.height), ratio);
    m_place = {place.left - origin.left, place.top - origin.top, place.right - origin.left, place.bottom - origin.top};
    m_part = part;
    m_ratio = ratio;
    m_dirty = true;
}

void WebDigit::Paint(std::vector<std::uint32_t>& pixels) {
    m_dirty = false;
    const std::int32_t width = m_place.right - m_place.left;
    const std::int32_t height = m_place.bottom - m_place.top;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() < count) pixels.resize(count);
    PaintDigit(*m_control, m_ratio, width, height, std::span(pixels.data(), count));
    kelmora_surface_picture(m_part, m_place.left, m_place.top, pixels.data(), width, height);
}

namespace {

// Each part's rectangle on the layout, in twips, in the order of SurfacePart. The well's reaches
// from its left wall past its right wall and floor, one layout pixel each, and from its top
// (above the walls' tops): everything the game draws for it.
constexpr std::int32_t kLineTwips = kTwipsPerPixel;
constexpr std::array<Rect, kSurfacePartCount> kPartRects{{
    {0, 0, kClientWidthTwips, kClientHeightTwips},
    {kWallLines[0].x1, static_cast<std::int32_t>(kWellTop), kWallLines[1].x1 + kLineTwips - kWallLines[0].x1,
     kWallLines[2].y1 + kLineTwips - static_cast<std::int32_t>(kWellTop)},
    {static_cast<std::int32_t>(kPreviewBox.x1), static_cast<std::int32_t>(kPreviewBox.y1),
     static_cast<std::int32_t>(kPreviewBox.x2 - kPreviewBox.x1),
     static_cast<std::int32_t>(kPreviewBox.y2 - kPreviewBox.y1)},
    ScoreRowBounds(),
}};

DeviceRect PartDeviceRect(const Rect& rect, double ratio) {
    return ToDeviceRect(static_cast<float>(rect.left), static_cast<float>(rect.top),
                        static_cast<float>(rect.left + rect.width), static_cast<float>(rect.top + rect.height), ratio);
}

}  // namespace

WebGameWindow::WebGameWindow()
    : m_controls(WebControlKit{m_scheduler}, m_form), m_form(m_controls.Layer(*this, *this, m_random, *this)) {
    // The page's client element takes the layout's size; its controls stand on it.
    kelmora_client_size(ToPixels(kClientWidthTwips), ToPixels(kClientHeightTwips));
    for (std::int32_t part = 0; part < kSurfacePartCount; ++part) {
        const Rect& rect = kPartRects[static_cast<std::size_t>(part)];
        kelmora_surface_part(part, rect.left, rect.top, rect.width, rect.height);
    }
    kelmora_well_box(static_cast<std::int32_t>(kWellLeft), static_cast<std::int32_t>(kWellTop),
                     static_cast<std::int32_t>(kWellWidth), static_cast<std::int32_t>(kWellHeight));
    for (std::size_t order = 0; order < kScoreRowLeftToRight.size(); ++order)
        m_digits[order].Attach(m_controls.DigitAt(kScoreRowLeftToRight[order]), static_cast<std::int32_t>(order));
    const Rect row = ScoreRowBounds();
    kelmora_score_create(ToPixels(row.left), ToPixels(row.top), ToPixels(row.width), ToPixels(row.height));
    m_form.Form_Load();
    PaintNewSurface();
    PaintDigits();
    ShowGameState();
    kelmora_ready();
}

void WebGameWindow::CreateSurface() {
    // Choice: the picture persists (the canvas keeps what was drawn), so the form's Paint
    // handler runs only on a new surface: the first, and one at a new pixel ratio.
    // Choice: in the phone layout each part is a canvas of its own at its own ratio, each a
    // window onto the whole surface at that ratio: a fill lands on the same device pixels
    // relative to its part as it would on the whole, so cells tile and walls are round(r) there
    // too. The digits go to the score row's part, or to the whole.
    std::int32_t digitsPart = 0;
    for (std::int32_t part = 0; part < kSurfacePartCount; ++part) {
        ShownPart& shown = m_parts[static_cast<std::size_t>(part)];
        shown.ratio = kelmora_part_ratio(part);
        shown.device = shown.ratio > 0 ? PartDeviceRect(kPartRects[static_cast<std::size_t>(part)], shown.ratio)
                                       : DeviceRect{0, 0, 0, 0};
        if (part == static_cast<std::int32_t>(SurfacePart::Well) && shown.ratio > 0) {
            // The walls are round(r) device pixels wide and end where their layout pixel ends,
            // so at some ratios they begin a device pixel before the part's rounded edge.
            for (const WallLine& line : kWallLines) {
                const DeviceRect wall = WallDeviceRect(line, shown.ratio);
                shown.device = {std::min(shown.device.left, wall.left), std::min(shown.device.top, wall.top),
                                std::max(shown.device.right, wall.right), std::max(shown.device.bottom, wall.bottom)};
            }
        }
        kelmora_surface_create(part, shown.device.left, shown.device.top, shown.device.right - shown.device.left,
                               shown.device.bottom - shown.device.top, ResolvedColour(m_backColor));
        if (shown.ratio > 0 && (part == static_cast<std::int32_t>(SurfacePart::Whole) ||
                                part == static_cast<std::int32_t>(SurfacePart::ScoreRow)))
            digitsPart = part;
    }
    kelmora_surface_back(ResolvedColour(m_backColor));
    DrawWalls();
    const ShownPart& digits = m_parts[static_cast<std::size_t>(digitsPart)];
    for (WebDigit& digit : m_digits) digit.Resize(digitsPart, digits.ratio, digits.device);
}

void WebGameWindow::PaintNewSurface() {
    m_paintingNew = true;
    m_newPaint.clear();
    CreateSurface();
    m_form.Form_Paint();
    m_paintingNew = false;
}

bool WebGameWindow::MeetsNewPaint(std::int32_t part, const DeviceRect& rect) const {
    return std::any_of(m_newPaint.begin(), m_newPaint.end(), [&](const auto& painted) {
        const DeviceRect& r = painted.second;
        return painted.first == part && r.left < rect.right && rect.left < r.right && r.top < rect.bottom &&
               rect.top < r.bottom;
    });
}

template <typename ToRect>
void WebGameWindow::FillParts(ToRect toRect, ColourWord colour) {
    for (std::int32_t part = 0; part < kSurfacePartCount; ++part) {
        const ShownPart& shown = m_parts[static_cast<std::size_t>(part)];
        if (shown.ratio <= 0) continue;
        const DeviceRect rect = toRect(shown.ratio);
        const std::int32_t left = std::max(shown.device.left, rect.left);
        const std::int32_t right = std::min(shown.device.right, rect.right);
        const std::int32_t top = std::max(shown.device.top, rect.top);
        const std::int32_t bottom = std::min(shown.device.bottom, rect.bottom);
        if (left >= right || top >= bottom) continue;
        if (m_paintingNew) {
            const bool back = ResolvedColour(colour) == ResolvedColour(m_backColor);
            if (back && !MeetsNewPaint(part, {left, top, right, bottom})) continue;
            if (!back) m_newPaint.push_back({part, {left, top, right, bottom}});
        }
        kelmora_surface_fill(part, left - shown.device.left, top - shown.device.top, right - left, bottom - top,
                             ResolvedColour(colour));
    }
}

void WebGameWindow::DrawWalls() {
    // The walls lie outside the well, so no fill ever reaches them; a new background clears them.
    for (const WallLine& line : kWallLines)
        FillParts([&line](double ratio) { return WallDeviceRect(line, ratio); }, kWallColour);
}

// A fill of the game, to the canvas. Next: kelmora_surface_fill (page_calls.cpp), which
// forwards to Kelmora.fill (page/page.js).
void WebGameWindow::Fill(float x1, float y1, float x2, float y2, ColourWord colour) {
    FillParts([=](double ratio) { return ToDeviceRect(x1, y1, x2, y2, ratio); }, colour);
}

void WebGameWindow::SetBackColor(ColourWord colour) {
    m_backColor = colour;
    m_newPaint.clear();  // every part is that colour now, but for the walls drawn below
    for (std::int32_t part = 0; part < kSurfacePartCount; ++part) {
        const ShownPart& shown = m_parts[static_cast<std::size_t>(part)];
        if (shown.ratio > 0)
            kelmora_surface_fill(part, 0, 0, shown.device.right - shown.device.left,
                                 shown.device.bottom - shown.device.top, ResolvedColour(colour));
    }
    kelmora_surface_back(ResolvedColour(colour));
    DrawWalls();
    // The new background covered the digits' pictures too.
    for (WebDigit& digit : m_digits) digit.Repaint();
}

float WebGameWindow::TimeOfDay() { return static_cast<float>(kelmora_time_of_day()); }

// The lock's second on the page: the digits painted, then the scheduler's sleep, which holds the
// page's input and yields to the browser so that it paints the grey rows (docs/web.md, "The grey
// second, on the page").
void WebGameWindow::WaitOneSecond() {
    PaintDigits();
    m_scheduler.Sleep(std::chrono::seconds(1));
}

void WebGameWindow::Wake() {
    // Every tick due since the last wake: the browser wakes a page at most every few ms.
    m_scheduler.Wake(TickScheduler::Fires::AllDue);
    ProcessPendingEvents();
}

// The lock's one pass over pending events, and also what the page calls when it has queued input
// (kelmora_deliver in page_calls.cpp). Next: Deliver, below.
void WebGameWindow::ProcessPendingEvents() {
    Deliver(kelmora_input_count());
    PaintDigits();
    ShowGameState();
}

void WebGameWindow::ShowGameState() {
    const bool running = m_form.GameRunning, paused = running && m_form.Paused;
    const std::int32_t state = (running ? 1 : 0) + (paused ? 2 : 0);
    if (state == m_shownState) return;
    m_shownState = state;
    kelmora_game_state(running, paused);
}

void WebGameWindow::Deliver(std::int32_t count) {
    // Only the input queued at the start: what these handlers cause waits for the next pass.
    // Each is taken from the page's queue (kelmora_input_take: Kelmora.takeInput in page/page.js)
    // and turned into the handler's call; a key's next step is Form_KeyDown or Form_KeyUp
    // (game/events.cpp).
    for (std::int32_t i = 0; i < count; ++i) {
        const auto kind = static_cast<PageInput>(kelmora_input_take());
        switch (kind) {
            case PageInput::None: return;
            case PageInput::KeyDown: {
                const std::int32_t code = kelmora_input_key();
                m_heldKeys.Press(code);
                // Choice: at the press's own time, so that a held drop falls from the finger's
                // touch and not from its handler, which a browser may run 10 ms later
                // (docs/decisions.md, 12).
                m_scheduler.HandleInput(PageClock::FromPageMs(kelmora_input_time()),
                                        [this, code] { m_form.Form_KeyDown(code); });
                break;
            }
            case PageInput::KeyUp: {
                const std::int32_t code = kelmora_input_key();
                if (m_heldKeys.Release(code)) m_form.Form_KeyUp(code);
                break;
            }
            case PageInput::StartClick: m_controls.cmdStart.Click(); break;
            case PageInput::ReleaseKeys: ReleaseHeldKeys(); break;
            case PageInput::PageHidden:
                ReleaseHeldKeys();
                PauseHiddenGame();
                break;
            case PageInput::NewSurface: PaintNewSurface(); break;
        }
    }
}

void WebGameWindow::ReleaseHeldKeys() {
    m_heldKeys.ReleaseAll([this](std::int32_t code) { m_form.Form_KeyUp(code); });
}

void WebGameWindow::PauseHiddenGame() {
    // Choice: a hidden page pauses a running game, by the pause key's own key-down and key-up:
    // hidden, the browser slows or stops the page's timers, so the game cannot go on at its
    // speed. Shown again, it stays paused until the player presses the pause key
    // (docs/decisions.md, 13). A paused game, or none, is left as it is.
    if (!m_form.GameRunning || m_form.Paused) return;
    m_form.Form_KeyDown(kKeyPause);
    m_form.Form_KeyUp(kKeyPause);
}

void WebGameWindow::PaintDigits() {
    bool painted = false;
    for (WebDigit& digit : m_digits) {
        if (!digit.Dirty()) continue;
        digit.Paint(m_digitPixels);
        painted = true;
    }
    if (!painted) return;
    std::string text = m_controls.ScoreRowText();
    if (text == m_scoreText) return;
    m_scoreText = std::move(text);
    kelmora_score_text(m_scoreText.data(), static_cast<std::int32_t>(m_scoreText.size()));
}

}  // namespace kelmora
