// The page's picture of a segment digit and its walls, in device pixels: the Qt window's
// pixels at ratio 1, and lines round(ratio) pixels wide at higher ratios.

#include "windows/web/digit_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "window_layer/layout.h"
#include "windows/shared/device_pixels.h"

namespace kelmora {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// A 735-twip digit showing 0, white on black, painted at `ratio`.
struct Digit {
    explicit Digit(double ratio) : size(static_cast<std::int32_t>(std::lround(49 * ratio))) {
        control.UserControl_Resize(735, 735);
        control.SetNumber(0);
        control.SetBackColor(0x00000000);
        control.SetForeColor(0x00FFFFFF);
        pixels.assign(static_cast<std::size_t>(size * size), 0);
        PaintDigit(control, ratio, size, size, pixels);
    }
    std::uint32_t At(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
    std::int32_t LitInRow(std::int32_t y, std::int32_t fromX, std::int32_t toX) const {
        std::int32_t lit = 0;
        for (std::int32_t x = fromX; x < toX; ++x) lit += At(x, y) == kWhite;
        return lit;
    }

    ctlSport control;
    std::int32_t size;
    std::vector<std::uint32_t> pixels;
};

TEST(WebDigitPicture, AtRatioOneIsTheQtWindowsDigit) {
    const Digit digit(1);
    struct Pixel {
        const char* name;
        std::int32_t x, y;
        std::uint32_t colour;
    };
    // Read from the Qt window's screenshot of the units digit.
    const Pixel pixels[] = {
        {"background", 0, 0, kBlack},
        {"top segment, first", 20, 2, kWhite},
        {"top segment, last", 46, 2, kWhite},
        {"left of the top segment", 19, 2, kBlack},
        {"right of the top segment", 47, 2, kBlack},
        {"bottom segment, first", 2, 46, kWhite},
        {"bottom segment, last", 28, 46, kWhite},
        {"under the bottom segment", 10, 47, kBlack},
        {"left stroke steps at row 6", 19, 6, kWhite},
        {"still at column 19 a row earlier", 19, 5, kWhite},
        {"and no further left", 18, 5, kBlack},
        {"left stroke steps at row 11", 17, 11, kWhite},
        {"not before it", 16, 11, kBlack},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(digit.At(p.x, p.y), p.colour);
    }
}

TEST(WebDigitPicture, LinesAreRoundRatioPixelsWide) {
    struct Case {
        double ratio;
        std::int32_t width, topRow, firstStrokeRow, lastStrokeRow;
    };
    // The top segment stands on layout row 2; the left strokes run from row 3 to row 45 and
    // meet at row 24, where their ends overlap.
    const Case cases[] = {{1, 1, 2, 3, 45}, {1.5, 2, 3, 5, 67}, {2, 2, 4, 6, 91}, {3, 3, 6, 9, 137}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        const Digit digit(c.ratio);
        const std::int32_t middle = digit.size / 2;
        std::int32_t topRows = 0;
        for (std::int32_t y = 0; y < digit.size / 4; ++y) topRows += digit.At(middle + digit.size / 8, y) == kWhite;
        EXPECT_EQ(topRows, c.width) << "the top segment, across";
        EXPECT_EQ(digit.At(middle + digit.size / 8, c.topRow), kWhite);
        // Between the top and bottom segments the left half holds only the leaning stroke.
        const auto joint = static_cast<std::int32_t>(24.5 * c.ratio);
        for (std::int32_t y = c.firstStrokeRow; y <= c.lastStrokeRow - c.width; ++y) {
            if (std::abs(y - joint) <= c.width) continue;
            ASSERT_EQ(digit.LitInRow(y, 0, middle), c.width) << "row " << y;
        }
    }
}

TEST(WebWalls, EndWhereTheirDesignPixelEndsAndAreRoundRatioWide) {
    struct Case {
        double ratio;
        std::size_t line;
        DeviceRect expected;
    };
    // Line1 is the layout's pixel column 279, Line2 column 497, Line3 pixel row 553; the walls
    // run from 1080 down to 8295 twips.
    const Case cases[] = {
        {1, 0, {279, 72, 280, 554}},
        {2, 0, {558, 144, 560, 1108}},
        {1.5, 0, {418, 108, 420, 831}},
        {1, 2, {279, 553, 498, 554}},
        {2, 2, {558, 1106, 996, 1108}},
        {1.5, 2, {419, 829, 747, 831}},
        {1.25, 1, {622, 90, 623, 693}},
        // Below ratio 1 the floor (a page's window at 328/792) and the right wall (0.3) would
        // round into the well's last row and column: they start at its edge.
        {328.0 / 792, 2, {116, 229, 206, 230}},
        {0.3, 1, {149, 22, 150, 166}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << ", line " << c.line + 1);
        const DeviceRect wall = WallDeviceRect(kWallLines[c.line], c.ratio);
        EXPECT_EQ(wall.left, c.expected.left);
        EXPECT_EQ(wall.top, c.expected.top);
        EXPECT_EQ(wall.right, c.expected.right);
        EXPECT_EQ(wall.bottom, c.expected.bottom);
    }
}

}  // namespace
}  // namespace kelmora
