// The web window's timers against a virtual clock: due times, due order across timers, "now"
// inside a handler, stalls and the one-second wait.

#include "display/web/tick_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmora {
namespace {

// Two timers on one scheduler whose clock the test sets; every tick is recorded with the
// scheduler's "now" at that moment.
struct Ticks {
    struct Tick {
        char timer;
        double now;
        bool operator==(const Tick&) const = default;
    };

    double clockMs = 0;
    TickScheduler scheduler{[this] { return clockMs; }};
    std::vector<Tick> ticks;
    std::function<void()> onA = [] {}, onB = [] {};
    ScheduledTimer a{scheduler, 1000, [this] {
                         ticks.push_back({'a', scheduler.Now()});
                         onA();
                     }};
    ScheduledTimer b{scheduler, 1000, [this] {
                         ticks.push_back({'b', scheduler.Now()});
                         onB();
                     }};

    // Both timers enabled at the clock's time, `first` first.
    void Enable(ScheduledTimer& first, std::int32_t firstMs, ScheduledTimer& second, std::int32_t secondMs) {
        first.SetInterval(firstMs);
        second.SetInterval(secondMs);
        first.SetEnabled(true);
        second.SetEnabled(true);
    }
    void WakeAt(double ms) {
        clockMs = ms;
        scheduler.Wake();
    }
};

std::string Describe(const std::vector<Ticks::Tick>& ticks) {
    std::string text;
    for (const Ticks::Tick& tick : ticks) text += std::string(1, tick.timer) + "@" + std::to_string(tick.now) + " ";
    return text;
}

TEST(WebTimer, KeepsTheWindowLayersContract) {
    Ticks t;
    t.clockMs = 100;
    t.a.SetInterval(50);
    EXPECT_FALSE(t.a.Enabled()) << "setting the interval of a disabled timer does not enable it";
    t.a.SetEnabled(true);
    EXPECT_EQ(t.a.DueMs(), 150) << "the first tick one full interval after enabling";
    t.clockMs = 120;
    t.a.SetEnabled(true);
    EXPECT_EQ(t.a.DueMs(), 150) << "enabling a running timer leaves it as it was";
    t.a.SetInterval(50);
    EXPECT_EQ(t.a.DueMs(), 170) << "a new interval on a running timer starts a fresh one";
    t.WakeAt(169.9);
    EXPECT_TRUE(t.ticks.empty());
    t.WakeAt(170);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 170}}));
    t.a.SetEnabled(false);
    EXPECT_EQ(t.scheduler.NextDueMs(), std::nullopt) << "no wake while no timer runs";
    t.WakeAt(1000);
    EXPECT_EQ(t.ticks.size(), 1u);
}

TEST(WebTimer, AWakeFiresEveryTickDueInDueOrderAcrossTimers) {
    Ticks t;
    t.Enable(t.a, 3, t.b, 5);
    t.WakeAt(10.5);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 3}, {'b', 5}, {'a', 6}, {'a', 9}, {'b', 10}}))
        << Describe(t.ticks);
    EXPECT_EQ(t.scheduler.NextDueMs(), 12);
}

TEST(WebTimer, OfTwoTicksDueTogetherTheTimerScheduledFirstFiresFirst) {
    Ticks t;
    t.Enable(t.b, 4, t.a, 4);
    t.WakeAt(8);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'b', 4}, {'a', 4}, {'b', 8}, {'a', 8}})) << Describe(t.ticks);
}

TEST(WebTimer, ATimerReArmedInItsTickCountsFromTheTicksDueTime) {
    // As the soft drop does: a 1 ms timer stopped and started again in every tick.
    Ticks t;
    t.onA = [&t] {
        t.a.SetEnabled(false);
        t.a.SetEnabled(true);
    };
    t.a.SetInterval(1);
    t.a.SetEnabled(true);
    t.WakeAt(4.7);  // a browser's clamped wake, 4 ms and a bit later
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}})) << Describe(t.ticks);
    for (double at = 8.7; at < 1001; at += 4) t.WakeAt(at);
    EXPECT_EQ(t.ticks.size(), 1000u) << "a thousand ticks in a second of the game's time";
    EXPECT_EQ(t.a.DueMs(), 1001);
}

TEST(WebTimer, TicksDueAfterTheWakeBeganWaitForTheNextWake) {
    // A handler slower than the interval cannot keep the page from the browser.
    Ticks t;
    t.onA = [&t] { t.clockMs += 5; };
    t.a.SetInterval(1);
    t.a.SetEnabled(true);
    t.WakeAt(3);
    EXPECT_EQ(t.ticks.size(), 3u);
    EXPECT_EQ(t.a.DueMs(), 4);
}

TEST(WebTimer, AfterAStallEachTimerFiresOnceAndStartsAFreshInterval) {
    struct Case {
        const char* name;
        std::int32_t intervalA, intervalB;
        double wakeMs;
        std::vector<Ticks::Tick> expected;
        double nextA, nextB;
    };
    const Case cases[] = {
        {"just under the stall: every missed tick", 1, 1000, 251, {}, 252, 1000},
        {"a soft drop over a hidden tab", 1, 1000, 252, {{'a', 252}}, 253, 1000},
        {"both timers late", 100, 330, 700, {{'a', 700}, {'b', 700}}, 800, 1030},
        {"gravity a second late", 1000, 2000, 2100, {{'a', 2100}, {'b', 2100}}, 3100, 4100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ticks t;
        t.Enable(t.a, c.intervalA, t.b, c.intervalB);
        t.WakeAt(c.wakeMs);
        if (c.expected.empty()) {
            EXPECT_EQ(t.ticks.size(), 251u) << "late by 250 ms or less, every missed tick is fired";
        } else {
            EXPECT_EQ(t.ticks, c.expected) << Describe(t.ticks);
        }
        EXPECT_EQ(t.a.DueMs(), c.nextA);
        EXPECT_EQ(t.b.DueMs(), c.nextB);
    }
}

TEST(WebTimer, TheOneSecondWaitMovesTheGamesNowOn) {
    // The lock: its tick stops gravity, waits a second and starts the 330 ms spawn delay.
    Ticks t;
    t.onA = [&t] {
        t.a.SetEnabled(false);
        t.clockMs += 1003;  // the page's sleep, a little long
        t.scheduler.Advance(1000);
        t.b.SetInterval(330);
        t.b.SetEnabled(true);
    };
    t.a.SetInterval(800);
    t.a.SetEnabled(true);
    t.WakeAt(801);
    EXPECT_EQ(t.b.DueMs(), 800 + 1000 + 330) << "the spawn delay still lasts 330 ms";
    EXPECT_EQ(t.scheduler.Now(), 1804) << "outside a tick, the clock";
    t.WakeAt(2130);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 800}, {'b', 2130}})) << Describe(t.ticks);
}

TEST(WebTimer, TheGamesNowNeverRunsBackwards) {
    Ticks t;
    t.clockMs = 500;
    t.scheduler.Advance(1000);
    t.clockMs = 900;
    EXPECT_EQ(t.scheduler.Now(), 1500);
    t.a.SetInterval(10);
    t.a.SetEnabled(true);
    EXPECT_EQ(t.a.DueMs(), 1510);
}

}  // namespace
}  // namespace kelmora
