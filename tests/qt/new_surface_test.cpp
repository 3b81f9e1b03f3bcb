// The real Qt window moved to a screen of another pixel ratio mid-game: it makes its surface anew
// at that ratio, and the new surface shows what the old one showed, the falling piece, the
// preview, the pause cover and a lock's grey bands. The offscreen platform is given three screens
// side by side, scaled 1, 2 and 1.5 as a desktop scales its screens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/support/lock_pass.h"
#include "tests/support/put_piece.h"
#include "tests/support/qt_game.h"

namespace kelmora {
namespace {

struct Screen {
    int left;
    qreal ratio;
};
constexpr Screen kScreens[] = {{0, 1}, {1600, 2}, {3200, 1.5}};

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kGreen = qRgb(0, 255, 0);     // kind 7
constexpr QRgb kYellow = qRgb(255, 255, 0);  // kind 2

// A point of the layout in twips, and the device pixel that holds it at a ratio.
struct Twips {
    double x, y;
};
QPoint At(Twips p, qreal ratio) {
    return {static_cast<int>(std::floor(p.x / 15 * ratio)), static_cast<int>(std::floor(p.y / 15 * ratio))};
}
// The centre of well cell (x, y): columns 360 twips from 4200, rows 7400 / 26 up from 8280.
Twips CellCentre(int x, int y) { return {4200 + 360 * (x - 0.5), 8280 - 7400.0 / 26 * (y - 0.5)}; }
// The centres of the preview box's 40-twip squares, from (320, 6280) to (1720, 7360): each edge of
// the box and of its shapes lies on a square's edge.
std::vector<Twips> PreviewSquares() {
    std::vector<Twips> squares;
    for (int y = 6280; y < 7360; y += 40)
        for (int x = 320; x < 1720; x += 40) squares.push_back({x + 20.0, y + 20.0});
    return squares;
}

// The surface's colours at the well's cells and the preview's squares.
std::vector<QRgb> Samples(const QImage& surface, qreal ratio) {
    std::vector<QRgb> colours;
    for (int x = 1; x <= 9; ++x)
        for (int y = 1; y <= 26; ++y) colours.push_back(surface.pixel(At(CellCentre(x, y), ratio)));
    for (const Twips& square : PreviewSquares()) colours.push_back(surface.pixel(At(square, ratio)));
    return colours;
}

void MoveTo(QWidget& window, const Screen& screen) { window.move(screen.left + 100, 100); }

// The surface is at that ratio, and shows at every sample what the surface at ratio `before` did.
void ExpectTheSamePicture(const QImage& surface, qreal ratio, const std::vector<QRgb>& before) {
    ASSERT_EQ(surface.size(),
              QSize(static_cast<int>(std::lround(792 * ratio)), static_cast<int>(std::lround(566 * ratio))))
        << "no surface at ratio " << ratio;
    const std::vector<QRgb> after = Samples(surface, ratio);
    int cells = 0, squares = 0;
    for (std::size_t i = 0; i < after.size(); ++i) (i < 234 ? cells : squares) += after[i] != before[i];
    EXPECT_EQ(cells, 0) << "well cells differ at ratio " << ratio;
    EXPECT_EQ(squares, 0) << "preview squares differ at ratio " << ratio;
}

// The game as the Start button starts it, on the screen of ratio 1.
struct Game : harness::QtGame {
    using harness::QtGame::QtGame;
    void Start() {
        window.StartButton().Widget().click();
        QApplication::processEvents();
        ASSERT_EQ(window.SurfaceImage().width(), 792) << "the window did not open on the screen of ratio 1";
    }
};

// The preview shows the kind after the bar; which kind comes is the game's draw, so the test
// reads it from the form and types its colour only for the kinds it names.
QRgb KindColour(std::int32_t kind) {
    constexpr QRgb colours[] = {qRgb(128, 128, 0), kYellow, qRgb(0, 128, 128), qRgb(0, 0, 255), qRgb(255, 0, 255),
                                qRgb(255, 0, 0),   kGreen};
    return colours[kind - 1];
}
// A square of the preview that each kind's shape covers: the top-left of its first box.
Twips InShape(std::int32_t kind) {
    constexpr Twips squares[] = {{1020, 6660}, {1020, 6300}, {660, 7020}, {660, 7020},
                                 {660, 6660},  {660, 6660},  {340, 7020}};
    return squares[kind - 1];
}

TEST(NewSurface, AMoveToAnotherRatioKeepsThePieceAndThePreview) {
    Game game;
    game.Start();
    game.window.DropTimer().SetEnabled(false);
    frmOnePlayer& f = game.form;
    test::PutPiece(f, 7, {{{3, 22}, {4, 22}, {5, 22}, {6, 22}}});
    QApplication::processEvents();
    const QImage old = game.window.SurfaceImage();
    EXPECT_EQ(old.pixel(At(CellCentre(4, 22), 1)), kGreen);
    EXPECT_EQ(old.pixel(At(InShape(f.NextKind), 1)), KindColour(f.NextKind)) << "no preview before the move";
    const std::vector<QRgb> before = Samples(old, 1);
    for (const Screen& screen : {kScreens[1], kScreens[2], kScreens[0]}) {
        SCOPED_TRACE(screen.ratio);
        MoveTo(game.window, screen);
        QApplication::processEvents();
        ExpectTheSamePicture(game.window.SurfaceImage(), screen.ratio, before);
    }
}

TEST(NewSurface, AMoveToAnotherRatioKeepsThePauseCoverAndThePreview) {
    Game game;
    game.Start();
    frmOnePlayer& f = game.form;
    f.Form_KeyDown(80);  // P
    QApplication::processEvents();
    const QImage old = game.window.SurfaceImage();
    for (int y : {1, 13, 25}) EXPECT_EQ(old.pixel(At(CellCentre(4, y), 1)), kBlack) << "no cover before the move";
    EXPECT_EQ(old.pixel(At(InShape(f.NextKind), 1)), KindColour(f.NextKind)) << "no preview before the move";
    const std::vector<QRgb> before = Samples(old, 1);
    MoveTo(game.window, kScreens[2]);
    QApplication::processEvents();
    ExpectTheSamePicture(game.window.SurfaceImage(), 1.5, before);
}

// The move comes in the lock's pass over pending events, after the bands were drawn at ratio 1;
// the lock's second, on a clock that sleeps not at all, reads the surface then.
TEST(NewSurface, AMoveInTheLocksPassKeepsTheGreyBands) {
    test::SurfaceAtTheWait clock;
    Game game(clock);
    clock.window = &game.window;
    game.Start();
    frmOnePlayer& f = game.form;
    test::BarOverAGap(f);
    QApplication::processEvents();
    const std::int32_t next = f.NextKind;

    // The move is an event that waits for the pass, as the window manager's would.
    QMetaObject::invokeMethod(
        &game.window, [&game] { MoveTo(game.window, kScreens[1]); }, Qt::QueuedConnection);
    f.timDrop_Timer();  // lands, locks, and clears row 1
    ASSERT_EQ(clock.surfaces.size(), 1u);
    const QImage& inTheSecond = clock.surfaces[0];
    ASSERT_EQ(inTheSecond.width(), 1584) << "no new surface in the lock's pass";
    for (int x = 1; x <= 9; ++x) EXPECT_EQ(inTheSecond.pixel(At(CellCentre(x, 1), 2)), kGrey) << "cell " << x << ",1";
    EXPECT_EQ(inTheSecond.pixel(At(CellCentre(9, 5), 2)), kYellow);
    EXPECT_EQ(inTheSecond.pixel(At(CellCentre(1, 2), 2)), kBlack);
    EXPECT_EQ(inTheSecond.pixel(At(InShape(next), 2)), KindColour(next)) << "the preview in the lock's second";
    EXPECT_EQ(f.LinesCleared, 1);
}

}  // namespace
}  // namespace kelmora

// Three screens side by side for the offscreen platform, before the QApplication starts.
int main(int argc, char** argv) {
    QTemporaryDir folder;
    QFile config(folder.filePath("screens.json"));
    if (!folder.isValid() || !config.open(QIODevice::WriteOnly)) return EXIT_FAILURE;
    config.write(R"({"screens": [
        {"name": "one", "x": 0, "y": 0, "width": 1600, "height": 1200},
        {"name": "two", "x": 1600, "y": 0, "width": 1600, "height": 1200},
        {"name": "three", "x": 3200, "y": 0, "width": 1600, "height": 1200}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    // Per-screen scale factors are Qt's own high-DPI scaling, which the offscreen platform's
    // window buffer follows as a desktop's does.
    qputenv("QT_SCREEN_SCALE_FACTORS", "one=1;two=2;three=1.5");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
