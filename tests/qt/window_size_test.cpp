// The real Qt window made twice its size, half its size, wider than its shape, maximised and full
// screen mid-game: its contents are drawn at the largest scale that fits, centred, with the walls
// round(scale) pixels wide where that scale puts them, the same cells in the well and the preview,
// the labels, Start and the digits in proportion, the Well's accessible box where the well is,
// and nothing of the game changed, falling, paused or in a lock's grey second. Back at its layout
// size the window is pixel for pixel what it was. The offscreen platform is given one screen of
// 1920 x 1200.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/lock_pass.h"
#include "tests/support/put_piece.h"
#include "tests/support/qt_game.h"

namespace kelmora {
namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kGreen = qRgb(0, 255, 0);     // kind 7
constexpr QRgb kYellow = qRgb(255, 255, 0);  // kind 2

// Where the layout's contents lie in a window of a size: the scale, and the top-left corner.
struct Fit {
    double scale;
    int left, top;
};
Fit FitOf(QSize size) {
    const double scale = std::min(size.width() / 792.0, size.height() / 566.0);
    return {scale, (size.width() - static_cast<int>(std::lround(792 * scale))) / 2,
            (size.height() - static_cast<int>(std::lround(566 * scale))) / 2};
}

// A point of the layout in twips, and the pixel that holds it in the window at a fit.
struct Twips {
    double x, y;
};
QPoint At(Twips p, const Fit& fit) {
    return {fit.left + static_cast<int>(std::floor(p.x / 15 * fit.scale)),
            fit.top + static_cast<int>(std::floor(p.y / 15 * fit.scale))};
}
// The centre of well cell (x, y): columns 360 twips from 4200, rows 7400 / 26 up from 8280.
Twips CellCentre(int x, int y) { return {4200 + 360 * (x - 0.5), 8280 - 7400.0 / 26 * (y - 0.5)}; }

// The colours at the well's cells and at the centres of the preview box's 40-twip squares, from
// (320, 6280) to (1720, 7360), on whose edges every edge of the box and its shapes lies.
std::vector<QRgb> Samples(const QImage& surface, const Fit& fit) {
    std::vector<QRgb> colours;
    for (int x = 1; x <= 9; ++x)
        for (int y = 1; y <= 26; ++y) colours.push_back(surface.pixel(At(CellCentre(x, y), fit)));
    for (int y = 6280; y < 7360; y += 40)
        for (int x = 320; x < 1720; x += 40) colours.push_back(surface.pixel(At({x + 20.0, y + 20.0}, fit)));
    return colours;
}

int Round(double value) { return static_cast<int>(std::lround(value)); }
int Floor(double value) { return static_cast<int>(std::floor(value)); }
int Ceil(double value) { return static_cast<int>(std::ceil(value)); }

// The walls: the left one ends where layout pixel 279 ends, the right one where 497 ends, the
// floor where row 553 ends; each is round(scale) pixels wide, at least one, and white, with no
// white on either side of it.
void ExpectTheWalls(const QImage& surface, const Fit& fit) {
    const int width = std::max(1, Round(fit.scale));
    const int middle = fit.top + Round(300 * fit.scale);
    for (const int end : {Round(280 * fit.scale), Round(498 * fit.scale)}) {
        const int right = fit.left + end;
        for (int x = right - width; x < right; ++x) EXPECT_EQ(surface.pixel(x, middle), kWhite) << "wall at x " << x;
        EXPECT_NE(surface.pixel(right - width - 1, middle), kWhite) << "wall wider than " << width << " at " << right;
        EXPECT_NE(surface.pixel(right, middle), kWhite) << "wall wider than " << width << " at " << right;
    }
    const int bottom = fit.top + Round(554 * fit.scale);
    const int centre = fit.left + Round(388 * fit.scale);
    for (int y = bottom - width; y < bottom; ++y) EXPECT_EQ(surface.pixel(centre, y), kWhite) << "floor at y " << y;
    EXPECT_NE(surface.pixel(centre, bottom - width - 1), kWhite) << "floor wider than " << width;
    EXPECT_NE(surface.pixel(centre, bottom), kWhite) << "floor wider than " << width;
}

// A layout rectangle (whole pixels at scale 1) where the window places it at a fit.
QRect Placed(int left, int top, int width, int height, const Fit& fit) {
    return QRect(
        QPoint(fit.left + Round(left * fit.scale), fit.top + Round(top * fit.scale)),
        QPoint(fit.left + Round((left + width) * fit.scale) - 1, fit.top + Round((top + height) * fit.scale) - 1));
}

QAccessibleInterface* ChildNamed(QWidget& window, const char* name) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    for (int i = 0; face != nullptr && i < face->childCount(); ++i)
        if (face->child(i)->text(QAccessible::Name) == QLatin1String(name)) return face->child(i);
    return nullptr;
}

