#pragma once
// Values of the game's design, typed here digit for digit so that the tests pin the game's own
// tables against them. Nothing in this file may be taken from the game's headers: a test that
// compares a table with itself cannot fail.

#include <cstdint>

#include "window/window_layer.h"

namespace kelmora::test {

// Background and foreground of each level, by Level mod 8.
struct DesignLevelColours {
    ColourWord back, fore;
};
inline constexpr DesignLevelColours kDesignLevelColours[8] = {
    {0x00000000, 0x00FFFFFF},  // black, white
    {0x00000040, 0x00FFFFBF},  // dark red, pale cyan
    {0x00002040, 0x00FFDFBF},  // dark brown, pale sky blue
    {0x00004040, 0x00FFBFBF},  // dark olive, pale blue
    {0x00004000, 0x00FFBFFF},  // dark green, pale magenta
    {0x00404000, 0x00BFBFFF},  // dark teal, pale red
    {0x00400000, 0x00BFFFFF},  // dark blue, pale yellow
    {0x00400040, 0x00BFFFBF},  // dark purple, pale green
};

// The labels as designed, reached through the handle the game writes them by. Rectangles in
// twips; colours as colour words (0x800000nn a system colour).
struct DesignLabel {
    const char* name;
    Label& (*of)(const WindowLayer&);
    std::int32_t left, top, width, height;
    const char* caption;
    ColourWord back, fore;
    bool rightAligned;
};
inline const DesignLabel kDesignLabels[] = {
    {"lblLineLabel", [](const WindowLayer& w) -> Label& { return w.lblLineLabel; }, 120, 2880, 1215, 495, "Lines",
     0x80000012, 0x8000000E, false},
    {"lblLines", [](const WindowLayer& w) -> Label& { return w.lblLines; }, 1560, 2880, 2415, 495, "0", 0x80000012,
     0x8000000E, true},
    {"lblLevelLabel", [](const WindowLayer& w) -> Label& { return w.lblLevelLabel; }, 120, 4440, 1215, 495, "Level",
     0x80000012, 0x8000000E, false},
    {"lblLevel", [](const WindowLayer& w) -> Label& { return w.lblLevel; }, 1560, 4440, 2415, 495, "0", 0x80000012,
     0x8000000E, true},
    {"lblNext", [](const WindowLayer& w) -> Label& { return w.lblNext; }, 120, 5400, 3615, 495, "Next Piece:",
     0x00000000, 0x00FFFFFF, false},
    {"lblScoring(0)", [](const WindowLayer& w) -> Label& { return w.lblScoring[0]; }, 7800, 1680, 3855, 1335,
     "J = Left, L = Right, K = Down", 0x80000008, 0x8000000E, false},
    {"lblScoring(1)", [](const WindowLayer& w) -> Label& { return w.lblScoring[1]; }, 7800, 3120, 3855, 1335,
     "I = Rotate, O = Rotate Other way", 0x80000008, 0x8000000E, false},
    {"lblScoring(2)", [](const WindowLayer& w) -> Label& { return w.lblScoring[2]; }, 7800, 4560, 3855, 1335, "",
     0x80000008, 0x8000000E, false},
    {"lblScoring(3)", [](const WindowLayer& w) -> Label& { return w.lblScoring[3]; }, 7800, 6000, 3855, 1335, "",
     0x80000012, 0x8000000E, false},
};

}  // namespace kelmora::test
