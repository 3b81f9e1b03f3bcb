#pragma once
// Twips and where a line of the layout lands on a screen of any device pixel ratio: the one
// rule of the walls and of the digits' segments, in the Qt window and on the page
// (docs/decisions.md, 11). Plain arithmetic, so that the digit control can use it too.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelmora {

// Twips (1/1440 inch) to a layout pixel: a logical pixel of the window at 96 dpi.
inline constexpr std::int32_t kTwipsPerPixel = 15;

// Choice: a line is one layout pixel wide: round(ratio) device pixels, at least one, so that it
// keeps its weight on any screen.
inline std::int32_t LineWidth(double ratio) { return std::max<std::int32_t>(1, std::lround(ratio)); }

// A line's end at the centre of the layout pixel that holds the point, in layout pixels: at every
// ratio the line covers the device pixels of the layout pixels it covers at ratio 1.
inline double LinePoint(float twips) { return std::floor(twips / static_cast<float>(kTwipsPerPixel)) + 0.5; }

}  // namespace kelmora
