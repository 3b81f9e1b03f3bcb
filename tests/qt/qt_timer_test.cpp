// The window's timer: its contract without the game. These few tests let a real timer expire,
// so they block for a few milliseconds of the real clock; nothing waits for the game.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "display/qt/qt_controls.h"

namespace kelmora {
namespace {

void Block(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }

TEST(QtTimer, SettingTheIntervalOfAStoppedTimerDoesNotStartIt) {
    int ticks = 0;
    QtTimer timer(2000, [&] { ++ticks; });
    EXPECT_FALSE(timer.Enabled());
    timer.SetInterval(1);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1);
    Block(std::chrono::milliseconds(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
}

TEST(QtTimer, ExpiriesWhileTheThreadIsBusyBecomeOneTick) {
    int ticks = 0;
    QtTimer timer(1, [&] { ++ticks; });
    timer.SetEnabled(true);
    Block(std::chrono::milliseconds(10));  // ten expiries, and no event handled meanwhile
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    timer.SetEnabled(false);
}

TEST(QtTimer, AStoppedTimerNeverDeliversAnExpiryThatWasWaiting) {
    int ticks = 0;
    QtTimer timer(1, [&] { ++ticks; });
    timer.SetEnabled(true);
    Block(std::chrono::milliseconds(5));
    timer.SetEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);

    // Nor does a restarted one: setting the interval starts a fresh full interval.
    timer.SetEnabled(true);
    Block(std::chrono::milliseconds(5));
    timer.SetInterval(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(timer.Enabled());
}

}  // namespace
}  // namespace kelmora
