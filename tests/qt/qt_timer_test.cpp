// The window's timer: its contract without the game. These few tests let a real timer expire,
// so they block for a few milliseconds of the real clock; nothing waits for the game.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "display/qt/qt_controls.h"

namespace kelmora {
namespace {

using std::chrono::milliseconds;
using Instant = std::chrono::steady_clock::time_point;

void Block(milliseconds span) { std::this_thread::sleep_for(span); }

// Runs the event loop with the timer enabled until it has ticked `count` times, or until a
// generous deadline, and returns how long after enabling each tick came.
std::vector<std::chrono::duration<double, std::milli>> TicksAfterEnabling(std::int32_t intervalMs, std::size_t count) {
    std::vector<std::chrono::duration<double, std::milli>> ticks;
    QEventLoop loop;
    Instant enabled;
    QtTimer timer(intervalMs, [&] {
        ticks.push_back(std::chrono::steady_clock::now() - enabled);
        if (ticks.size() == count) loop.quit();
    });
    QTimer::singleShot(static_cast<int>(count) * intervalMs * 4 + 2000, &loop, &QEventLoop::quit);
    enabled = std::chrono::steady_clock::now();
    timer.SetEnabled(true);
    loop.exec();
    timer.SetEnabled(false);
    return ticks;
}

// The game enables its timers and leaves them running: gravity ticks at one interval after
// another, and the soft drop's 1 ms timer is restarted only by a new interval. The handlers
// re-arm nothing, so a timer armed for one expiry stops the game.
TEST(QtTimer, AnEnabledTimerFiresAgainAndAgainOneIntervalApart) {
    struct Case {
        const char* name;
        std::int32_t intervalMs;
    };
    constexpr Case kCases[] = {{"the soft drop's 1 ms", 1}, {"a short interval", 7}, {"a gravity interval", 40}};
    constexpr std::size_t kTicks = 8;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto ticks = TicksAfterEnabling(c.intervalMs, kTicks);
        ASSERT_EQ(ticks.size(), kTicks) << "the timer stopped firing";
        // Never early: tick k comes k intervals after enabling or later (a little slack for a
        // clock read on each side).
        for (std::size_t k = 0; k < kTicks; ++k)
            EXPECT_GE(ticks[k].count(), static_cast<double>((k + 1) * c.intervalMs) - 0.5) << "tick " << k + 1;
        // And one interval apart: the typical gap is the interval, whatever a busy machine
        // does to single ticks (bounded loosely; the benchmarks measure the error).
        std::vector<double> gaps;
        for (std::size_t k = 1; k < kTicks; ++k) gaps.push_back((ticks[k] - ticks[k - 1]).count());
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        EXPECT_LE(gaps[gaps.size() / 2], 1.5 * c.intervalMs + 5.0) << "median gap";
    }
}

TEST(QtTimer, SettingTheIntervalOfAStoppedTimerDoesNotStartIt) {
    int ticks = 0;
    QtTimer timer(2000, [&] { ++ticks; });
    EXPECT_FALSE(timer.Enabled());
    timer.SetInterval(1);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1);
    Block(milliseconds(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
}

TEST(QtTimer, ExpiriesWhileTheThreadIsBusyBecomeOneTick) {
    int ticks = 0;
    QtTimer timer(1, [&] { ++ticks; });
    timer.SetEnabled(true);
    Block(milliseconds(10));  // ten expiries, and no event handled meanwhile
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    timer.SetEnabled(false);
}

TEST(QtTimer, AStoppedTimerNeverDeliversAnExpiryThatWasWaiting) {
    int ticks = 0;
    QtTimer timer(1, [&] { ++ticks; });
    timer.SetEnabled(true);
    Block(milliseconds(5));
    timer.SetEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);

    // Nor does a restarted one: setting the interval starts a fresh full interval.
    timer.SetEnabled(true);
    Block(milliseconds(5));
    timer.SetInterval(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(timer.Enabled());
}

}  // namespace
}  // namespace kelmora
