#pragma once
// Where the well, its cells and the next-piece preview lie on the window, in twips.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/pieces.h"
#include "window_layer/colour_word.h"

namespace kelmora {

inline constexpr double kWellLeft = 4200, kWellTop = 880, kWellRight = 7440, kWellBottom = 8280;
inline constexpr double kWellWidth = kWellRight - kWellLeft;   // 3240: nine 360-twip columns
inline constexpr double kWellHeight = kWellBottom - kWellTop;  // 7400: 26 rows of about 284.6

// Edges are computed in double precision in exactly this order (divide, multiply, then add or
// subtract) and handed to the fill in single precision: the row edges are not whole twips, and
// neighbouring cells must meet on the very same value.
constexpr float ColumnEdge(std::int32_t n) { return static_cast<float>(n / 9.0 * kWellWidth + kWellLeft); }
constexpr float RowEdge(std::int32_t m) { return static_cast<float>(kWellBottom - m / 26.0 * kWellHeight); }

struct Box {
    float x1, y1, x2, y2;
};

// Left edge, lower edge, right edge, upper edge of cell (x, y), in that order.
constexpr Box CellBox(std::int32_t x, std::int32_t y) {
    return {ColumnEdge(x - 1), RowEdge(y - 1), ColumnEdge(x), RowEdge(y)};
}
constexpr Box RowBand(std::int32_t row) {
    return {static_cast<float>(kWellLeft), RowEdge(row - 1), static_cast<float>(kWellRight), RowEdge(row)};
}
inline constexpr Box kWellCover{static_cast<float>(kWellLeft), static_cast<float>(kWellTop),
                                static_cast<float>(kWellRight), static_cast<float>(kWellBottom)};

inline constexpr ColourWord kPauseCoverColour = 0x00000000;
inline constexpr ColourWord kRowBandColour = 0x00808080;

// The preview shows each kind as it spawns, on square 360-twip cells, top row on top.
inline constexpr Box kPreviewBox{320, 6280, 1720, 7360};
struct PreviewShape {
    std::int32_t boxCount;
    std::array<Box, 2> boxes;
};
inline constexpr std::array<PreviewShape, kKinds> kPreviewShapes{{
    {2, {{{1000, 6640, 1360, 7360}, {640, 6280, 1000, 7000}}}},  // kind 1
    {2, {{{1000, 6280, 1360, 7000}, {640, 6640, 1000, 7360}}}},  // kind 2
    {2, {{{640, 7000, 1720, 7360}, {1360, 6640, 1720, 7000}}}},  // kind 3
    {2, {{{640, 7000, 1720, 7360}, {640, 6640, 1000, 7000}}}},   // kind 4
    {2, {{{640, 6640, 1720, 7000}, {1000, 6280, 1360, 6640}}}},  // kind 5
    {1, {{{640, 6640, 1360, 7360}, {}}}},                        // kind 6
    {1, {{{320, 7000, 1360, 7360}, {}}}},                        // kind 7: 1040 long, from the box's edge
}};

}  // namespace kelmora
