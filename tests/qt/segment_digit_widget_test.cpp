#include "controls/segment_digit/segment_digit_widget.h"

#include <cstdint>
#include <initializer_list>

#include <QColor>
#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include "controls/segment_digit/ctl_sport.h"

namespace {

using kelmora::ctlSport;
using kelmora::SegmentDigitWidget;

// The two system colours the tests use resolve as in the standard scheme; anything else is a
// plain colour word with red in the low byte.
QColor ResolveColour(kelmora::ColourWord word) {
    if ((word & 0xFF000000u) == 0x80000000u) {
        const kelmora::ColourWord index = word & 0xFFu;
        if (index == 0x08 || index == 0x12) return QColor(0, 0, 0);
        if (index == 0x09 || index == 0x0E) return QColor(255, 255, 255);
        return QColor(255, 0, 255);
    }
    return QColor(static_cast<int>(word & 0xFFu), static_cast<int>(word >> 8 & 0xFFu),
                  static_cast<int>(word >> 16 & 0xFFu));
}

constexpr int kSidePixels = 49;  // the game's 735-twip digits
constexpr kelmora::ColourWord kBack = 0x00402010;
const QColor kBackColour(0x10, 0x20, 0x40);
const QColor kWhite(255, 255, 255);

QImage Render(SegmentDigitWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));  // a colour no test paints: an unpainted pixel shows
    widget.render(&image);
    return image;
}

// Aliased lines with fractional end points may round a pixel either way, so a point of a
// stroke is checked as lit somewhere in its 3 x 3 neighbourhood, and a point off every
// stroke as clear in all of it.
bool LitNear(const QImage& image, QPoint p, const QColor& colour) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(p.x() + dx, p.y() + dy) == colour) return true;
        }
    }
    return false;
}

bool ClearAround(const QImage& image, QPoint p, const QColor& background) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(p.x() + dx, p.y() + dy) != background) return false;
        }
    }
    return true;
}

// Pixel points of the 49 x 49 digit: the middle of each stroke.
const QPoint kTopBarMiddle(33, 2);
const QPoint kTopBarRight(41, 2);
const QPoint kTopBarLeft(25, 2);
const QPoint kUpperMiddleStroke(29, 13);
const QPoint kLowerMiddleStroke(20, 36);
const QPoint kUpperLeftStroke(16, 13);
const QPoint kUpperRightStroke(42, 13);
const QPoint kCentreBarRight(32, 24);
const QPoint kBottomBarLeft(8, 47);

struct PixelCase {
    const char* name;
    std::int32_t number;
    std::initializer_list<QPoint> lit;
    std::initializer_list<QPoint> clear;
};

TEST(SegmentDigitWidget, PaintsTheVisibleSegmentsOverTheBackground) {
    const PixelCase kCases[] = {
        {"1: the middle stroke",
         1,
         {kUpperMiddleStroke, kLowerMiddleStroke},
         {kTopBarRight, kTopBarLeft, kUpperLeftStroke, kUpperRightStroke, kCentreBarRight, kBottomBarLeft}},
        {"8: the outer digit",
         8,
         {kTopBarMiddle, kTopBarRight, kUpperLeftStroke, kUpperRightStroke, kCentreBarRight, kBottomBarLeft},
         {kUpperMiddleStroke, kLowerMiddleStroke}},
        {"10: the separator",
         10,
         {kLowerMiddleStroke},
         {kTopBarMiddle, kUpperMiddleStroke, kUpperLeftStroke, kUpperRightStroke, kCentreBarRight, kBottomBarLeft}},
    };
    for (const PixelCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ctlSport control;
        SegmentDigitWidget widget(control, &ResolveColour, nullptr);
        widget.resize(kSidePixels, kSidePixels);
        control.SetBackColor(kBack);
        control.SetForeColor(0x8000000E);
        control.SetNumber(c.number);
        const QImage image = Render(widget);
        for (const QPoint& p : c.lit) {
            SCOPED_TRACE(testing::Message() << "lit at " << p.x() << ", " << p.y());
            EXPECT_TRUE(LitNear(image, p, kWhite));
        }
        for (const QPoint& p : c.clear) {
            SCOPED_TRACE(testing::Message() << "clear at " << p.x() << ", " << p.y());
            EXPECT_TRUE(ClearAround(image, p, kBackColour));
        }
        // One-pixel aliased lines: every pixel is the background or the segment colour, never a blend.
        int others = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel != kBackColour && pixel != kWhite) ++others;
            }
        }
        EXPECT_EQ(others, 0);
        EXPECT_EQ(image.pixelColor(0, 0), kBackColour);
        EXPECT_EQ(image.pixelColor(kSidePixels - 1, kSidePixels - 1), kBackColour);
    }
}

TEST(SegmentDigitWidget, BlankDigitIsAllBackground) {
    ctlSport control;
    SegmentDigitWidget widget(control, &ResolveColour, nullptr);
    widget.resize(kSidePixels, kSidePixels);
    control.SetForeColor(0x8000000E);
    control.SetBackColor(kBack);
    const QImage image = Render(widget);
    int others = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != kBackColour) ++others;
        }
    }
    EXPECT_EQ(others, 0);
}

TEST(SegmentDigitWidget, SegmentsPaintInTheirOwnColourNotTheStoredForeground) {
    // As the game loads its digits: the stored foreground is read, the segments keep their own colour (white).
    ctlSport control;
    control.UserControl_ReadProperties({.Number = 100.0f, .ForeColor = 0x000000FF});
    SegmentDigitWidget widget(control, &ResolveColour, nullptr);
    widget.resize(kSidePixels, kSidePixels);
    const QImage image = Render(widget);
    EXPECT_TRUE(LitNear(image, kTopBarMiddle, kWhite));
    EXPECT_TRUE(LitNear(image, kUpperMiddleStroke, kWhite));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
}

TEST(SegmentDigitWidget, FitsTheControlToItsSizeInTwips) {
    ctlSport control;
    SegmentDigitWidget widget(control, &ResolveColour, nullptr);
    widget.resize(2 * kSidePixels, kSidePixels);
    widget.show();
    EXPECT_EQ(control.Segment(kelmora::SegmentName::top).X1, static_cast<float>(1260 / 1320.0 * 1470));
    EXPECT_EQ(control.Segment(kelmora::SegmentName::top).Y1, 33.409092f);
    EXPECT_EQ(widget.focusPolicy(), Qt::NoFocus);
}

}  // namespace
