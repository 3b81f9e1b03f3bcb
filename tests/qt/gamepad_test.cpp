// Gamepads on the desktop: SDL's virtual pads (the same game controller layer a real pad goes
// through) held and let go against the real Qt window, as a player would, with the window's own
// reader. Pads come and go as a real one does: the device folder the reader watches changes.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/offscreen.h"
#include "tests/support/put_piece.h"
#include "tests/support/qt_game.h"
#include "tests/support/virtual_pad.h"

namespace kelmora {
namespace {

using harness::QtGame;

// Waits on the event loop for a state, never longer than a few seconds.
bool WaitFor(const std::function<bool()>& state) {
    QElapsedTimer waited;
    waited.start();
    while (!state() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return state();
}

bool Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    return WaitFor([&] { return window.isActiveWindow(); });
}

// The folder the window's reader watches for pads that come and go, made before any window.
QTemporaryDir& DeviceFolder() {
    static QTemporaryDir folder;
    return folder;
}

void DeviceFolderChanges() {
    static int n = 0;
    QFile file(DeviceFolder().filePath(QStringLiteral("event%1").arg(n++)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A pad of the tests: the window's reader sees it come and go by the folder it watches.
struct VirtualPad : test::VirtualPad {
    VirtualPad() : test::VirtualPad("Kelmora test pad", DeviceFolderChanges) {
        EXPECT_TRUE(Plugged()) << SDL_GetError();
    }
};

// A game started with the pad's Start and a T piece (kind 5) falling in the open, turned as spawned.
struct PadGame {
    PadGame() {
        EXPECT_TRUE(Activate(game.window));
        // SDL starts once the window has painted its first frame.
        EXPECT_TRUE(WaitFor([&] { return game.window.Gamepads().Available(); }));
        pad = std::make_unique<VirtualPad>();
        EXPECT_TRUE(WaitFor([&] { return game.window.Gamepads().PadCount() == 1; }));
        pad->Button(SDL_CONTROLLER_BUTTON_START, true);
        EXPECT_TRUE(WaitFor([&] { return game.form.GameRunning; })) << "Start presses Start while it shows";
        pad->Button(SDL_CONTROLLER_BUTTON_START, false);
        game.window.Gamepads().Read();
        EXPECT_TRUE(WaitFor([&] { return !game.form.SpawnPending && game.form.PieceX[0] != 0; }));
        EXPECT_FALSE(game.form.Paused);
        test::PutPiece(game.form, 5, {{{4, 15}, {5, 15}, {5, 16}, {6, 15}}});
        game.form.Orientation = 1;
    }
    std::int32_t X() const { return game.form.PieceX[0]; }
    QtGame game;
    std::unique_ptr<VirtualPad> pad;
};

struct Control {
    const char* name;
    std::function<void(VirtualPad&, bool)> hold;
};
Control ButtonControl(const char* name, SDL_GameControllerButton button) {
    return {name, [button](VirtualPad& pad, bool on) { pad.Button(button, on); }};
}
Control StickControl(const char* name, SDL_GameControllerAxis axis, Sint16 value) {
    return {name, [axis, value](VirtualPad& pad, bool on) { pad.Axis(axis, on ? value : 0); }};
}

TEST(Gamepad, EveryButtonAndStickDirectionActsAsItsKey) {
    enum class Effect { Left, Right, SoftDrop, Turn, TurnOther, Pause };
    const struct {
        Control control;
        Effect effect;
    } cases[] = {
        {ButtonControl("d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT), Effect::Left},
        {StickControl("left stick left", SDL_CONTROLLER_AXIS_LEFTX, -20000), Effect::Left},
        {ButtonControl("d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Effect::Right},
        {StickControl("left stick right", SDL_CONTROLLER_AXIS_LEFTX, 20000), Effect::Right},
        {ButtonControl("d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN), Effect::SoftDrop},
        {StickControl("left stick down", SDL_CONTROLLER_AXIS_LEFTY, 20000), Effect::SoftDrop},
        {ButtonControl("bottom face button", SDL_CONTROLLER_BUTTON_A), Effect::Turn},
        {ButtonControl("left face button", SDL_CONTROLLER_BUTTON_X), Effect::Turn},
        {ButtonControl("right face button", SDL_CONTROLLER_BUTTON_B), Effect::TurnOther},
        {ButtonControl("top face button", SDL_CONTROLLER_BUTTON_Y), Effect::TurnOther},
        {ButtonControl("Start in a game", SDL_CONTROLLER_BUTTON_START), Effect::Pause},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control.name);
        PadGame g;
        frmOnePlayer& form = g.game.form;
        const std::int32_t x = g.X();
        c.control.hold(*g.pad, true);
        switch (c.effect) {
            case Effect::Left: EXPECT_TRUE(WaitFor([&] { return g.X() == x - 1; })); break;
            case Effect::Right: EXPECT_TRUE(WaitFor([&] { return g.X() == x + 1; })); break;
            case Effect::SoftDrop:
                EXPECT_TRUE(WaitFor([&] { return form.SoftDrop; }));
                EXPECT_EQ(g.game.window.DropTimer().Interval(), 1);
                break;
            case Effect::Turn: EXPECT_TRUE(WaitFor([&] { return form.Orientation == 4; })); break;
            case Effect::TurnOther: EXPECT_TRUE(WaitFor([&] { return form.Orientation == 2; })); break;
            case Effect::Pause: EXPECT_TRUE(WaitFor([&] { return form.Paused; })); break;
        }
        c.control.hold(*g.pad, false);
        g.game.window.Gamepads().Read();
        if (c.effect == Effect::SoftDrop) {
            EXPECT_TRUE(WaitFor([&] { return !form.SoftDrop; }));
        }
        if (c.effect == Effect::Pause) {
            c.control.hold(*g.pad, true);
            EXPECT_TRUE(WaitFor([&] { return !form.Paused; })) << "Start again resumes";
            c.control.hold(*g.pad, false);
            g.game.window.Gamepads().Read();
        }
        // A stick below half its travel is let go; one past it the other way is the other move.
        if (c.effect == Effect::Left || c.effect == Effect::Right) {
            g.pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, c.effect == Effect::Left ? -15000 : 15000);
            g.game.window.Gamepads().Read();
            EXPECT_EQ(g.X(), c.effect == Effect::Left ? x - 1 : x + 1) << "under half the stick's travel";
        }
    }
}

TEST(Gamepad, AHeldMoveRepeatsAsAKeyDoesAndATurnActsOnce) {
    PadGame g;
    frmOnePlayer& form = g.game.form;
    test::PutPiece(form, 5, {{{6, 15}, {7, 15}, {7, 16}, {8, 15}}});
    form.Orientation = 1;
    QElapsedTimer held;
    held.start();
    g.pad->Button(SDL_CONTROLLER_BUTTON_A, true);
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ASSERT_TRUE(WaitFor([&] { return g.X() == 5; }));
    EXPECT_EQ(form.Orientation, 4);
    // Three moves more: the delay, then the interval, while the turn has not turned again.
    ASSERT_TRUE(WaitFor([&] { return g.X() == 2; }));
    EXPECT_GE(held.elapsed(), 400 + 2 * 40);
    EXPECT_EQ(form.Orientation, 4);
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    g.pad->Button(SDL_CONTROLLER_BUTTON_A, false);
    g.game.window.Gamepads().Read();
    const std::int32_t x = g.X();
    // The soft drop holds and does not repeat the key: it falls at 1 ms until let go.
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ASSERT_TRUE(WaitFor([&] { return form.SoftDrop; }));
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    ASSERT_TRUE(WaitFor([&] { return !form.SoftDrop; }));
    EXPECT_EQ(g.X(), x) << "a released move repeats no more";
}

TEST(Gamepad, TwoPadsActAsOneAndAPadThatLeavesLetsGoOfWhatItHeld) {
    PadGame g;
    frmOnePlayer& form = g.game.form;
    GamepadReader& reader = g.game.window.Gamepads();
    auto second = std::make_unique<VirtualPad>();  // plugged in mid-game
    ASSERT_TRUE(WaitFor([&] { return reader.PadCount() == 2; }));
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ASSERT_TRUE(WaitFor([&] { return form.SoftDrop; }));
    second->Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    second->Button(SDL_CONTROLLER_BUTTON_B, true);
    ASSERT_TRUE(WaitFor([&] { return form.Orientation == 2; })) << "the second pad acts beside the first";
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    reader.Read();
    EXPECT_TRUE(form.SoftDrop) << "the second pad still holds the drop";
    // Unplugged mid-hold: the drop it held is let go.
    second->Unplug();
    ASSERT_TRUE(WaitFor([&] { return reader.PadCount() == 1; }));
    EXPECT_FALSE(form.SoftDrop);
    // The first pad still plays.
    const std::int32_t x = g.X();
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_TRUE(WaitFor([&] { return g.X() == x + 1; }));
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    // The last pad unplugged mid-hold lets go too, and a pad plugged in again plays.
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ASSERT_TRUE(WaitFor([&] { return form.SoftDrop; }));
    g.pad->Unplug();
    ASSERT_TRUE(WaitFor([&] { return reader.PadCount() == 0; }));
    EXPECT_FALSE(form.SoftDrop);
    VirtualPad again;
    ASSERT_TRUE(WaitFor([&] { return reader.PadCount() == 1; }));
    const std::int32_t orientation = form.Orientation;
    again.Button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_TRUE(WaitFor([&] { return form.Orientation != orientation; }));
}

TEST(Gamepad, NoPadActsWhileAnotherWindowIsActive) {
    PadGame g;
    frmOnePlayer& form = g.game.form;
    GamepadReader& reader = g.game.window.Gamepads();
    QWidget other;
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ASSERT_TRUE(WaitFor([&] { return form.SoftDrop; }));
    ASSERT_TRUE(Activate(other));
    EXPECT_FALSE(form.SoftDrop) << "the drop held when the window lost its place is let go";
    const std::int32_t x = g.X();
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    g.pad->Button(SDL_CONTROLLER_BUTTON_B, true);
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    g.pad->Button(SDL_CONTROLLER_BUTTON_START, true);
    reader.Read();
    EXPECT_EQ(form.Orientation, 1);
    EXPECT_EQ(g.X(), x);
    EXPECT_FALSE(form.Paused);
    // Back: what was pressed meanwhile acts only once pressed again, as a key does.
    ASSERT_TRUE(Activate(g.game.window));
    reader.Read();
    EXPECT_EQ(form.Orientation, 1);
    EXPECT_EQ(g.X(), x);
    EXPECT_FALSE(form.Paused);
    g.pad->Button(SDL_CONTROLLER_BUTTON_B, false);
    g.pad->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    g.pad->Button(SDL_CONTROLLER_BUTTON_START, false);
    reader.Read();
    g.pad->Button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(WaitFor([&] { return form.Orientation == 2; }));
}

}  // namespace
}  // namespace kelmora

int main(int argc, char** argv) {
    kelmora::harness::DefaultToOffscreen();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Before the first window, whose reader watches it.
    qputenv("KELMORA_GAMEPAD_DEVICES", kelmora::DeviceFolder().path().toLocal8Bit());
    return RUN_ALL_TESTS();
}
