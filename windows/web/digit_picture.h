#pragma once
// The picture of one segment digit in device pixels, for the page to put on its one canvas at the
// digit's place: the page's 2D canvas has no aliased lines, so the crisp segments are drawn here.

#include <cstdint>
#include <span>

#include "controls/segment_digit/ctl_sport.h"

namespace kelmora {

// Paints `control` (its background and visible segments) into `pixels`, width x height, rows
// top to bottom, each pixel 0xAABBGGRR (bytes red, green, blue, alpha in memory) at `ratio`
// device pixels per logical pixel.
void PaintDigit(const ctlSport& control, double ratio, std::int32_t width, std::int32_t height,
                std::span<std::uint32_t> pixels);

}  // namespace kelmora
