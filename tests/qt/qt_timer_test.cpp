// The window's timers on the real clock: the scheduler woken by this build's timer source on Qt's
// event loop (the portable QTimer in the `.portable` build of this file), where real timers
// expire for a few milliseconds, bounded by a limit. The scheduler's rules themselves, a quarter
// second's stall and the lock's second among them, are tested on a virtual clock in
// tests/windows_shared/tick_scheduler_test.cpp; these check that the real loop delivers them.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "windows/qt/qt_ticks.h"
#include "windows/qt/system_clock.h"
#include "windows/shared/tick_scheduler.h"

namespace kelmora {
namespace {

using std::chrono::milliseconds;

// Each tick's "now" (its due time), and the clock's time when it was handled.
struct TickLog {
    std::vector<Instant> due;
    std::vector<Instant> handled;
    void Record(TickScheduler& scheduler) {
        due.push_back(scheduler.Now());
        handled.push_back(SystemClock::Instance().Now());
    }
};

class QtTimers : public ::testing::Test {
protected:
    QtTicks ticks{SystemClock::Instance()};
    TickScheduler& scheduler = ticks.Scheduler();

    static Instant Now() { return SystemClock::Instance().Now(); }
    ScheduledTimer MakeTimer(std::int32_t intervalMs, std::function<void()> onTick) {
        return ScheduledTimer(scheduler, intervalMs, std::move(onTick));
    }
    // Handles events until `done` says so, or until `limit` has passed.
    static void RunUntil(const std::function<bool()>& done, milliseconds limit) {
        QTimer limitTimer;
        limitTimer.setTimerType(Qt::PreciseTimer);
        limitTimer.setSingleShot(true);
        limitTimer.start(limit);
        while (!done() && limitTimer.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    static void RunFor(milliseconds span) {
        RunUntil([] { return false; }, span);
    }
    // The thread is busy for `span`: no event is handled.
    static void Block(milliseconds span) { std::this_thread::sleep_for(span); }
    // Runs until the log holds `count` ticks, with a limit far beyond what they take.
    static void RunUntilTicks(const TickLog& log, std::size_t count, std::int32_t intervalMs) {
        RunUntil([&] { return log.due.size() >= count; },
                 milliseconds(static_cast<int>(count) * intervalMs * 4 + 2000));
    }
};

// The game's timDrop: gravity left running, or stopped and enabled again in every tick as the
// drop handler does (the soft drop's 1 ms among them). Either way tick k falls due k intervals
// after the enabling, exactly: a late wake moves no later tick.
TEST_F(QtTimers, TicksFallDueOnWholeIntervalsFromTheStart) {
    struct Case {
        const char* name;
        std::int32_t intervalMs;
        bool rearmedInItsTick;
    };
    constexpr Case kCases[] = {
        {"the soft drop's 1 ms, re-armed", 1, true},
        {"7 ms, re-armed", 7, true},
        {"7 ms, left running", 7, false},
        {"a gravity interval, re-armed", 30, true},
        {"a gravity interval, left running", 30, false},
    };
    constexpr std::size_t kTicks = 8;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TickLog log;
        std::optional<ScheduledTimer> timer;
        timer.emplace(scheduler, c.intervalMs, [&] {
            log.Record(scheduler);
            if (c.rearmedInItsTick) {
                timer->SetEnabled(false);
                timer->SetEnabled(true);
            }
        });
        const milliseconds interval(c.intervalMs);
        const Instant before = Now();
        timer->SetEnabled(true);
        const Instant after = Now();
        RunUntilTicks(log, kTicks, c.intervalMs);
        timer->SetEnabled(false);
        ASSERT_GE(log.due.size(), kTicks) << "the timer stopped ticking";
        EXPECT_GE(log.due[0], before + interval);
        EXPECT_LE(log.due[0], after + interval);
        for (std::size_t k = 0; k < kTicks; ++k) {
            EXPECT_EQ(log.due[k] - log.due[0], static_cast<int>(k) * interval) << "tick " << k + 1;
            EXPECT_GE(log.handled[k], log.due[k]) << "tick " << k + 1 << " came early";
        }
    }
}

TEST_F(QtTimers, EnablingARunningTimerKeepsItsPhase) {
    TickLog log;
    ScheduledTimer timer = MakeTimer(10, [&] { log.Record(scheduler); });
    const Instant before = Now();
    timer.SetEnabled(true);
    const Instant after = Now();
    RunFor(milliseconds(4));
    timer.SetEnabled(true);
    RunUntilTicks(log, 2, 10);
    timer.SetEnabled(false);
    ASSERT_EQ(log.due.size(), 2u);
    EXPECT_GE(log.due[0], before + milliseconds(10));
    EXPECT_LE(log.due[0], after + milliseconds(10));
    EXPECT_EQ(log.due[1] - log.due[0], milliseconds(10));
}

TEST_F(QtTimers, ANewIntervalRestartsARunningTimerAndLeavesAStoppedOneStopped) {
    TickLog log;
    // A second's interval, so that no tick of the old interval comes before the change even on a
    // loaded machine, whose event loop may sleep well past a few milliseconds.
    ScheduledTimer running = MakeTimer(1000, [&] { log.Record(scheduler); });
    running.SetEnabled(true);
    RunFor(milliseconds(4));
    const Instant before = Now();
    running.SetInterval(20);
    const Instant after = Now();
    RunUntilTicks(log, 1, 20);
    running.SetEnabled(false);
    ASSERT_EQ(log.due.size(), 1u);
    EXPECT_GE(log.due[0], before + milliseconds(20));
    EXPECT_LE(log.due[0], after + milliseconds(20));

    int ticks = 0;
    ScheduledTimer stopped = MakeTimer(2000, [&] { ++ticks; });
    stopped.SetInterval(1);
    EXPECT_FALSE(stopped.Enabled());
    EXPECT_EQ(stopped.Interval(), 1);
    RunFor(milliseconds(5));
    EXPECT_EQ(ticks, 0);
}

// What a stopped timer leaves: no tick, not even one whose expiry was waiting to be delivered.
TEST_F(QtTimers, AStoppedTimerWakesNothing) {
    struct Case {
        const char* name;
        std::function<void(ScheduledTimer&)> stop;
        int ticksAfterwards;
    };
    const Case kCases[] = {
        {"stopped with an expiry waiting",
         [](ScheduledTimer& t) {
             t.SetEnabled(true);
             Block(milliseconds(3));
             t.SetEnabled(false);
         },
         0},
        {"stopped in its own tick", [](ScheduledTimer& t) { t.SetEnabled(true); }, 1},
        {"given an interval of 0 while it runs",
         [](ScheduledTimer& t) {
             t.SetEnabled(true);
             t.SetInterval(0);
         },
         0},
        {"enabled with an interval of 0",
         [](ScheduledTimer& t) {
             t.SetInterval(0);
             t.SetEnabled(true);
         },
         0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        std::optional<ScheduledTimer> timer;
        timer.emplace(scheduler, 1, [&] {
            ++ticks;
            timer->SetEnabled(false);
        });
        c.stop(*timer);
        RunFor(milliseconds(10));
        EXPECT_EQ(ticks, c.ticksAfterwards);
    }

    // A new interval drops a waiting expiry too: the restarted timer counts a full interval.
    int ticks = 0;
    ScheduledTimer timer = MakeTimer(1, [&] { ++ticks; });
    timer.SetEnabled(true);
    Block(milliseconds(3));
    timer.SetInterval(1000);
    RunFor(milliseconds(10));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(timer.Enabled());
}

// A wake that comes late, short of a stall, is handled at its due time, and the ticks that fell
// due meanwhile follow one by one, each at its own due time.
TEST_F(QtTimers, LateTicksCatchUpOneByOne) {
    TickLog log;
    ScheduledTimer timer = MakeTimer(1, [&] { log.Record(scheduler); });
    const Instant before = Now();
    timer.SetEnabled(true);
    const Instant after = Now();
    Block(milliseconds(20));
    RunUntilTicks(log, 30, 1);
    timer.SetEnabled(false);
    ASSERT_GE(log.due.size(), 30u);
    EXPECT_GE(log.due[0], before + milliseconds(1));
    EXPECT_LE(log.due[0], after + milliseconds(1));
    for (std::size_t k = 0; k < 30; ++k)
        EXPECT_EQ(log.due[k] - log.due[0], milliseconds(static_cast<int>(k))) << "tick " << k + 1;
}

// The loop sleeps until a tick is due: it wakes for the tick, not over and over before it.
TEST_F(QtTimers, TheLoopSleepsUntilATickIsDue) {
    TickLog log;
    ScheduledTimer timer = MakeTimer(300, [&] { log.Record(scheduler); });
    int wakes = 0;
    const QMetaObject::Connection counting =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakes; });
    timer.SetEnabled(true);
    RunUntilTicks(log, 1, 300);
    timer.SetEnabled(false);
    QObject::disconnect(counting);
    ASSERT_EQ(log.due.size(), 1u);
    EXPECT_LT(wakes, 50);
}

// A wake handles one tick: after a late wake the ticks that fell due meanwhile come one a pass
// of the loop, so input that came in the first of them is handled long before the last.
TEST_F(QtTimers, InputComesBetweenLateTicks) {
    TickLog log;
    std::optional<std::size_t> ticksBeforeInput;
    ScheduledTimer timer = MakeTimer(1, [&] {
        log.Record(scheduler);
        if (log.due.size() == 1)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&] { ticksBeforeInput = log.due.size(); }, Qt::QueuedConnection);
    });
    timer.SetEnabled(true);
    Block(milliseconds(20));  // twenty ticks late
    RunUntil([&] { return ticksBeforeInput.has_value() && log.due.size() >= 20; }, milliseconds(2000));
    timer.SetEnabled(false);
    ASSERT_TRUE(ticksBeforeInput.has_value());
    EXPECT_LT(*ticksBeforeInput, 5u);
}

