#pragma once
// Values of the game's rules (docs/rules.md), typed here digit for digit so that the tests pin the game's own
// tables against them. Nothing in this file may be taken from the game's headers: a test that
// compares a table with itself cannot fail.

#include <array>
#include <cstdint>

#include "game/pieces.h"  // the Cell and PieceCells types, never their tables
#include "window_layer/colour_word.h"
#include "window_layer/layout.h"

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

// The colour of each kind, 1..7, settled or falling.
inline constexpr ColourWord kDesignKindColours[8] = {
    0,           // no kind
    0x00008080,  // 1, dark yellow
    0x0000FFFF,  // 2, yellow
    0x00808000,  // 3, dark cyan
    0x00FF0000,  // 4, blue
    0x00FF00FF,  // 5, magenta
    0x000000FF,  // 6, red
    0x0000FF00,  // 7, green
};
constexpr ColourWord DesignKindColour(std::int32_t kind) { return kDesignKindColours[kind]; }

// The spawn cells of kinds 1..7, cell 1 first.
inline constexpr PieceCells kDesignSpawnCells[8] = {
    {},                                      // no kind
    {{{5, 24}, {5, 25}, {4, 25}, {4, 26}}},  // 1
    {{{5, 26}, {5, 25}, {4, 25}, {4, 24}}},  // 2
    {{{4, 25}, {5, 25}, {6, 25}, {6, 26}}},  // 3
    {{{4, 26}, {4, 25}, {5, 25}, {6, 25}}},  // 4
    {{{4, 25}, {5, 25}, {5, 26}, {6, 25}}},  // 5
    {{{4, 25}, {5, 25}, {4, 26}, {5, 26}}},  // 6
    {{{3, 25}, {4, 25}, {5, 25}, {6, 25}}},  // 7
};
constexpr const PieceCells& DesignSpawnCells(std::int32_t kind) { return kDesignSpawnCells[kind]; }

// The preview's shape of kinds 1..7: its boxes in twips, in the order they are filled. The bar of
// kind 7 starts at the box's edge and is 1040 long.
struct DesignPreviewBox {
    std::int32_t x1, y1, x2, y2;
};
struct DesignPreviewShape {
    std::int32_t boxCount;
    std::array<DesignPreviewBox, 2> boxes;
};
inline constexpr DesignPreviewShape kDesignPreviewShapes[8] = {
    {0, {}},                                                     // no kind
    {2, {{{1000, 6640, 1360, 7360}, {640, 6280, 1000, 7000}}}},  // 1
    {2, {{{1000, 6280, 1360, 7000}, {640, 6640, 1000, 7360}}}},  // 2
    {2, {{{640, 7000, 1720, 7360}, {1360, 6640, 1720, 7000}}}},  // 3
    {2, {{{640, 7000, 1720, 7360}, {640, 6640, 1000, 7000}}}},   // 4
    {2, {{{640, 6640, 1720, 7000}, {1000, 6280, 1360, 6640}}}},  // 5
    {1, {{{640, 6640, 1360, 7360}}}},                            // 6
    {1, {{{320, 7000, 1360, 7360}}}},                            // 7
};

// The six keys by their codes: J left, L right, K soft drop, O turn +1, I turn -1, P pause.
inline constexpr std::int32_t kJ = 74, kL = 76, kK = 75, kO = 79, kI = 73, kP = 80;

// The band that shows a full row for the lock's second.
inline constexpr ColourWord kDesignRowBandGrey = 0x00808080;

// The labels as designed, reached by the id the game writes them by. Rectangles in twips;
// colours as colour words (0x800000nn a system colour).
struct DesignLabel {
    const char* name;
    LabelId id;
    std::int32_t left, top, width, height;
    const char* caption;
    ColourWord back, fore;
    bool rightAligned;
};
inline constexpr DesignLabel kDesignLabels[] = {
    {"lblLineLabel", LabelId::lblLineLabel, 120, 2880, 1215, 495, "Lines", 0x80000012, 0x8000000E, false},
    {"lblLines", LabelId::lblLines, 1560, 2880, 2415, 495, "0", 0x80000012, 0x8000000E, true},
    {"lblLevelLabel", LabelId::lblLevelLabel, 120, 4440, 1215, 495, "Level", 0x80000012, 0x8000000E, false},
    {"lblLevel", LabelId::lblLevel, 1560, 4440, 2415, 495, "0", 0x80000012, 0x8000000E, true},
    {"lblNext", LabelId::lblNext, 120, 5400, 3615, 495, "Next Piece:", 0x00000000, 0x00FFFFFF, false},
    {"lblScoring(0)", lblScoring(0), 7800, 1680, 3855, 1335, "J = Left, L = Right, K = Down", 0x80000008, 0x8000000E,
     false},
    {"lblScoring(1)", lblScoring(1), 7800, 3120, 3855, 1335, "I = Rotate, O = Rotate Other way", 0x80000008, 0x8000000E,
     false},
    {"lblScoring(2)", lblScoring(2), 7800, 4560, 3855, 1335, "", 0x80000008, 0x8000000E, false},
    {"lblScoring(3)", lblScoring(3), 7800, 6000, 3855, 1335, "", 0x80000012, 0x8000000E, false},
};

}  // namespace kelmora::test
