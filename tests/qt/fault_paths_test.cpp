// What a player can do to the real window besides playing: cover it, minimise and restore it,
// move it, and flood it with keys. The game must go on and show the well as Board holds it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <memory>

#include "game/frmOnePlayer.h"
#include "game/well_geometry.h"
#include "tests/support/design_values.h"
#include "tests/support/qt_game.h"
#include "windows/qt/qt_game_window.h"

namespace kelmora {
namespace {

struct FaultGame : harness::QtGame {
    FaultGame() {
        window.StartButton().Widget().click();
        // Gravity slowed right down: these tests give the drop ticks themselves, so that no tick of
        // the real clock lands in the middle of a check.
        form.DropInterval = 3'600'000;
        window.DropTimer().SetInterval(form.DropInterval);
    }
    std::int32_t Lowest() const {
        std::int32_t y = form.PieceY[0];
        for (std::int32_t cell : form.PieceY) y = std::min(y, cell);
        return y;
    }
};

QRgb Rgb(ColourWord word) { return qRgb(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF); }

// Every cell of the well on the screen, against the colour its code in Board stands for, and
// the preview of the next kind.
void ExpectTheScreenShowsTheGame(FaultGame& game) {
    const QImage screen = game.Screen();
    const test::DesignPreviewShape& preview = test::kDesignPreviewShapes[game.form.NextKind];
    for (std::int32_t i = 0; i < preview.boxCount; ++i) {
        const test::DesignPreviewBox& b = preview.boxes[static_cast<std::size_t>(i)];
        const QPoint centre((b.x1 + b.x2) / 30, (b.y1 + b.y2) / 30);
        ASSERT_EQ(screen.pixel(centre), Rgb(test::DesignKindColour(game.form.NextKind)))
            << "preview of kind " << game.form.NextKind;
    }
    for (std::int32_t y = 1; y <= kWellRows; ++y)
        for (std::int32_t x = 1; x <= kWellColumns; ++x) {
            const std::int32_t code = game.form.BoardAt(x, y);
            const std::int32_t kind = code > 10 ? code - 10 : code;  // a falling cell is its kind + 10
            const ColourWord colour =
                kind == 0 ? test::kDesignLevelColours[game.form.Level % 8].back : test::DesignKindColour(kind);
            const Box b = CellBox(x, y);
            const QPoint centre(static_cast<int>((b.x1 + b.x2) / 30), static_cast<int>((b.y1 + b.y2) / 30));
            ASSERT_EQ(screen.pixel(centre), Rgb(colour)) << "cell " << x << "," << y << " code " << code;
        }
}

// A well with settled cells and a falling piece a few rows down: the first piece is dropped
// to the floor by the ticks the timers would give, and the second has fallen three rows.
void PlayAFewRows(FaultGame& game) {
    while (!game.form.SpawnPending) game.form.timDrop_Timer();
    game.form.timWait_Timer();
    for (int row = 0; row < 3; ++row) game.form.timDrop_Timer();
    QApplication::processEvents();
}

TEST(FaultPaths, TheWellOutlivesCoveringMinimisingAndMoving) {
    struct WindowCase {
        const char* name;
        std::function<void(QtGameWindow&)> act;
    };
    const WindowCase cases[] = {
        {"hidden and shown again",
         [](QtGameWindow& w) {
             w.hide();
             QApplication::processEvents();
             w.show();
         }},
        {"minimised and restored",
         [](QtGameWindow& w) {
             w.showMinimized();
             QApplication::processEvents();
             w.showNormal();
         }},
        {"moved", [](QtGameWindow& w) { w.move(w.pos() + QPoint(140, 90)); }},
        {"covered by another window",
         [](QtGameWindow& w) {
             auto cover = std::make_unique<QWidget>();
             cover->setGeometry(w.geometry());
             cover->show();
             cover->raise();
             QApplication::processEvents();
         }},
        {"repainted whole", [](QtGameWindow& w) { w.repaint(); }},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        FaultGame game;
        PlayAFewRows(game);
        const QImage before = game.window.SurfaceImage().copy();
        const std::array<std::int32_t, kGridCells> board = game.form.Board;

        c.act(game.window);
        QApplication::processEvents();

        EXPECT_TRUE(game.window.isVisible());
        EXPECT_EQ(game.form.Board, board);
        EXPECT_TRUE(game.window.SurfaceImage() == before) << "the surface was redrawn or lost";
        ExpectTheScreenShowsTheGame(game);

        // The piece keeps falling: gravity still runs at its interval, and the next tick moves it.
        EXPECT_TRUE(game.window.DropTimer().Enabled());
        EXPECT_EQ(game.window.DropTimer().Interval(), game.form.DropInterval);
        const std::int32_t lowest = game.Lowest();
        game.form.timDrop_Timer();
        QApplication::processEvents();
        EXPECT_EQ(game.Lowest(), lowest - 1);
        ExpectTheScreenShowsTheGame(game);
    }
}

// Counts the key and paint events that reach the window.
class EventCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) ++keys;
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int keys = 0, paints = 0;
};

