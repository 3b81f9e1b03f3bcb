// The window's surface through the window layer's two calls, against a plain image of the client
// area given the same fills: whatever the surface keeps, the game and the screen see this.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRect>
#include <cmath>
#include <cstddef>

#include "tests/support/qt_game.h"
#include "windows/qt/qt_game_window.h"

namespace kelmora {
namespace {

QRgb Rgb(ColourWord word) { return qRgb(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF); }

// A fill between two corners in twips, or, with setsBack, a new back colour for the whole area.
struct SurfaceStep {
    const char* name;
    bool setsBack;
    float x1, y1, x2, y2;
    ColourWord colour;
};
// Row edges of the well: 8280 - m * 7400 / 26 twips.
constexpr float kRow1Top = 7995.3846f, kRow4Top = 7141.5386f, kRow26Bottom = 1164.6154f;
constexpr SurfaceStep kSteps[] = {
    {"a cell of the floor row", false, 4200, 8280, 4560, kRow1Top, 0x000000FF},
    {"the cell beside it, corners the other way round", false, 4920, kRow1Top, 4560, 8280, 0x0000FF00},
    {"the top right cell", false, 7080, 880, 7440, kRow26Bottom, 0x00FFFF00},
    {"the preview box, then a shape in it", false, 320, 6280, 1720, 7360, 0x00000000},
    {"a shape in the preview", false, 640, 7000, 1720, 7360, 0x00FF00FF},
    {"the back colour over the first cell", false, 4200, 8280, 4560, kRow1Top, 0x00000000},
    {"a grey band", false, 4200, kRow4Top, 7440, 7426.1538f, 0x00808080},
    {"a new back colour erases every fill", true, 0, 0, 0, 0, 0x00404000},
    {"a cell on the new back colour", false, 5640, kRow4Top, 6000, 7426.1538f, 0x000080FF},
    {"the pause cover", false, 4200, 880, 7440, 8280, 0x00000000},
    {"a fill of no height draws nothing", false, 4200, 5000, 7440, 5000, 0x00FFFFFF},
    {"the black back colour again", true, 0, 0, 0, 0, 0x00000000},
    {"a cell on it", false, 6000, 880, 6360, kRow26Bottom, 0x00FF8000},
};

// At 15 twips a pixel: a fill covers the half-open range between its edges rounded to pixels.
void FillReference(QImage& reference, const SurfaceStep& step) {
    if (step.setsBack) {
        reference.fill(Rgb(step.colour));
        return;
    }
    const auto px = [](float twips) { return static_cast<int>(std::lround(twips / 15.0)); };
    const int left = px(std::min(step.x1, step.x2)), right = px(std::max(step.x1, step.x2));
    const int top = px(std::min(step.y1, step.y2)), bottom = px(std::max(step.y1, step.y2));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) reference.setPixel(x, y, Rgb(step.colour));
}

// The walls, white, one pixel wide: Line1 and Line2 at 4185 and 7455 twips from 1080 to 8295,
// Line3 at 8295 between them.
QImage WithWalls(QImage image) {
    for (int y = 72; y <= 553; ++y) {
        image.setPixel(279, y, qRgb(255, 255, 255));
        image.setPixel(497, y, qRgb(255, 255, 255));
    }
    for (int x = 279; x <= 497; ++x) image.setPixel(x, 553, qRgb(255, 255, 255));
    return image;
}

// A new window given the steps shows, after each, what the reference shows after it.
template <std::size_t N>
void ExpectFollowsReference(const SurfaceStep (&steps)[N]) {
    harness::QtGame game;
    ASSERT_EQ(game.window.devicePixelRatioF(), 1.0) << "the reference is drawn at ratio 1";
    QImage reference(792, 566, QImage::Format_RGB32);
    reference.fill(qRgb(0, 0, 0));
    // The well and the preview box, where the screen shows the surface (no control covers them).
    const QRect shown[] = {QRect(QPoint(280, 59), QPoint(495, 551)), QRect(QPoint(21, 419), QPoint(114, 490))};
    for (const SurfaceStep& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.setsBack)
            game.window.SetBackColor(step.colour);
        else
            game.window.Fill(step.x1, step.y1, step.x2, step.y2, step.colour);
        FillReference(reference, step);
        const QImage expected = WithWalls(reference);
        EXPECT_TRUE(game.window.SurfaceImage() == expected);
        QApplication::processEvents();
        const QImage screen = game.Screen();
        for (const QRect& area : shown) EXPECT_TRUE(screen.copy(area) == expected.copy(area)) << "on the screen";
    }
}

TEST(Surface, HoldsAndShowsWhatAPlainImageHoldsAfterTheSameFills) { ExpectFollowsReference(kSteps); }

// The well and the preview keep no pixels of their own until a fill in another colour than the
// back colour: those made after a new back colour start in it, around their first fill.
constexpr SurfaceStep kFirstFillSteps[] = {
    {"a new back colour before any fill", true, 0, 0, 0, 0, 0x00404000},
    {"a first cell in the well", false, 4200, 8280, 4560, kRow1Top, 0x000000FF},
    {"a first shape in the preview", false, 640, 7000, 1720, 7360, 0x00FF00FF},
};
TEST(Surface, APlaceFirstFilledAfterANewBackColourStartsInIt) { ExpectFollowsReference(kFirstFillSteps); }

}  // namespace
}  // namespace kelmora