// The labels, Start, a digit and the Well's accessible box stand where the scale puts them.
void ExpectThePartsInProportion(harness::QtGame& game, const Fit& fit) {
    QtGameWindow& window = game.window;
    EXPECT_DOUBLE_EQ(window.ContentScale(), fit.scale);
    QLabel& next = window.LabelOf(LabelId::lblNext).Widget();
    EXPECT_EQ(next.geometry(), Placed(8, 360, 241, 33, fit)) << "Next Piece:";
    EXPECT_EQ(next.font().pixelSize(), Round(27 * fit.scale));
    EXPECT_EQ(window.LabelOf(lblScoring(1)).Widget().geometry(), Placed(520, 208, 257, 89, fit)) << "lblScoring(1)";
    EXPECT_EQ(window.StartButton().Widget().geometry(), Placed(16, 512, 81, 33, fit)) << "Start";

    // The units digit shows 0: its top bar, crossed 720 of its 1320 units from the left, is one
    // layout pixel thick, round(scale) pixels at this scale.
    QWidget* units = nullptr;
    for (QWidget* child : window.findChildren<QWidget*>())
        if (child->geometry() == Placed(32 + 14 * 48, 8, 49, 49, fit)) units = child;
    ASSERT_NE(units, nullptr) << "no digit where the units digit belongs";
    const QImage digit = units->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int column = digit.width() * 720 / 1320;
    int y = 0;
    while (y < digit.height() && digit.pixel(column, y) == kBlack) ++y;
    int bar = 0;
    while (y + bar < digit.height() && digit.pixel(column, y + bar) != kBlack) ++bar;
    EXPECT_EQ(bar, std::max(1, Round(fit.scale))) << "the units digit's top bar";

    // The well, 280 to 496 pixels across at scale 1 and 880 / 15 to 552 down: every pixel it
    // touches.
    QAccessibleInterface* well = ChildNamed(window, "Well");
    ASSERT_NE(well, nullptr);
    const QRect box(QPoint(fit.left + Floor(280 * fit.scale), fit.top + Floor(880 / 15.0 * fit.scale)),
                    QPoint(fit.left + Ceil(496 * fit.scale) - 1, fit.top + Ceil(552 * fit.scale) - 1));
    EXPECT_EQ(well->rect(), QRect(window.mapToGlobal(box.topLeft()), box.size())) << "the Well's box";
}

// What the game holds, which no size may change.
struct GameState {
    std::array<std::int32_t, kGridCells> board;
    std::array<std::int32_t, 4> pieceX, pieceY;
    std::int32_t nextKind, score, lines;
    bool running, paused;
    std::string scoreRow;
    bool operator==(const GameState&) const = default;
};
GameState StateOf(harness::QtGame& game) {
    const frmOnePlayer& f = game.form;
    return {f.Board,       f.PieceX, f.PieceY,
            f.NextKind,    f.Score,  f.LinesCleared,
            f.GameRunning, f.Paused, game.window.ScoreRowText()};
}

// The ways the window takes another size, as the window manager or the player gives it one.
struct Sizing {
    const char* name;
    std::function<void(QWidget&)> apply;
};
void PressF11(QWidget& window) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
}
const std::vector<Sizing>& Sizings() {
    static const std::vector<Sizing> sizings{
        {"twice", [](QWidget& w) { w.resize(1584, 1132); }},
        {"half", [](QWidget& w) { w.resize(396, 283); }},
        {"wider than its shape", [](QWidget& w) { w.resize(1200, 700); }},
        {"taller than its shape", [](QWidget& w) { w.resize(700, 1000); }},
        {"maximised", [](QWidget& w) { w.showMaximized(); }},
        {"full screen by F11", PressF11},
    };
    return sizings;
}

// A game with a falling piece, settled cells and the preview, its gravity held.
struct Game : harness::QtGame {
    using harness::QtGame::QtGame;
    void Start() {
        window.StartButton().Widget().click();
        QApplication::processEvents();
        ASSERT_EQ(window.size(), QSize(792, 566)) << "the window did not open at its layout size";
        window.DropTimer().SetEnabled(false);
        for (std::int32_t x = 1; x <= 4; ++x) form.BoardAt(x, 1) = 2;
        form.BoardAt(9, 2) = 5;
        test::PutPiece(form, 7, {{{3, 20}, {4, 20}, {5, 20}, {6, 20}}});
        QApplication::processEvents();
    }
};

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