void Post(QtGameWindow& window, QEvent::Type type, int key, const char* text, bool autoRepeat) {
    QApplication::postEvent(&window, new QKeyEvent(type, key, Qt::NoModifier, text, autoRepeat));
}

TEST(FaultPaths, AFloodOfKeysLeavesNoWorkBehind) {
    FaultGame game;
    EventCounter counter;
    game.window.installEventFilter(&counter);

    // A held J, then a held L, with the fastest auto-repeat X11 gives: each repeat is a release
    // and a press marked as repeated; 2,000 events in one burst of the event queue.
    for (auto [key, text] : {std::pair{Qt::Key_J, "j"}, std::pair{Qt::Key_L, "l"}}) {
        Post(game.window, QEvent::KeyPress, key, text, false);
        for (int repeat = 0; repeat < 499; ++repeat) {
            Post(game.window, QEvent::KeyRelease, key, text, true);
            Post(game.window, QEvent::KeyPress, key, text, true);
        }
        Post(game.window, QEvent::KeyRelease, key, text, false);
    }
    QApplication::processEvents();
    EXPECT_EQ(counter.keys, 2000);
    std::int32_t right = 0;
    for (std::int32_t x : game.form.PieceX) right = std::max(right, x);
    EXPECT_EQ(right, kWellColumns);  // the piece went left as far as it could, then right to the wall
    EXPECT_LE(counter.paints, 1) << "the flood's fills were not repainted together";

    // A held K, handled at once as it arrives: a thousand restarts of the 1 ms gravity, then the release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k");
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, "k", true);
    QKeyEvent repeatedPress(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k", true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, "k");
    QApplication::sendEvent(&game.window, &press);
    for (int repeat = 0; repeat < 999; ++repeat) {
        QApplication::sendEvent(&game.window, &repeatedRelease);
        QApplication::sendEvent(&game.window, &repeatedPress);
    }
    EXPECT_TRUE(game.form.SoftDrop);
    EXPECT_EQ(game.window.DropTimer().Interval(), 1);
    QApplication::sendEvent(&game.window, &release);
    QApplication::processEvents();

    // What is left is exactly what the state says: a falling piece, gravity at DropInterval,
    // no spawn delay; and nothing more waits in the queue.
    EXPECT_FALSE(game.form.SoftDrop);
    EXPECT_FALSE(game.form.SpawnPending);
    EXPECT_TRUE(game.window.DropTimer().Enabled());
    EXPECT_EQ(game.window.DropTimer().Interval(), game.form.DropInterval);
    EXPECT_FALSE(game.window.WaitTimer().Enabled());
    const std::array<std::int32_t, kGridCells> board = game.form.Board;
    const QImage surface = game.window.SurfaceImage().copy();
    counter.keys = counter.paints = 0;
    QApplication::processEvents();
    EXPECT_EQ(counter.keys, 0);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(game.form.Board, board);
    EXPECT_TRUE(game.window.SurfaceImage() == surface);
    ExpectTheScreenShowsTheGame(game);
}

}  // namespace
}  // namespace kelmora