// Both timers on the one source: a tick of either wakes the loop at its own due time, in due
// order, whichever was enabled first.
TEST_F(QtTimers, BothTimersWakeTheLoopInDueOrder) {
    std::vector<char> order;
    TickLog log;
    ScheduledTimer slow = MakeTimer(12, [&] {
        order.push_back('s');
        log.Record(scheduler);
        slow.SetEnabled(false);
    });
    ScheduledTimer fast = MakeTimer(5, [&] {
        order.push_back('f');
        log.Record(scheduler);
    });
    slow.SetEnabled(true);
    fast.SetEnabled(true);
    RunUntil([&] { return order.size() >= 3; }, milliseconds(2000));
    fast.SetEnabled(false);
    ASSERT_EQ(order, (std::vector<char>{'f', 'f', 's'}));
    EXPECT_EQ(log.due[1] - log.due[0], milliseconds(5));
    for (std::size_t k = 0; k < 3; ++k) EXPECT_GE(log.handled[k], log.due[k]) << "tick " << k + 1 << " came early";
}

// The lock's pass over pending events, inside a tick: the source is set for the next tick once
// the tick's handler is done, so a tick due meanwhile comes after it, at its own due time.
TEST_F(QtTimers, ATickDueInsideAnotherFollowsIt) {
    TickLog inner;
    std::vector<Instant> outerNow;
    ScheduledTimer innerTimer = MakeTimer(1, [&] {
        inner.Record(scheduler);
        innerTimer.SetEnabled(false);
    });
    // Stopped first, as the drop handler stops timDrop, so that it cannot tick again.
    ScheduledTimer outer = MakeTimer(5, [&] {
        outer.SetEnabled(false);
        outerNow.push_back(scheduler.Now());
        innerTimer.SetEnabled(true);
        Block(milliseconds(3));
        QCoreApplication::processEvents();
        EXPECT_TRUE(inner.due.empty());
        outerNow.push_back(scheduler.Now());
    });
    outer.SetEnabled(true);
    RunUntil([&] { return !inner.due.empty(); }, milliseconds(2000));
    ASSERT_EQ(outerNow.size(), 2u);
    EXPECT_EQ(outerNow[1], outerNow[0]);
    ASSERT_EQ(inner.due.size(), 1u);
    EXPECT_EQ(inner.due[0], outerNow[0] + milliseconds(1));
}

}  // namespace
}  // namespace kelmora
