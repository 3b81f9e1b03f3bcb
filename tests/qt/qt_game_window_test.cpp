// The real Qt window under the offscreen platform: layout, the surface's pixels, and keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <chrono>
#include <vector>

#include "game/frmOnePlayer.h"
#include "game/well_geometry.h"
#include "tests/support/put_piece.h"
#include "tests/support/qt_game.h"
#include "windows/qt/qt_game_window.h"
#include "windows/qt/system_clock.h"

namespace kelmora {
namespace {

using harness::QtGame;

TEST(QtWindow, CaptionClientAreaAndLabels) {
    QtGame game;
    EXPECT_EQ(game.window.windowTitle().toStdString(), "Kelmora version " KELMORA_TEST_VERSION);
    EXPECT_EQ(game.window.size(), QSize(792, 566));
    for (std::size_t i = 0; i < kLabelCount; ++i) {
        SCOPED_TRACE(kLabels[i].name);
        QLabel& label = game.window.LabelOf(static_cast<LabelId>(i)).Widget();
        EXPECT_TRUE(label.wordWrap());
        EXPECT_TRUE(label.autoFillBackground());
        EXPECT_EQ(label.font().families().value(0).toStdString(), "Arial");
        EXPECT_EQ(label.font().pixelSize(), 27);  // 20.25 pt at 96 dpi
    }
    const QPushButton& start = game.window.StartButton().Widget();
    EXPECT_EQ(start.geometry(), QRect(16, 512, 81, 33));
    EXPECT_EQ(start.text().toStdString(), "Start");
    EXPECT_TRUE(start.isVisible());
    EXPECT_EQ(start.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(game.window.DropTimer().Enabled());
    EXPECT_EQ(game.window.DropTimer().Interval(), 2000);
    EXPECT_FALSE(game.window.WaitTimer().Enabled());
    EXPECT_EQ(game.window.WaitTimer().Interval(), 330);
}

TEST(QtWindow, FilledCellsTileExactlyAndNeverReachTheWalls) {
    QtGame game;
    // Neighbouring cells in two colours: every pixel of the well is one or the other.
    for (std::int32_t x = 1; x <= kWellColumns; ++x)
        for (std::int32_t y = 1; y <= kWellRows; ++y)
            game.form.FillCell(x, y, (x + y) % 2 == 0 ? 0x000000FF : 0x0000FF00);
    const QImage screen = game.Screen();
    for (int py = 59; py < 552; ++py)
        for (int px = 280; px < 496; ++px) {
            const QRgb p = screen.pixel(px, py);
            ASSERT_TRUE(p == qRgb(255, 0, 0) || p == qRgb(0, 255, 0)) << px << "," << py;
        }
    // Row 1 spans pixel rows 533..551, column 1 pixel columns 280..303.
    EXPECT_EQ(screen.pixel(280, 551), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(303, 533), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(304, 551), qRgb(0, 255, 0));
    EXPECT_EQ(screen.pixel(280, 532), qRgb(0, 255, 0));
    EXPECT_EQ(screen.pixel(496, 300), qRgb(0, 0, 0));  // the pixel between the well and Line2
    EXPECT_EQ(screen.pixel(279, 300), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(497, 300), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(300, 552), qRgb(0, 0, 0));
}

TEST(QtWindow, ThePicturePersistsAcrossRepaints) {
    QtGame game;
    game.form.NextKind = 7;
    game.form.DrawPreview();
    game.form.FillCell(5, 5, 0x00FF0000);
    game.window.repaint();
    game.window.hide();
    game.window.show();
    QApplication::processEvents();
    const QImage screen = game.Screen();
    EXPECT_EQ(screen.pixel(45, 473), qRgb(0, 255, 0));  // inside the kind-7 preview bar
    const Box b = CellBox(5, 5);
    EXPECT_EQ(screen.pixel(static_cast<int>((b.x1 + b.x2) / 30), static_cast<int>((b.y1 + b.y2) / 30)),
              qRgb(0, 0, 255));
}

TEST(QtWindow, TheUnitsDigitLightsOnlyTheSegmentsOfItsGlyph) {
    QtGame game;
    const QImage screen = game.Screen();
    const QPoint units(32 + 48 * 14, 8);  // the last of the fifteen places
    // Whether any pixel within one of a point is lit: Qt rounds the line's fractional ends.
    auto litNear = [&](double x, double y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (screen.pixel(units.x() + static_cast<int>(x) + dx, units.y() + static_cast<int>(y) + dy) !=
                    qRgb(0, 0, 0))
                    return true;
        return false;
    };
    const double scale = 735.0 / 1320.0 / 15.0;       // layout twips to pixels
    EXPECT_TRUE(litNear(900 * scale, 60 * scale));    // top
    EXPECT_TRUE(litNear(180 * scale, 960 * scale));   // botleft
    EXPECT_FALSE(litNear(660 * scale, 660 * scale));  // center, unlit in a 0
    EXPECT_FALSE(litNear(540 * scale, 960 * scale));  // botcenter
    // The separator to the left of the hundreds shows nothing while the score is 0.
    for (int y = 0; y < 49; ++y)
        for (int x = 0; x < 49; ++x) ASSERT_EQ(screen.pixel(32 + 48 * 11 + x, 8 + y), qRgb(0, 0, 0)) << x << "," << y;
}

// The lock's second on a clock that sleeps not at all: inside the wait the test reads what the
// screen shows (the window's backing store, not a fresh paint), and after it what the rows left.
TEST(QtWindow, TheGreyBandsAreOnTheScreenThroughTheLocksSecond) {
    struct ScreenAtTheWait final : SystemClock {
        void SleepUntil(Instant until) override {
            waitMs.push_back(std::chrono::duration<double, std::milli>(until - Now()).count());
            if (window != nullptr)
                screen = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        }
        QWidget* window = nullptr;
        std::vector<double> waitMs;
        QImage screen;
    } clock;
    QtGame game(clock);
    clock.window = &game.window;
    game.window.StartButton().Widget().click();
    for (std::int32_t x = 1; x <= 5; ++x) game.form.BoardAt(x, 1) = 2;
    test::PutPiece(game.form, 7, {{{6, 1}, {7, 1}, {8, 1}, {9, 1}}});
    QApplication::processEvents();

    game.form.timDrop_Timer();  // lands, locks, and clears row 1
    ASSERT_EQ(clock.waitMs.size(), 1u);
    EXPECT_NEAR(clock.waitMs[0], 1000.0, 5.0);
    ASSERT_FALSE(clock.screen.isNull());
    // Row 1 spans pixel rows 533..551: grey across the well, from the settled cells to the piece.
    for (int px : {284, 300, 400, 490}) EXPECT_EQ(clock.screen.pixel(px, 540), qRgb(128, 128, 128)) << px;
    EXPECT_EQ(game.form.LinesCleared, 1);
    QApplication::processEvents();
    const QImage after = game.Screen();
    for (int px : {284, 300, 400, 490}) EXPECT_EQ(after.pixel(px, 540), qRgb(0, 0, 0)) << px;
}

TEST(QtWindow, KeysReachTheGameWhateverHasTheFocus) {
    QtGame game;
    game.window.StartButton().Widget().click();
    ASSERT_TRUE(game.form.GameRunning);
    QWidget& other = game.window.LabelOf(LabelId::lblNext).Widget();
    other.setFocusPolicy(Qt::StrongFocus);
    other.setFocus();
    const std::int32_t column = game.form.PieceX[0];
    QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::ShiftModifier, "J");
    QApplication::sendEvent(&other, &press);
    EXPECT_EQ(game.form.PieceX[0], column - 1);
}

TEST(QtWindow, AnAutoRepeatedReleaseIsDropped) {
    QtGame game;
    game.window.StartButton().Widget().click();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k");
    QApplication::sendEvent(&game.window, &press);
    ASSERT_TRUE(game.form.SoftDrop);
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, "k", true);
    QApplication::sendEvent(&game.window, &repeatedRelease);
    EXPECT_TRUE(game.form.SoftDrop);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, "k");
    QApplication::sendEvent(&game.window, &release);
    EXPECT_FALSE(game.form.SoftDrop);
}

