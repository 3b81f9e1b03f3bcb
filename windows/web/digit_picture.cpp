#include "windows/web/digit_picture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "window_layer/colour_word.h"
#include "windows/shared/device_pixels.h"

namespace kelmora {

namespace {
constexpr std::uint32_t kOpaque = 0xFF000000u;

struct Picture {
    std::span<std::uint32_t> pixels;
    std::int32_t width, height;

    void Set(std::int32_t x, std::int32_t y, std::uint32_t pixel) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = pixel;
    }
};

// An aliased line `thickness` device pixels wide: along its major axis every device pixel whose
// centre lies within the line and its square caps, across it `thickness` pixels centred on the
// line. At ratio 1 that is the one-pixel line from end to end, ends included, as Qt draws it.
void DrawLine(Picture& picture, double x1, double y1, double x2, double y2, std::int32_t thickness,
              std::uint32_t pixel) {
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    double a1 = xMajor ? x1 : y1, a2 = xMajor ? x2 : y2;
    double m1 = xMajor ? y1 : x1, m2 = xMajor ? y2 : x2;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(m1, m2);
    }
    const double half = thickness / 2.0;
    const auto first = static_cast<std::int32_t>(std::ceil(a1 - half - 0.5));
    const auto last = static_cast<std::int32_t>(std::ceil(a2 + half - 0.5)) - 1;
    for (std::int32_t a = first; a <= last; ++a) {
        // Sampled at the pixel's leading edge, as Qt's aliased lines are, so that at ratio 1 a
        // slanted segment steps on the same rows as in the Qt window.
        const double t = a2 > a1 ? std::clamp((a - a1) / (a2 - a1), 0.0, 1.0) : 0.0;
        const auto m0 = static_cast<std::int32_t>(std::floor(m1 + t * (m2 - m1) - half + 0.5));
        for (std::int32_t m = m0; m < m0 + thickness; ++m) {
            if (xMajor)
                picture.Set(a, m, pixel);
            else
                picture.Set(m, a, pixel);
        }
    }
}
}  // namespace

void PaintDigit(const ctlSport& control, double ratio, std::int32_t width, std::int32_t height,
                std::span<std::uint32_t> pixels) {
    Picture picture{pixels, width, height};
    std::fill(pixels.begin(), pixels.end(), kOpaque | ResolvedColour(control.BackColor()));
    // The one line rule of the Qt widget too (window_layer/line_pixels.h).
    const auto centre = [ratio](float twips) { return LinePoint(twips) * ratio; };
    const std::int32_t thickness = LineWidth(ratio);
    for (const SegmentLine& segment : control.Segments()) {
        if (!segment.Visible) continue;
        DrawLine(picture, centre(segment.X1), centre(segment.Y1), centre(segment.X2), centre(segment.Y2), thickness,
                 kOpaque | ResolvedColour(segment.BorderColor));
    }
}

}  // namespace kelmora
