// The real Qt window at a device pixel ratio other than one, read in device pixels. CTest runs
// this program under QT_SCALE_FACTOR=2 and QT_SCALE_FACTOR=1.5 on the offscreen platform; the
// picture at ratio 1 to compare with comes from this same program run as a child at ratio 1.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/frmOnePlayer.h"
#include "tests/support/offscreen.h"
#include "tests/support/qt_game.h"

namespace kelmora {
namespace {

// The ratio CTest asked for; 1 when the program runs bare.
qreal RequestedRatio() {
    bool ok = false;
    const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? ratio : 1.0;
}

// A line of the layout at this ratio: round(r) device pixels, at least one.
int LineWidth(qreal ratio) { return std::max(1, static_cast<int>(std::lround(ratio))); }

// The device pixel that holds the centre of a layout pixel: at ratio 2 the second of its two.
int Centre(int designPixel, qreal ratio) { return static_cast<int>(std::floor((designPixel + 0.5) * ratio)); }

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);

// A window showing a bit of everything that is not text: cells of two colours, the preview, a
// score that lights every segment of eight of the digits, and the separators.
struct Scene : harness::QtGame {
    Scene() {
        for (std::int32_t x = 1; x <= 9; ++x)
            for (std::int32_t y = 1; y <= 26; ++y) form.FillCell(x, y, (x + y) % 2 == 0 ? 0x000000FF : 0x0000FF00);
        form.NextKind = 3;
        form.DrawPreview();
        form.Score = 888888888;
        form.RefreshScore();
        QApplication::processEvents();
    }
};

// Rectangles that hold text (the labels and the Start button), in layout pixels: the font and
// the style draw them at their own sizes (the button's shadow reaches a pixel beyond it), so
// those, with a margin of one layout pixel, are left out of the comparison.
constexpr QRect kTextAreas[] = {
    {8, 192, 81, 33},    {104, 192, 161, 33}, {8, 296, 81, 33},    {104, 296, 161, 33}, {8, 360, 241, 33},
    {520, 112, 257, 89}, {520, 208, 257, 89}, {520, 304, 257, 89}, {520, 400, 257, 89}, {16, 512, 81, 33},
};
bool InText(int x, int y) {
    for (const QRect& area : kTextAreas)
        if (area.adjusted(-1, -1, 1, 1).contains(x, y)) return true;
    return false;
}

// Lengths of the runs of one colour along a row or a column of device pixels.
struct Stretch {
    int from, length;
    QRgb colour;
};
std::vector<Stretch> Stretches(const QImage& image, QPoint start, QPoint step, int count) {
    std::vector<Stretch> runs;
    for (int i = 0; i < count; ++i) {
        const QRgb p = image.pixel(start + i * step);
        const int at = i;
        if (runs.empty() || runs.back().colour != p) runs.push_back({at, 0, p});
        ++runs.back().length;
    }
    return runs;
}

TEST(HighDpi, TheScreenHasTheRatioAsked) {
    Scene scene;
    EXPECT_DOUBLE_EQ(scene.window.devicePixelRatioF(), RequestedRatio());
    const QImage screen = scene.Screen();
    EXPECT_EQ(screen.width(), static_cast<int>(std::lround(792 * RequestedRatio())));
    EXPECT_EQ(screen.height(), static_cast<int>(std::lround(566 * RequestedRatio())));
}

TEST(HighDpi, TheWallsAreOneDesignPixelWide) {
    Scene scene;
    const qreal r = scene.window.devicePixelRatioF();
    const int w = LineWidth(r);
    const QImage screen = scene.Screen();
    // Across the well at layout row 300 (a row of cells 12 and 13): outside black, the left wall,
    // the cells straight after it, the last cell, one black layout pixel, the right wall, black.
    const int y = Centre(300, r);
    const std::vector<Stretch> across =
        Stretches(screen, QPoint(Centre(270, r), y), QPoint(1, 0), Centre(505, r) - Centre(270, r));
    ASSERT_GE(across.size(), 4u);
    EXPECT_EQ(across[0].colour, kBlack);
    EXPECT_EQ(across[1].colour, kWhite);
    EXPECT_EQ(across[1].length, w) << "left wall";
    EXPECT_TRUE(across[2].colour == kRed || across[2].colour == kGreen);
    const Stretch& rightWall = across[across.size() - 2];
    EXPECT_EQ(rightWall.colour, kWhite);
    EXPECT_EQ(rightWall.length, w) << "right wall";
    EXPECT_EQ(across[across.size() - 3].colour, kBlack);
    EXPECT_EQ(across.back().colour, kBlack);
    // The cells end where layout pixel 496 begins, and the gap before the wall is that one pixel.
    EXPECT_EQ(Centre(270, r) + across[across.size() - 3].from, static_cast<int>(std::lround(496 * r)));
    // Down column 5 of the well: the cells, one black layout pixel, the floor, black.
    const int x = Centre(390, r);
    const std::vector<Stretch> down =
        Stretches(screen, QPoint(x, Centre(540, r)), QPoint(0, 1), Centre(562, r) - Centre(540, r));
    ASSERT_GE(down.size(), 4u);
    const Stretch& floor = down[down.size() - 2];
    EXPECT_EQ(floor.colour, kWhite);
    EXPECT_EQ(floor.length, w) << "floor";
    EXPECT_EQ(down[down.size() - 3].colour, kBlack);
    EXPECT_EQ(down.back().colour, kBlack);
    // The walls stand from layout row 72 to the floor.
    EXPECT_EQ(screen.pixel(Centre(279, r), Centre(71, r)), kBlack);
    EXPECT_EQ(screen.pixel(Centre(279, r), Centre(72, r)), kWhite);
    EXPECT_EQ(screen.pixel(Centre(497, r), Centre(553, r)), kWhite);
}

// Where the horizontal segments of a digit cross the middle of its top bar, in layout pixels of
// the 49-pixel digit: the top bar (layout y 60 of 1320), the centre bar (660), the bottom bar
// (1260), read down the column at layout x 660 of 1320, where no slanted segment passes.
TEST(HighDpi, TheSegmentOutlinesAreOneDesignPixelWide) {
    Scene scene;
    const qreal r = scene.window.devicePixelRatioF();
    const int w = LineWidth(r);
    const QImage screen = scene.Screen();
    const double scale = 735.0 / 1320.0 / 15.0;
    for (int place : {4, 5, 6, 8, 14}) {  // digits that show an 8
        SCOPED_TRACE(place);
        const int left = 32 + 48 * place;
        // Column at layout x 600 of the digit's 1320: between the slanted segments at every bar.
        const int x = static_cast<int>(std::floor((left + 600 * scale + 0.5) * r));
        const std::vector<Stretch> down = Stretches(screen, QPoint(x, static_cast<int>(std::floor(8 * r))),
                                                    QPoint(0, 1), static_cast<int>(std::floor(49 * r)));
        std::vector<int> lit;
        for (const Stretch& run : down)
            if (run.colour != kBlack) lit.push_back(run.length);
        ASSERT_EQ(lit.size(), 3u) << "the top, centre and bottom bars";
        for (int length : lit) EXPECT_EQ(length, w);
    }
    // The slanted segments: across a row at a quarter of the upper half, the four slanted
    // segments of an 8 (upper left, upper centre is unlit, upper right) are each w wide, or one
    // more where the slant makes the row cross the stroke's corner.
    for (int place : {4, 14}) {
        SCOPED_TRACE(place);
        const int left = 32 + 48 * place;
        const int y = static_cast<int>(std::floor((8 + 360 * scale + 0.5) * r));
        const std::vector<Stretch> across = Stretches(screen, QPoint(static_cast<int>(std::floor(left * r)), y),
                                                      QPoint(1, 0), static_cast<int>(std::floor(49 * r)));
        std::vector<int> lit;
        for (const Stretch& run : across)
            if (run.colour != kBlack) lit.push_back(run.length);
        ASSERT_EQ(lit.size(), 2u) << "the upper left and upper right segments";
        for (int length : lit) {
            EXPECT_GE(length, w);
            EXPECT_LE(length, w + 1);
        }
    }
}

// The same scene drawn by this program at ratio 1, as a PNG in a temporary folder.
QImage SceneAtRatioOne(const QString& folder) {
    const QString path = folder + "/ratio1.png";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_SCALE_FACTOR");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--write-scene", path});
    if (!child.waitForFinished(20000) || child.exitCode() != 0) return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Every device pixel has the colour that the layout pixel under it has at ratio 1, or, at the