// docs/decisions.md, 10: the release of a key held while the window loses the keyboard goes elsewhere, so
// the window gives it to the game. Keys also reach a window that is not the active one (an X
// server without a window manager gives them to the window under the pointer), which only the
// hide or the minimise then tells.
TEST(QtWindow, AHeldSoftDropKeyIsReleasedWhenTheWindowLosesTheKeyboard) {
    enum class Loss { AnotherWindow, Hidden, Minimised, Nothing };
    struct LossCase {
        const char* name;
        Loss loss;
        bool active;
    };
    const LossCase cases[] = {
        {"another window takes the keyboard", Loss::AnotherWindow, true},
        {"the active window is hidden", Loss::Hidden, true},
        {"the active window is minimised", Loss::Minimised, true},
        {"an inactive window is hidden", Loss::Hidden, false},
        {"an inactive window is minimised", Loss::Minimised, false},
        {"the window keeps the keyboard", Loss::Nothing, true},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        QtGame game;
        QWidget other;
        auto activate = [](QWidget& window) {
            window.show();
            window.activateWindow();
            for (int i = 0; i < 100 && !window.isActiveWindow(); ++i) QApplication::processEvents();
            return window.isActiveWindow();
        };
        ASSERT_TRUE(activate(c.active ? static_cast<QWidget&>(game.window) : other));
        game.window.StartButton().Widget().click();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k");
        QApplication::sendEvent(&game.window, &press);
        ASSERT_TRUE(game.form.SoftDrop);
        ASSERT_EQ(game.window.DropTimer().Interval(), 1);

        switch (c.loss) {
            case Loss::AnotherWindow: ASSERT_TRUE(activate(other)); break;
            case Loss::Hidden: game.window.hide(); break;
            case Loss::Minimised: game.window.showMinimized(); break;
            case Loss::Nothing: break;
        }
        QApplication::processEvents();
        if (c.loss == Loss::Nothing) {
            EXPECT_TRUE(game.form.SoftDrop);
            continue;
        }
        EXPECT_FALSE(game.form.SoftDrop);
        EXPECT_EQ(game.window.DropTimer().Interval(), 1000);
        EXPECT_TRUE(game.window.DropTimer().Enabled());

        // The real release, should it still come here, finds nothing left to do.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, "k");
        QApplication::sendEvent(&game.window, &release);
        EXPECT_FALSE(game.form.SoftDrop);
        EXPECT_EQ(game.window.DropTimer().Interval(), 1000);
    }
}

TEST(QtWindow, KeysActAtTheirPositionsOnANonLatinLayout) {
    struct LayoutCase {
        const char* name;
        int qtKey;
        quint32 scanCode;
        const char* text;
        std::int32_t dx;
    };
    const LayoutCase cases[] = {
        {"Cyrillic at J", 0x41E, 44, "\xD0\xBE", -1},  // U+043E, the letter on the J key
        {"Greek at L", 0x39B, 46, "\xCE\xBB", +1},     // U+03BB, the letter on the L key
        {"Latin Q stays Q", Qt::Key_Q, 44, "q", 0},    // a Latin layout keeps its labels
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        QtGame game;
        game.window.StartButton().Widget().click();
        const std::int32_t column = game.form.PieceX[0];
        QKeyEvent press(QEvent::KeyPress, c.qtKey, Qt::NoModifier, c.scanCode, 0, 0, QString::fromUtf8(c.text));
        QApplication::sendEvent(&game.window, &press);
        EXPECT_EQ(game.form.PieceX[0], column + c.dx);
    }
}

}  // namespace
}  // namespace kelmora
