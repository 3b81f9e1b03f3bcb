#pragma once
// Every crossing between the page and the game: the calls the C++ window makes into its page,
// one per platform operation (page_calls.cpp forwards each to the page object `Kelmora` in
// page/page.js, which does the work), and the entries the page calls (page_calls.cpp too).
// Places and sizes are CSS pixels unless named device pixels; colours are resolved 0x00BBGGRR
// words; texts are UTF-8 bytes and their count.

#include <cstdint>

extern "C" {

// The client element, where the surface and the controls stand.
void kelmora_client_size(std::int32_t width, std::int32_t height);

// The parts of the surface the page may show each on a canvas of its own (SurfacePart, below),
// each a rectangle of twips of the layout, told once at the start.
void kelmora_surface_part(std::int32_t part, std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height);
// The well's own box, in twips, for the element that names it for assistive technology.
void kelmora_well_box(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
// A part's canvas gets a new backing store of width x height device pixels, in one colour; a
// part the page does not show gets none (0 x 0). (left, top) is the device pixel of the whole
// surface at the part's ratio where the canvas starts.
void kelmora_surface_create(std::int32_t part, std::int32_t left, std::int32_t top, std::int32_t width,
                            std::int32_t height, std::uint32_t colour);
// A half-open rectangle of device pixels on a part's canvas.
void kelmora_surface_fill(std::int32_t part, std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height, std::uint32_t colour);
// A picture of width x height device pixels of four bytes (red, green, blue, alpha) at (left, top)
// of a part's canvas.
void kelmora_surface_picture(std::int32_t part, std::int32_t left, std::int32_t top, const std::uint32_t* pixels,
                             std::int32_t width, std::int32_t height);
// The back colour of the client area, where the page shows it around the parts.
void kelmora_surface_back(std::uint32_t colour);
// Device pixels per CSS pixel of the layout at which the page shows a part: the browser's ratio
// times the part's scale on the page; 0 for a part it does not show.
double kelmora_part_ratio(std::int32_t part);

void kelmora_label_create(std::int32_t index, const char* id, std::int32_t idLength, std::int32_t left,
                          std::int32_t top, std::int32_t width, std::int32_t height, std::int32_t alignRight,
                          std::int32_t fontPixels, const char* fontFamily, std::int32_t fontFamilyLength);
void kelmora_label_caption(std::int32_t index, const char* text, std::int32_t length);
void kelmora_label_colours(std::int32_t index, std::uint32_t back, std::uint32_t fore);

void kelmora_button_create(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                           const char* caption, std::int32_t captionLength);
void kelmora_button_visible(std::int32_t visible);

// The score row for assistive technology: an element over its rectangle, named by the row's text.
void kelmora_score_create(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
void kelmora_score_text(const char* text, std::int32_t length);

// The input the page has queued: how much; the oldest's kind (a PageInput), taken from the queue;
// the key code of the input taken last, and when the browser took it (its event's time, on
// performance.now()).
std::int32_t kelmora_input_count();
std::int32_t kelmora_input_take();
std::int32_t kelmora_input_key();
double kelmora_input_time();
// While held, input is only queued: the C++ side sleeps and must not be called.
void kelmora_input_hold(std::int32_t held);

// Sleeps `delayMs`, yielding to the browser, and returns 0; or returns 1 as soon as the page
// wants a new surface (the input it would queue for it is not queued).
std::int32_t kelmora_sleep(std::int32_t delayMs);
// Calls kelmora_wake() once, when performance.now() reaches `dueMs` or just after (never
// earlier); a negative `dueMs` calls nothing.
void kelmora_wake_at(double dueMs);
// Seconds since the local midnight, from the browser's clock.
double kelmora_time_of_day();
// What the touch keys show: whether a game runs, and whether it is paused.
void kelmora_game_state(std::int32_t running, std::int32_t paused);
// The first frame is drawn.
void kelmora_ready();

// The page's entries. There is no main: emcc ends every return from main by throwing, which
// cost the first frame about 2 ms. The page starts the game once emcc's runtime is up.
void kelmora_start();
// The page's timeout fell due.
void kelmora_wake();
// The page queued input.
void kelmora_deliver();
}

namespace kelmora {

// The parts of the surface: the whole client area in the window layout; the well with its
// walls, the preview box and the score row, each at a scale of its own, in the phone layout.
enum class SurfacePart : std::int32_t { Whole = 0, Well = 1, Preview = 2, ScoreRow = 3 };
inline constexpr std::int32_t kSurfacePartCount = 4;

// The kinds of input the page queues, as Kelmora.INPUT in page/page.js.
enum class PageInput : std::int32_t {
    None = 0,
    KeyDown = 1,
    KeyUp = 2,
    StartClick = 3,
    ReleaseKeys = 4,  // the page lost the keyboard
    NewSurface = 5,
    PageHidden = 6,  // it releases the keys too
};

}  // namespace kelmora