// edge of a fill or a line, the colour of a layout pixel under a point one device pixel away:
// fills end at the device pixel nearest their edge in twips, so an edge may fall inside a
// layout pixel, and slanted segment strokes are smoother than at ratio 1.
TEST(HighDpi, TheWindowIsTheWindowAtRatioOneScaledWithinOneDevicePixel) {
    Scene scene;
    const qreal r = scene.window.devicePixelRatioF();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QImage one = SceneAtRatioOne(folder.path());
    ASSERT_EQ(one.size(), QSize(792, 566)) << "the child at ratio 1 drew no picture";
    const QImage screen = scene.Screen();
    auto under = [&](int device, int offset, int designSize) {
        return std::clamp(static_cast<int>(std::floor((device + 0.5 + offset) / r)), 0, designSize - 1);
    };
    int wrong = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            if (InText(under(x, 0, 792), under(y, 0, 566))) continue;
            const QRgb p = screen.pixel(x, y);
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = one.pixel(under(x, dx, 792), under(y, dy, 566)) == p;
            if (!near && ++wrong <= 10)
                ADD_FAILURE() << "device pixel " << x << "," << y << " is " << std::hex << p << ", at ratio 1 "
                              << one.pixel(under(x, 0, 792), under(y, 0, 566));
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace kelmora

int main(int argc, char** argv) {
    kelmora::harness::DefaultToOffscreen();
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-scene") == 0) {
        kelmora::Scene scene;
        return scene.Screen().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
