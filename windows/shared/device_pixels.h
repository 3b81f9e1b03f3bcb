#pragma once
// Twips to pixels, the one rule of every window that draws (the Qt window and the web page), so
// that their controls, fills and walls land on the same pixels at every ratio.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/well_geometry.h"
#include "window_layer/layout.h"

namespace kelmora {

// Twips to logical pixels (CSS pixels on the page), where the layout's rectangles stand: every
// one of them is whole pixels.
constexpr std::int32_t ToPixels(std::int32_t twips) { return twips / kTwipsPerPixel; }

// A half-open rectangle of device pixels.
struct DeviceRect {
    std::int32_t left, top, right, bottom;
};

// Choice: a fill covers the half-open pixel range between its rounded edges, so boxes that
// share an edge value tile with no gap and no overlap.
inline std::int32_t ToDevice(float twips, double ratio) {
    return static_cast<std::int32_t>(std::lround(static_cast<double>(twips) * ratio / kTwipsPerPixel));
}

// The device pixels a box of the game's fills covers, its corners given in either order.
inline DeviceRect ToDeviceRect(float x1, float y1, float x2, float y2, double ratio) {
    return {ToDevice(std::min(x1, x2), ratio), ToDevice(std::min(y1, y2), ratio), ToDevice(std::max(x1, x2), ratio),
            ToDevice(std::max(y1, y2), ratio)};
}

// A wall is LineWidth(ratio) device pixels wide (window_layer/line_pixels.h) and ends where its
// one layout pixel ends, on the well's side. At ratio 2 it covers exactly the two device pixels
// of its layout pixel; at 1.5 it is two pixels wide and still meets the well's fills without
// covering any of them. Below ratio 1 (a page that shrinks the window to fit) a layout pixel is
// less than a device pixel, and the right wall and the floor, a layout pixel beyond the well's edge, could round
// into the well, whose fills would cover them: they start at its edge instead. At ratio 1 and
// above they never reach it, so nothing moves there.
inline DeviceRect WallDeviceRect(const WallLine& line, double ratio) {
    const std::int32_t width = LineWidth(ratio);
    std::int32_t right = ToDevice(static_cast<float>(line.x2 + kTwipsPerPixel), ratio);
    std::int32_t bottom = ToDevice(static_cast<float>(line.y2 + kTwipsPerPixel), ratio);
    std::int32_t left = line.x1 == line.x2 ? right - width : ToDevice(static_cast<float>(line.x1), ratio);
    std::int32_t top = line.y1 == line.y2 ? bottom - width : ToDevice(static_cast<float>(line.y1), ratio);
    const std::int32_t wellRight = ToDevice(static_cast<float>(kWellRight), ratio);
    const std::int32_t wellBottom = ToDevice(static_cast<float>(kWellBottom), ratio);
    if (line.x1 == line.x2 && line.x1 >= kWellRight && left < wellRight) {
        left = wellRight;
        right = left + width;
    }
    if (line.y1 == line.y2 && line.y1 >= kWellBottom && top < wellBottom) {
        top = wellBottom;
        bottom = top + width;
    }
    return {left, top, right, bottom};
}

}  // namespace kelmora
