#pragma once
// The designed layout of the game window: every control's rectangle, caption, colours and
// font, in twips (1/1440 inch; 15 twips to a pixel at 96 dpi) from the client area's top-left.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "window_layer/colour_word.h"
#include "window_layer/kelmora_version.h"
#include "window_layer/line_pixels.h"

namespace kelmora {

inline constexpr std::string_view kWindowCaption = "Kelmora version " KELMORA_VERSION;
inline constexpr std::int32_t kClientWidthTwips = 11880;
inline constexpr std::int32_t kClientHeightTwips = 8490;
inline constexpr ColourWord kWindowBackColor = 0x00000000;

// The system colours the layout uses.
inline constexpr ColourWord kSysWindowText = 0x80000008;       // black
inline constexpr ColourWord kSysActiveTitleText = 0x80000009;  // white
inline constexpr ColourWord kSysHighlightText = 0x8000000E;    // white
inline constexpr ColourWord kSysButtonText = 0x80000012;       // black

struct Rect {
    std::int32_t left, top, width, height;
};

enum class Align { Left, Right };

// A label's place in the window's labels, and in the table below.
enum class LabelId : std::size_t {
    lblLineLabel,
    lblLines,
    lblLevelLabel,
    lblLevel,
    lblNext,
    lblScoring0,
    lblScoring1,
    lblScoring2,
    lblScoring3,
};
// The indexed group of labels lblScoring(0..3).
constexpr LabelId lblScoring(std::size_t index) {
    return static_cast<LabelId>(static_cast<std::size_t>(LabelId::lblScoring0) + index);
}

struct LabelLayout {
    LabelId id;
    std::string_view name;
    Rect rect;
    std::string_view caption;
    ColourWord backColor, foreColor;
    Align align;
};

// Every label uses this font: regular weight, no italic, underline or strike-out.
inline constexpr std::string_view kLabelFontFamily = "Arial";
inline constexpr double kLabelFontPoints = 20.25;
// Choice: the layout is in pixels at 96 dpi, so the font is too: 20.25 pt there is 27 px,
// whatever dpi the screen reports. Each window scales both on a high-dpi screen.
inline constexpr std::int32_t kLabelFontPixels = static_cast<std::int32_t>(kLabelFontPoints * 96.0 / 72.0);
static_assert(kLabelFontPixels == 27);

// Every label of the window. Every window makes its labels from this table, so a new label
// is a row here (and its id above) and the code that writes it.
// One row per label (docs/rules.md, the window).
// clang-format off
inline constexpr auto kLabels = std::to_array<LabelLayout>({
    {LabelId::lblLineLabel, "lblLineLabel", {120, 2880, 1215, 495}, "Lines", kSysButtonText, kSysHighlightText, Align::Left},
    {LabelId::lblLines, "lblLines", {1560, 2880, 2415, 495}, "0", kSysButtonText, kSysHighlightText, Align::Right},
    {LabelId::lblLevelLabel, "lblLevelLabel", {120, 4440, 1215, 495}, "Level", kSysButtonText, kSysHighlightText, Align::Left},
    {LabelId::lblLevel, "lblLevel", {1560, 4440, 2415, 495}, "0", kSysButtonText, kSysHighlightText, Align::Right},
    {LabelId::lblNext, "lblNext", {120, 5400, 3615, 495}, "Next Piece:", 0x00000000, 0x00FFFFFF, Align::Left},
    {lblScoring(0), "lblScoring(0)", {7800, 1680, 3855, 1335}, "J = Left, L = Right, K = Down", kSysWindowText, kSysHighlightText, Align::Left},
    {lblScoring(1), "lblScoring(1)", {7800, 3120, 3855, 1335}, "I = Rotate, O = Rotate Other way", kSysWindowText, kSysHighlightText, Align::Left},
    {lblScoring(2), "lblScoring(2)", {7800, 4560, 3855, 1335}, "", kSysWindowText, kSysHighlightText, Align::Left},
    {lblScoring(3), "lblScoring(3)", {7800, 6000, 3855, 1335}, "", kSysButtonText, kSysHighlightText, Align::Left},
});
// clang-format on
inline constexpr std::size_t kLabelCount = kLabels.size();

constexpr bool LabelsStandAtTheirIds() {
    for (std::size_t i = 0; i < kLabelCount; ++i)
        if (static_cast<std::size_t>(kLabels[i].id) != i) return false;
    return true;
}
static_assert(LabelsStandAtTheirIds(), "a window finds each label at its id's row");

inline constexpr Rect kStartButtonRect{240, 7680, 1215, 495};
inline constexpr std::string_view kStartButtonCaption = "Start";

struct WallLine {
    std::int32_t x1, y1, x2, y2;
};
inline constexpr ColourWord kWallColour = kSysActiveTitleText;
inline constexpr std::array<WallLine, 3> kWallLines{{
    {4185, 1080, 4185, 8295},  // Line1, the left wall
    {7455, 1080, 7455, 8295},  // Line2, the right wall
    {4185, 8295, 7455, 8295},  // Line3, the floor
}};

inline constexpr std::int32_t kWaitIntervalMs = 330;
// Never takes effect: the game sets the interval before it first enables the timer.
inline constexpr std::int32_t kDropDesignIntervalMs = 2000;

// The score row: fifteen digit controls, 735 twips square, left edges 720 twips apart, read
// left to right as ctlScore(11..9), ctlScoreComma(2), ctlScore(8..6), ctlScoreComma(1),
// ctlScore(5..3), ctlScoreComma(0), ctlScore(2..0).
inline constexpr std::int32_t kDigitSizeTwips = 735;
inline constexpr std::int32_t kDigitTopTwips = 120;
inline constexpr std::int32_t kDigitFirstLeftTwips = 480;
inline constexpr std::int32_t kDigitStepTwips = 720;

inline constexpr std::size_t kScoreDigitCount = 12;  // ctlScore(0..11)
inline constexpr std::size_t kScoreCommaCount = 3;   // ctlScoreComma(0..2)

struct ScoreRowPlace {
    bool isComma;
    std::size_t index;  // into ctlScore or ctlScoreComma
};
inline constexpr std::array<ScoreRowPlace, kScoreDigitCount + kScoreCommaCount> kScoreRowLeftToRight{{
    {false, 11},
    {false, 10},
    {false, 9},
    {true, 2},
    {false, 8},
    {false, 7},
    {false, 6},
    {true, 1},
    {false, 5},
    {false, 4},
    {false, 3},
    {true, 0},
    {false, 2},
    {false, 1},
    {false, 0},
}};
constexpr Rect ScoreRowRect(std::size_t screenOrder) {
    return {kDigitFirstLeftTwips + static_cast<std::int32_t>(screenOrder) * kDigitStepTwips, kDigitTopTwips,
            kDigitSizeTwips, kDigitSizeTwips};
}
// The whole row, from the first place's left edge to the last one's right edge.
constexpr Rect ScoreRowBounds() {
    const Rect last = ScoreRowRect(kScoreRowLeftToRight.size() - 1);
    return {kDigitFirstLeftTwips, kDigitTopTwips, last.left + last.width - kDigitFirstLeftTwips, kDigitSizeTwips};
}

// What the layout stores for each of the fifteen instances; BackColor is not stored.
inline constexpr float kDigitStoredNumber = 100.0f;
inline constexpr ColourWord kDigitStoredForeColor = kSysHighlightText;

}  // namespace kelmora