TEST(WindowSize, MidGameEverySizeShowsTheSameGameInProportion) {
    for (const bool paused : {false, true}) {
        for (const Sizing& sizing : Sizings()) {
            SCOPED_TRACE(std::string(sizing.name) + (paused ? ", paused" : ", falling"));
            Game game;
            game.Start();
            if (paused) {
                game.form.Form_KeyDown(80);  // P
                game.form.Form_KeyUp(80);
                Settle();
            }
            const QImage before = game.window.SurfaceImage();
            const Fit design{1, 0, 0};
            EXPECT_EQ(before.pixel(At(CellCentre(4, 20), design)), paused ? kBlack : kGreen);
            const std::vector<QRgb> cells = Samples(before, design);
            const GameState state = StateOf(game);

            sizing.apply(game.window);
            Settle();
            const QSize size = game.window.size();
            EXPECT_NE(size, QSize(792, 566)) << "the size did not change";
            const Fit fit = FitOf(size);
            const QImage after = game.window.SurfaceImage();
            ASSERT_EQ(after.size(), size);
            EXPECT_EQ(Samples(after, fit), cells) << "the well or the preview changed at scale " << fit.scale;
            ExpectTheWalls(after, fit);
            ExpectThePartsInProportion(game, fit);
            EXPECT_TRUE(StateOf(game) == state) << "the game changed";
            // The back colour all round the contents.
            EXPECT_EQ(after.pixel(0, 0), kBlack);
            EXPECT_EQ(after.pixel(size.width() - 1, size.height() - 1), kBlack);
        }
    }
}

TEST(WindowSize, MaximisedAndFullScreenFillTheScreen) {
    Game game;
    game.Start();
    game.window.showMaximized();
    Settle();
    EXPECT_TRUE(game.window.isMaximized());
    EXPECT_GT(game.window.width(), 1584) << "maximised on a screen of 1920 x 1200";
    PressF11(game.window);
    Settle();
    EXPECT_TRUE(game.window.isFullScreen());
    EXPECT_EQ(game.window.size(), QSize(1920, 1200));
    EXPECT_DOUBLE_EQ(game.window.ContentScale(), 1200 / 566.0);
    PressF11(game.window);  // F11 again leaves full screen, for the maximised window it was
    Settle();
    EXPECT_FALSE(game.window.isFullScreen());
    EXPECT_TRUE(game.window.isMaximized());
}

TEST(WindowSize, F11IsTheWindowsAloneAndAHeldF11TogglesOnce) {
    Game game;
    game.Start();
    const GameState state = StateOf(game);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(&game.window.StartButton().Widget(), &press);  // the window sees it first
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&game.window, &repeat);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(&game.window, &release);
    Settle();
    EXPECT_TRUE(game.window.isFullScreen()) << "a held F11 must toggle once";
    EXPECT_TRUE(StateOf(game) == state) << "the game saw F11";
}

TEST(WindowSize, BackAtTheDesignSizeTheWindowIsWhatItWas) {
    Game game;
    game.Start();
    const QImage surface = game.window.SurfaceImage();
    const QImage screen = game.Screen();
    for (const Sizing& sizing : Sizings()) {
        SCOPED_TRACE(sizing.name);
        sizing.apply(game.window);
        Settle();
        game.window.showNormal();
        game.window.resize(792, 566);
        Settle();
        ASSERT_EQ(game.window.size(), QSize(792, 566));
        EXPECT_DOUBLE_EQ(game.window.ContentScale(), 1);
        EXPECT_TRUE(game.window.SurfaceImage() == surface) << "the surface differs at the layout's size";
        EXPECT_TRUE(game.Screen() == screen) << "the window differs at the layout's size";
    }
}

// The size comes in the lock's pass over pending events, after the bands were drawn at scale 1;
// the lock's second, on a clock that sleeps not at all, reads the surface then.
TEST(WindowSize, ASizeInTheLocksPassKeepsTheGreyBands) {
    test::SurfaceAtTheWait clock;
    Game game(clock);
    clock.window = &game.window;
    game.Start();
    frmOnePlayer& f = game.form;
    test::BarOverAGap(f);
    QApplication::processEvents();

    QMetaObject::invokeMethod(
        &game.window, [&game] { game.window.resize(1584, 1132); }, Qt::QueuedConnection);
    f.timDrop_Timer();  // lands, locks, and clears row 1
    ASSERT_EQ(clock.surfaces.size(), 1u);
    const QImage& inTheSecond = clock.surfaces[0];
    const Fit fit = FitOf(QSize(1584, 1132));
    ASSERT_EQ(inTheSecond.size(), QSize(1584, 1132)) << "no new surface in the lock's pass";
    for (int x = 1; x <= 9; ++x) EXPECT_EQ(inTheSecond.pixel(At(CellCentre(x, 1), fit)), kGrey) << "cell " << x;
    EXPECT_EQ(inTheSecond.pixel(At(CellCentre(9, 5), fit)), kYellow);
    EXPECT_EQ(inTheSecond.pixel(At(CellCentre(1, 2), fit)), kBlack);
    ExpectTheWalls(inTheSecond, fit);
    EXPECT_EQ(f.LinesCleared, 1);
}

}  // namespace
}  // namespace kelmora

// One screen of 1920 x 1200 for the offscreen platform, before the QApplication starts.
int main(int argc, char** argv) {
    QTemporaryDir folder;
    QFile config(folder.filePath("screens.json"));
    if (!folder.isValid() || !config.open(QIODevice::WriteOnly)) return EXIT_FAILURE;
    config.write(R"({"screens": [{"name": "one", "x": 0, "y": 0, "width": 1920, "height": 1200}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
