// The tiled picture behind the window's surface, against a plain image given the same fills.
// The picture is 100 x 70 device pixels: the tiles of its last column and row are cut short.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "display/qt/tiled_image.h"

namespace kelmora {
namespace {

constexpr QSize kSize(100, 70);
constexpr QRgb kBack = qRgb(0, 0, 0);

struct FillStep {
    QRect rect;
    QRgb colour;
};

// The plain picture: every fill written into one image, clipped to it.
QImage Reference(const std::vector<FillStep>& steps) {
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(kBack);
    for (const FillStep& step : steps) {
        const QRect area = step.rect & image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) image.setPixel(x, y, step.colour);
    }
    return image;
}

TiledImage Tiled(const std::vector<FillStep>& steps) {
    TiledImage picture(kSize, kBack);
    for (const FillStep& step : steps) picture.Fill(step.rect, step.colour);
    return picture;
}

// Fills of every kind: exact tiles, parts of tiles, across tile edges, past the picture's
// edges, repeated colours, and colours given with an alpha other than opaque.
std::vector<FillStep> RandomFills(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    const std::vector<QRgb> colours{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 128, 128), 0x00FF0000u,
                                    qRgb(0, 0, 255)};
    std::uniform_int_distribution<int> x(-10, 105), y(-10, 75), size(1, 48), pick(0, 4), aligned(0, 3);
    std::vector<FillStep> steps;
    for (int i = 0; i < count; ++i) {
        QRect rect(x(random), y(random), size(random), size(random));
        if (aligned(random) == 0) rect = QRect(x(random) / 32 * 32, y(random) / 32 * 32, 32, 32);
        steps.push_back({rect, colours[static_cast<std::size_t>(pick(random))]});
    }
    return steps;
}

void ExpectSamePicture(const TiledImage& picture, const QImage& reference) {
    EXPECT_TRUE(picture.ToImage() == reference);
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x) ASSERT_EQ(picture.Pixel(x, y), reference.pixel(x, y)) << x << "," << y;
}

TEST(TiledImage, HoldsWhatAPlainImageHoldsAfterAnyFills) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<FillStep> steps = RandomFills(seed, 60);
        ExpectSamePicture(Tiled(steps), Reference(steps));
    }
}

TEST(TiledImage, FillAllStartsAFreshPictureOfOneColour) {
    TiledImage picture = Tiled(RandomFills(7, 60));
    picture.FillAll(qRgb(10, 20, 30));
    const std::vector<FillStep> after{{QRect(5, 5, 40, 3), qRgb(1, 2, 3)}};
    for (const FillStep& step : after) picture.Fill(step.rect, step.colour);
    QImage reference = Reference(after);
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x)
            if (!QRect(5, 5, 40, 3).contains(x, y)) reference.setPixel(x, y, qRgb(10, 20, 30));
    ExpectSamePicture(picture, reference);
}

// Drawn onto an image of another colour through any rectangle: that rectangle shows the
// picture, everything else is left alone.
void ExpectDrawnThroughEveryRectangle(const TiledImage& picture, const QImage& reference) {
    const QRgb untouched = qRgb(1, 254, 3);
    const std::vector<QRect> rects{QRect(QPoint(0, 0), kSize), QRect(0, 0, 32, 32),  QRect(31, 31, 2, 2),
                                   QRect(10, 3, 85, 60),       QRect(64, 64, 36, 6), QRect(-5, -5, 200, 200),
                                   QRect(99, 0, 1, 70)};
    for (const QRect& rect : rects) {
        SCOPED_TRACE(testing::Message() << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height());
        QImage target(kSize, QImage::Format_RGB32);
        target.fill(untouched);
        {
            QPainter painter(&target);
            picture.Draw(painter, rect);
        }
        for (int y = 0; y < kSize.height(); ++y)
            for (int x = 0; x < kSize.width(); ++x)
                ASSERT_EQ(target.pixel(x, y), rect.contains(x, y) ? reference.pixel(x, y) : untouched) << x << "," << y;
    }
}

TEST(TiledImage, DrawsExactlyTheRectangleItIsGiven) {
    // Random fills leave most tiles holding pixels; whole tiles of their own colours side by
    // side are drawn as runs of one colour.
    const std::vector<FillStep> wholeTiles{{QRect(0, 0, 32, 32), qRgb(255, 255, 255)},
                                           {QRect(32, 0, 32, 32), qRgb(128, 128, 128)},
                                           {QRect(64, 32, 36, 32), qRgb(255, 255, 255)},
                                           {QRect(0, 64, 64, 6), qRgb(0, 0, 255)}};
    for (const std::vector<FillStep>& steps : {RandomFills(11, 40), wholeTiles})
        ExpectDrawnThroughEveryRectangle(Tiled(steps), Reference(steps));
}

TEST(TiledImage, OnlyTilesWrittenInPartHoldPixels) {
    TiledImage picture(kSize, kBack);
    EXPECT_EQ(picture.TilesWithPixels(), 0u);
    picture.Fill(QRect(0, 0, 64, 32), qRgb(255, 255, 255));  // two whole tiles
    EXPECT_EQ(picture.TilesWithPixels(), 0u);
    picture.Fill(QRect(96, 64, 4, 6), kBack);  // the last tile, cut short, whole; its colour already
    EXPECT_EQ(picture.TilesWithPixels(), 0u);
    picture.Fill(QRect(40, 40, 1, 1), kBack);  // a part, in the colour the tile has
    EXPECT_EQ(picture.TilesWithPixels(), 0u);
    picture.Fill(QRect(20, 10, 1, 60), qRgb(128, 128, 128));  // a line down through three tiles
    EXPECT_EQ(picture.TilesWithPixels(), 3u);
    picture.Fill(QRect(0, 0, 32, 96), kBack);  // covers them whole again
    EXPECT_EQ(picture.TilesWithPixels(), 0u);
}

}  // namespace
}  // namespace kelmora
