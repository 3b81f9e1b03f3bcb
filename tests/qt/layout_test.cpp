// The real widgets under the offscreen platform against the designed layout: every label's
// rectangle, caption, alignment and colours, the walls, the places of the score row, and each
// level's colours on the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRect>

#include "game/frmOnePlayer.h"
#include "tests/support/design_values.h"
#include "tests/support/qt_game.h"
#include "windows/qt/qt_game_window.h"

namespace kelmora {
namespace {

using test::DesignLabel;
using test::kDesignLabels;
using test::kDesignLevelColours;

struct QtGame : harness::QtGame {
    QLabel& Widget(const DesignLabel& design) { return window.LabelOf(design.id).Widget(); }
};

QRgb Rgb(ColourWord word) { return qRgb(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF); }
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Twips to pixels at 15 twips a pixel; every value of the layout is a whole number of pixels.
constexpr int Px(std::int32_t twips) { return twips / 15; }

int CountPixels(const QImage& screen, const QRect& area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += screen.pixel(x, y) == colour;
    return count;
}

TEST(Layout, EveryLabelAsDesigned) {
    QtGame game;
    const QImage screen = game.Screen();
    for (const DesignLabel& design : kDesignLabels) {
        SCOPED_TRACE(design.name);
        QLabel& label = game.Widget(design);
        const QRect rect(Px(design.left), Px(design.top), Px(design.width), Px(design.height));
        EXPECT_EQ(label.geometry(), rect);
        EXPECT_EQ(label.text().toStdString(), design.caption);
        EXPECT_EQ(label.alignment(), Qt::AlignTop | (design.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
        // Every system colour the labels' layout names resolves to the standard black or white.
        EXPECT_EQ(label.palette().color(QPalette::Window).rgb(), kBlack);
        EXPECT_EQ(label.palette().color(QPalette::WindowText).rgb(), kWhite);
        // Opaque, and the text in the foreground where there is text.
        EXPECT_EQ(screen.pixel(rect.left() + 1, rect.bottom() - 1), kBlack);
        const int textPixels = CountPixels(screen, rect, kWhite);
        if (*design.caption != '\0') {
            EXPECT_GT(textPixels, 10);
        } else {
            EXPECT_EQ(textPixels, 0);
        }
    }
}

TEST(Layout, RightAlignedCountsStandAtTheRightOfTheirLabels) {
    // " 0" in a 161-pixel label: its ink lies in the right half, the left half stays background.
    QtGame game;
    const QImage screen = game.Screen();
    for (const DesignLabel& design : kDesignLabels) {
        if (!design.rightAligned) continue;
        SCOPED_TRACE(design.name);
        const QRect rect(Px(design.left), Px(design.top), Px(design.width), Px(design.height));
        const QRect leftHalf(rect.left(), rect.top(), rect.width() / 2, rect.height());
        const QRect rightHalf(rect.left() + rect.width() / 2, rect.top(), rect.width() - rect.width() / 2,
                              rect.height());
        EXPECT_EQ(CountPixels(screen, leftHalf, kWhite), 0);
        EXPECT_GT(CountPixels(screen, rightHalf, kWhite), 10);
    }
}

TEST(Layout, TheIdleWellIsBlackInsideWallsThatEndWhereDesigned) {
    QtGame game;
    const QImage screen = game.Screen();
    // The middle of every cell: columns 360 twips wide from 4200, rows 7400 / 26 high up from 8280.
    for (std::int32_t x = 1; x <= 9; ++x)
        for (std::int32_t y = 1; y <= 26; ++y) {
            const QPoint middle(static_cast<int>((4200 + 360 * (x - 0.5)) / 15),
                                static_cast<int>((8280 - 7400 * (y - 0.5) / 26) / 15));
            EXPECT_EQ(screen.pixel(middle), kBlack) << x << "," << y;
        }
    struct WallCase {
        const char* name;
        std::int32_t x1, y1, x2, y2;
    };
    const WallCase cases[] = {
        {"Line1, the left wall", 4185, 1080, 4185, 8295},
        {"Line2, the right wall", 7455, 1080, 7455, 8295},
        {"Line3, the floor", 4185, 8295, 7455, 8295},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int x1 = Px(c.x1), y1 = Px(c.y1), x2 = Px(c.x2), y2 = Px(c.y2);
        const int dx = x1 == x2 ? 0 : 1, dy = y1 == y2 ? 0 : 1;
        for (int x = x1, y = y1; x <= x2 && y <= y2; x += dx, y += dy) {
            ASSERT_EQ(screen.pixel(x, y), kWhite) << x << "," << y;
            // One pixel wide: beside it lie the background and the empty well (at its ends, the
            // other lines).
            if ((x == x1 && y == y1) || (x == x2 && y == y2)) continue;
            ASSERT_EQ(screen.pixel(x - dy, y - dx), kBlack) << x << "," << y;
            ASSERT_EQ(screen.pixel(x + dy, y + dx), kBlack) << x << "," << y;
        }
        EXPECT_EQ(screen.pixel(x1 - dx, y1 - dy), kBlack);
        EXPECT_EQ(screen.pixel(x2 + dx, y2 + dy), kBlack);
    }
}

TEST(Layout, EachPlaceOfTheScoreRowLightsOnlyItsOwnSquare) {
    struct Place {
        const char* name;
        std::int32_t left;
        bool isComma;
        std::size_t index;
    };
    const Place places[] = {
        {"ctlScore(11)", 480, false, 11},    {"ctlScore(10)", 1200, false, 10},   {"ctlScore(9)", 1920, false, 9},
        {"ctlScoreComma(2)", 2640, true, 2}, {"ctlScore(8)", 3360, false, 8},     {"ctlScore(7)", 4080, false, 7},
        {"ctlScore(6)", 4800, false, 6},     {"ctlScoreComma(1)", 5520, true, 1}, {"ctlScore(5)", 6240, false, 5},
        {"ctlScore(4)", 6960, false, 4},     {"ctlScore(3)", 7680, false, 3},     {"ctlScoreComma(0)", 8400, true, 0},
        {"ctlScore(2)", 9120, false, 2},     {"ctlScore(1)", 9840, false, 1},     {"ctlScore(0)", 10560, false, 0},
    };
    QtGame game;
    for (const Place& place : places) game.window.DigitAt({place.isComma, place.index}).SetNumber(-1);
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        ctlSport& digit = game.window.DigitAt({place.isComma, place.index});
        digit.SetNumber(100);  // all nine segments
        const QImage screen = game.Screen();
        digit.SetNumber(-1);
        // The lit pixels of the whole row, which is 735 twips high from 120.
        QRect lit;
        for (int y = 0; y < Px(120 + 735) + 2; ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (screen.pixel(x, y) != kBlack) lit |= QRect(x, y, 1, 1);
        const QRect square(Px(place.left), Px(120), Px(735), Px(735));
        EXPECT_TRUE(square.contains(lit)) << lit.x() << "," << lit.y() << " " << lit.width() << "x" << lit.height();
        EXPECT_GT(lit.width(), 40);  // the digit spans its square: 60..1260 of 1320
        EXPECT_GT(lit.height(), 40);
    }
}

TEST(Layout, EachLevelsColoursOnTheScreen) {
    for (std::int32_t level = 0; level < 8; ++level) {
        SCOPED_TRACE(level);
        QtGame game;
        game.form.Level = level;
        game.form.ApplyLevel();
        const QImage screen = game.Screen();
        const QRgb back = Rgb(kDesignLevelColours[level].back), fore = Rgb(kDesignLevelColours[level].fore);
        EXPECT_EQ(screen.pixel(600, 540), back);  // the window's own background, below the messages
        EXPECT_EQ(screen.pixel(400, 300), back);  // the empty well, cleared with the window
        for (const DesignLabel& design : kDesignLabels) {
            SCOPED_TRACE(design.name);
            QLabel& label = game.Widget(design);
            EXPECT_EQ(label.palette().color(QPalette::Window).rgb(), back);
            EXPECT_EQ(label.palette().color(QPalette::WindowText).rgb(), fore);
            const QRect rect = label.geometry();
            EXPECT_EQ(screen.pixel(rect.left() + 1, rect.bottom() - 1), back);
            if (*design.caption != '\0') {
                EXPECT_GT(CountPixels(screen, rect, fore), 10);
            }
        }
        // The units digit shows its 0 in the foreground; every place stands on the background.
        const QRect units(Px(10560), Px(120), Px(735), Px(735));
        EXPECT_GT(CountPixels(screen, units, fore), 40);
        EXPECT_EQ(CountPixels(screen, units, back) + CountPixels(screen, units, fore), units.width() * units.height());
        for (std::int32_t left = 480; left < 10560; left += 720) {
            const QRect blank(Px(left) + 1, Px(120), Px(735) - 2, Px(735));  // neighbours overlap by a pixel
            EXPECT_EQ(CountPixels(screen, blank, back), blank.width() * blank.height()) << left;
        }
    }
}

}  // namespace
}  // namespace kelmora
