// The window's timers against a virtual clock, once for every window: due times, due order across
// the two timers, "now" inside a handler, the stall, the lock's wait, an interval of 0, and the
// alarm that the window wakes the scheduler by.

#include "windows/shared/tick_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelmora {
namespace {

using Fires = TickScheduler::Fires;

const Instant kOrigin = Instant{} + std::chrono::hours(1);

Instant At(double ms) {
    return kOrigin + std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double, std::milli>(ms));
}
double Ms(Instant t) { return std::chrono::duration<double, std::milli>(t - kOrigin).count(); }

// A clock that the test sets, whose sleep moves it on (`oversleepMs` late, as a real one comes),
// and an alarm that records what the scheduler asked of it.
struct VirtualClock final : MonotonicClock, TickAlarm {
    Instant Now() const override { return At(nowMs); }
    void SleepUntil(Instant until) override {
        sleptUntilMs.push_back(Ms(until));
        nowMs = std::max(nowMs, Ms(until) + oversleepMs);
    }
    void WakeAt(std::optional<Instant> due) override {
        alarms.push_back(due ? std::optional<double>(Ms(*due)) : std::nullopt);
    }

    double nowMs = 0;
    double oversleepMs = 0;
    std::vector<double> sleptUntilMs;
    std::vector<std::optional<double>> alarms;
};

// Two timers on one scheduler; every tick is recorded with the scheduler's "now" at that moment.
struct Ticks {
    struct Tick {
        char timer;
        double now;
        bool operator==(const Tick&) const = default;
    };

    VirtualClock clock;
    TickScheduler scheduler{clock, &clock};
    std::vector<Tick> ticks;
    std::function<void()> onA = [] {}, onB = [] {};
    ScheduledTimer a{scheduler, 1000, [this] {
                         ticks.push_back({'a', Ms(scheduler.Now())});
                         onA();
                     }};
    ScheduledTimer b{scheduler, 1000, [this] {
                         ticks.push_back({'b', Ms(scheduler.Now())});
                         onB();
                     }};

    // Both timers enabled at the clock's time, `first` first.
    void Enable(ScheduledTimer& first, std::int32_t firstMs, ScheduledTimer& second, std::int32_t secondMs) {
        first.SetInterval(firstMs);
        second.SetInterval(secondMs);
        first.SetEnabled(true);
        second.SetEnabled(true);
    }
    void WakeAt(double ms, Fires fires = Fires::AllDue) {
        clock.nowMs = ms;
        scheduler.Wake(fires);
    }
    static std::optional<double> DueMs(const ScheduledTimer& timer) {
        const std::optional<Instant> due = timer.Due();
        return due ? std::optional<double>(Ms(*due)) : std::nullopt;
    }
};

std::string Describe(const std::vector<Ticks::Tick>& ticks) {
    std::string text;
    for (const Ticks::Tick& tick : ticks) text += std::string(1, tick.timer) + "@" + std::to_string(tick.now) + " ";
    return text;
}

TEST(TickScheduler, KeepsTheWindowLayersContract) {
    Ticks t;
    t.clock.nowMs = 100;
    t.a.SetInterval(50);
    EXPECT_FALSE(t.a.Enabled()) << "setting the interval of a disabled timer does not enable it";
    EXPECT_EQ(Ticks::DueMs(t.a), std::nullopt);
    t.a.SetEnabled(true);
    EXPECT_EQ(Ticks::DueMs(t.a), 150) << "the first tick one full interval after enabling";
    t.clock.nowMs = 120;
    t.a.SetEnabled(true);
    EXPECT_EQ(Ticks::DueMs(t.a), 150) << "enabling a running timer leaves it as it was";
    t.a.SetInterval(50);
    EXPECT_EQ(Ticks::DueMs(t.a), 170) << "a new interval on a running timer starts a fresh one";
    t.WakeAt(169.9);
    EXPECT_TRUE(t.ticks.empty()) << "no tick before its due time";
    t.WakeAt(170);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 170}}));
    t.a.SetEnabled(false);
    EXPECT_EQ(t.scheduler.NextDue(), std::nullopt) << "no wake while no timer runs";
    t.WakeAt(1000);
    EXPECT_EQ(t.ticks.size(), 1u);
    t.a.SetEnabled(true);
    EXPECT_EQ(Ticks::DueMs(t.a), 1050) << "enabled again: a full interval from then";
}

TEST(TickScheduler, AWakeFiresEveryTickDueInDueOrderAcrossTimers) {
    Ticks t;
    t.Enable(t.a, 3, t.b, 5);
    t.WakeAt(10.5);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 3}, {'b', 5}, {'a', 6}, {'a', 9}, {'b', 10}}))
        << Describe(t.ticks);
    EXPECT_EQ(t.scheduler.NextDue(), At(12));
    EXPECT_EQ(t.scheduler.Next(), &t.a);
}

TEST(TickScheduler, OfTwoTicksDueTogetherTheTimerScheduledFirstFiresFirst) {
    Ticks t;
    t.Enable(t.b, 4, t.a, 4);
    EXPECT_EQ(t.scheduler.Next(), &t.b);
    t.WakeAt(8);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'b', 4}, {'a', 4}, {'b', 8}, {'a', 8}})) << Describe(t.ticks);
}

// A window whose loop wakes again at once for a tick already due fires one tick a wake; in the
// same order, at the same due times.
TEST(TickScheduler, AWakeForTheFirstDueTickFiresThatOneAlone) {
    Ticks t;
    t.Enable(t.a, 3, t.b, 5);
    for (int wake = 0; wake < 5; ++wake) {
        t.WakeAt(10.5, Fires::FirstDue);
        EXPECT_EQ(t.ticks.size(), static_cast<std::size_t>(wake + 1));
    }
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 3}, {'b', 5}, {'a', 6}, {'a', 9}, {'b', 10}}))
        << Describe(t.ticks);
    t.WakeAt(10.5, Fires::FirstDue);
    EXPECT_EQ(t.ticks.size(), 5u) << "nothing more is due";
}

// As the soft drop does: a 1 ms timer stopped and started again in every tick, each wake a little
// late, by a browser's clamp to 4 ms or by a desktop's latency. While a tick's handler runs, "now"
// is its due time, so tick k falls due k ms after the start whatever the wakes.
TEST(TickScheduler, ATimerReArmedInItsTickCountsFromTheTicksDueTime) {
    struct Case {
        const char* name;
        Fires fires;
        double wakeLateMs;
    };
    const Case cases[] = {
        {"a page's wakes, every 4 ms and a bit", Fires::AllDue, 0.7},
        {"a desktop's wakes, each 0.1 ms late", Fires::FirstDue, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ticks t;
        t.onA = [&t] {
            t.a.SetEnabled(false);
            t.a.SetEnabled(t.ticks.size() < 2000);  // a slip must not hang the test
        };
        t.a.SetInterval(1);
        t.a.SetEnabled(true);
        if (c.fires == Fires::AllDue) {
            t.WakeAt(4 + c.wakeLateMs);
            EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}})) << Describe(t.ticks);
            for (double at = 8 + c.wakeLateMs; at < 1001; at += 4) t.WakeAt(at);
        } else {
            while (t.ticks.size() < 1000) t.WakeAt(Ms(*t.scheduler.NextDue()) + c.wakeLateMs, c.fires);
        }
        ASSERT_EQ(t.ticks.size(), 1000u) << "a thousand ticks in a second of the game's time";
        for (std::size_t k = 0; k < t.ticks.size(); ++k)
            ASSERT_EQ(t.ticks[k].now, static_cast<double>(k + 1)) << "tick " << k + 1;
        EXPECT_EQ(Ticks::DueMs(t.a), 1001);
    }
}

TEST(TickScheduler, TicksDueAfterTheWakeBeganWaitForTheNextWake) {
    // A handler slower than the interval cannot keep the window from its events.
    Ticks t;
    t.onA = [&t] {
        t.clock.nowMs += 5;
        if (t.ticks.size() > 100) t.a.SetEnabled(false);  // a slip must not hang the test
    };
    t.a.SetInterval(1);
    t.a.SetEnabled(true);
    t.WakeAt(3);
    EXPECT_EQ(t.ticks.size(), 3u);
    EXPECT_EQ(Ticks::DueMs(t.a), 4);
}

// A wake more than a quarter second late (a hidden tab, a suspended machine) replays none of the
// ticks it missed: each timer that is due fires once at the wake's time and starts a fresh
// interval from there; a timer not yet due keeps its time.
TEST(TickScheduler, AfterAStallEachDueTimerFiresOnceAndStartsAFreshInterval) {
    struct Case {
        const char* name;
        std::int32_t intervalA, intervalB;
        double wakeMs;
        std::vector<Ticks::Tick> expected;  // empty: every missed tick of a
        double nextA, nextB;
    };
    const Case cases[] = {
        {"250 ms late: every missed tick", 1, 1000, 251, {}, 252, 1000},
        {"a soft drop over a hidden tab", 1, 1000, 251.5, {{'a', 251.5}}, 252.5, 1000},
        {"both timers late", 100, 330, 700, {{'a', 700}, {'b', 700}}, 800, 1030},
        {"the later one only just due", 100, 700, 700, {{'a', 700}, {'b', 700}}, 800, 1400},
        {"gravity a second late", 1000, 2000, 2100, {{'a', 2100}, {'b', 2100}}, 3100, 4100},
        // The spawn delay, started after gravity, fell due first: it still fires first.
        {"the timer scheduled second due first", 1000, 330, 1100, {{'b', 1100}, {'a', 1100}}, 2100, 1430},
    };
    for (Fires fires : {Fires::AllDue, Fires::FirstDue}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fires == Fires::AllDue ? ", all due" : ", first due"));
            Ticks t;
            t.Enable(t.a, c.intervalA, t.b, c.intervalB);
            t.clock.nowMs = c.wakeMs;
            // A desktop's loop wakes again at once while a tick is due.
            do t.scheduler.Wake(fires);
            while (t.scheduler.NextDue() <= At(c.wakeMs));
            if (c.expected.empty()) {
                ASSERT_EQ(t.ticks.size(), 251u) << "late by 250 ms, every missed tick is fired";
                EXPECT_EQ(t.ticks.back(), (Ticks::Tick{'a', 251}));
            } else {
                EXPECT_EQ(t.ticks, c.expected) << Describe(t.ticks);
            }
            EXPECT_EQ(Ticks::DueMs(t.a), c.nextA);
            EXPECT_EQ(Ticks::DueMs(t.b), c.nextB);
        }
    }
}

// The lock: its tick stops gravity, waits a second and starts the 330 ms spawn delay. The sleep
// lasts until a second after the tick's due time, "now" moves on by that second, and the spawn
// delay counts from there, however late the sleep came back.
TEST(TickScheduler, TheOneSecondWaitMovesNowOn) {
    Ticks t;
    t.clock.oversleepMs = 3;
    std::optional<double> afterWait;
    t.onA = [&t, &afterWait] {
        t.a.SetEnabled(false);
        t.scheduler.Sleep(std::chrono::seconds(1));
        afterWait = Ms(t.scheduler.Now());
        t.b.SetInterval(330);
        t.b.SetEnabled(true);
    };
    t.a.SetInterval(800);
    t.a.SetEnabled(true);
    t.WakeAt(801);
    EXPECT_EQ(t.clock.sleptUntilMs, (std::vector<double>{1800}));
    EXPECT_EQ(afterWait, 1800);
    EXPECT_EQ(Ticks::DueMs(t.b), 800 + 1000 + 330) << "the spawn delay still lasts 330 ms";
    EXPECT_EQ(Ms(t.scheduler.Now()), 1803) << "outside a tick, the clock";
    t.WakeAt(2130);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 800}, {'b', 2130}})) << Describe(t.ticks);

    // Outside a tick the wait counts from the clock.
    t.scheduler.Sleep(std::chrono::seconds(1));
    EXPECT_EQ(t.clock.sleptUntilMs.back(), 3130);
}

// An input handled late (a browser delivers a touch some milliseconds after it took it) has its
// handler run at the press's time, so the drop it starts falls from the press: the next wake fires
// every row due since. The game's "now" never runs backwards or ahead of the clock.
TEST(TickScheduler, AnInputsHandlerRunsAtThePresssTime) {
    struct Case {
        const char* name;
        double tickAtMs;  // a tick of b given before the input is handled; 0 for none
        double pressMs, handledMs;
        double nowMs;  // the handler's "now": the wake at 20 fires a row each ms after it
    };
    const Case cases[] = {
        {"a press taken 8 ms before its handler", 0, 12, 20, 12},
        {"a tick given after the press", 15, 12, 20, 15},
        {"a press dated after the clock", 0, 25, 19, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ticks t;
        if (c.tickAtMs > 0) {
            t.onB = [&t] { t.b.SetEnabled(false); };
            t.b.SetInterval(static_cast<std::int32_t>(c.tickAtMs));
            t.b.SetEnabled(true);
            t.WakeAt(c.tickAtMs);
            t.ticks.clear();
        }
        t.onA = [&t] {
            t.a.SetEnabled(false);
            t.a.SetEnabled(t.ticks.size() < 100);  // a slip must not hang the test
        };
        t.a.SetInterval(1);
        t.clock.nowMs = c.handledMs;
        std::optional<double> inHandler;
        t.scheduler.HandleInput(At(c.pressMs), [&] {
            inHandler = Ms(t.scheduler.Now());
            t.a.SetEnabled(true);
        });
        EXPECT_EQ(inHandler, c.nowMs);
        EXPECT_EQ(t.clock.alarms.back(), c.nowMs + 1) << "the alarm rings for the first row";
        EXPECT_EQ(Ms(t.scheduler.Now()), c.handledMs) << "after the handler, the clock";
        t.WakeAt(20);
        std::vector<Ticks::Tick> rows;
        for (double at = c.nowMs + 1; at <= 20; ++at) rows.push_back({'a', at});
        EXPECT_EQ(t.ticks, rows) << Describe(t.ticks);
    }
}

// A tick of the other timer, due before a sleep in one handler ended, comes in the same wake with
// "now" at the sleep's end: the game's "now" never runs backwards. Its next tick falls due one
// interval after its due time, or one interval after the sleep's end if the sleep passed that
// too: none of the ticks a sleep passed is replayed.
TEST(TickScheduler, ATickThatASleepPassedFiresAtItsEnd) {
    struct Case {
        const char* name;
        std::int32_t sleepMs;
        double aNow, aNext;
    };
    const Case cases[] = {
        {"the lock's second, longer than the interval", 1000, 1800, 2600},
        {"a shorter sleep keeps the phase", 100, 900, 1600},
        // The next tick would fall due at the very "now" it fires at: a second tick at one instant.
        {"a sleep that ends just as the next tick falls due", 800, 1600, 2400},
    };
    for (Fires fires : {Fires::AllDue, Fires::FirstDue}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fires == Fires::AllDue ? ", all due" : ", first due"));
            Ticks t;
            t.onB = [&t, &c] {
                t.b.SetEnabled(false);
                t.scheduler.Sleep(std::chrono::milliseconds(c.sleepMs));
            };
            t.Enable(t.b, 800, t.a, 800);
            t.WakeAt(800.5, fires);
            if (fires == Fires::FirstDue) t.scheduler.Wake(fires);
            EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'b', 800}, {'a', c.aNow}})) << Describe(t.ticks);
            EXPECT_EQ(Ticks::DueMs(t.a), c.aNext);
        }
    }
}

// In the lock's pass over pending events the test window may deliver a tick inside another's
// handler: it has its own "now", and the outer handler's comes back after it. A tick that the
// outer handler arms from its own "now" and that falls due before the inner tick's comes at the
// inner tick's "now": the game's "now" never runs backwards.
TEST(TickScheduler, ATickInsideAnotherHasItsOwnNow) {
    Ticks t;
    std::vector<double> outerNow;
    t.onA = [&] {
        t.a.SetEnabled(false);
        outerNow.push_back(Ms(t.scheduler.Now()));
        t.b.SetInterval(3);
        t.b.SetEnabled(true);
        t.WakeAt(7.2, Fires::FirstDue);
        outerNow.push_back(Ms(t.scheduler.Now()));
        t.b.SetInterval(1);
        t.b.SetEnabled(true);
    };
    t.onB = [&] { t.b.SetEnabled(false); };
    t.a.SetInterval(4);
    t.a.SetEnabled(true);
    t.WakeAt(4.1);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 4}, {'b', 7}})) << Describe(t.ticks);
    EXPECT_EQ(outerNow, (std::vector<double>{4, 4}));
    EXPECT_EQ(Ms(t.scheduler.Now()), 7.2) << "outside a tick, the clock";
    EXPECT_EQ(Ticks::DueMs(t.b), 5);
    t.WakeAt(7.5);
    EXPECT_EQ(t.ticks.back(), (Ticks::Tick{'b', 7})) << Describe(t.ticks);
}

// Choice: an interval of 0 never ticks (the game sets none): the timer stays enabled, never
// falls due, and keeps no other timer from its ticks.
TEST(TickScheduler, AnIntervalOf0NeverTicks) {
    struct Case {
        const char* name;
        std::function<void(ScheduledTimer&)> set;
    };
    const Case cases[] = {
        {"enabled with an interval of 0",
         [](ScheduledTimer& timer) {
             timer.SetInterval(0);
             timer.SetEnabled(true);
         }},
        {"given an interval of 0 while it runs",
         [](ScheduledTimer& timer) {
             timer.SetEnabled(true);
             timer.SetInterval(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ticks t;
        t.onA = [&t] {
            if (t.ticks.size() > 100) t.a.SetEnabled(false);  // a slip must not hang the test
        };
        t.a.SetInterval(5);
        c.set(t.a);
        EXPECT_TRUE(t.a.Enabled());
        EXPECT_EQ(Ticks::DueMs(t.a), std::nullopt);
        EXPECT_EQ(t.scheduler.NextDue(), std::nullopt);
        EXPECT_TRUE(t.clock.alarms.empty() || !t.clock.alarms.back()) << "nothing to wake for";
        t.b.SetInterval(30);
        t.b.SetEnabled(true);
        t.WakeAt(100);
        EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'b', 30}, {'b', 60}, {'b', 90}})) << Describe(t.ticks);
        t.a.SetInterval(5);
        EXPECT_EQ(Ticks::DueMs(t.a), 105) << "a real interval again: it runs from then";
    }
}

// The window's one alarm is set for the earliest due tick: at once for a change outside a wake,
// once at the end of a wake for what its handlers changed, again after every wake (the alarm
// rang), and off while nothing is due or the lock's wait sleeps.
TEST(TickScheduler, TheAlarmIsSetForTheNextDueTick) {
    using Alarms = std::vector<std::optional<double>>;
    Ticks t;
    t.a.SetInterval(10);
    t.a.SetEnabled(true);
    t.b.SetInterval(25);
    t.b.SetEnabled(true);
    EXPECT_EQ(t.clock.alarms, (Alarms{10})) << "b falls due later: the alarm stays";
    t.a.SetEnabled(true);
    EXPECT_EQ(t.clock.alarms, (Alarms{10})) << "nothing changed";

    t.onA = [&t] {
        t.a.SetEnabled(false);
        t.a.SetEnabled(t.ticks.size() < 100);  // a slip must not hang the test
        t.b.SetInterval(5);
    };
    t.WakeAt(10.1);
    EXPECT_EQ(t.clock.alarms, (Alarms{10, 15})) << "once, after the handler's changes";
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 10}}));

    t.onA = [] {};
    t.clock.nowMs = 10;
    t.a.SetInterval(5);  // due at 15 with b, scheduled after it
    EXPECT_EQ(t.clock.alarms, (Alarms{10, 15}));
    t.WakeAt(15.2, Fires::FirstDue);
    EXPECT_EQ(t.clock.alarms, (Alarms{10, 15, 15})) << "rung for b, the alarm is set again for a at the same time";
    t.WakeAt(15.2, Fires::FirstDue);
    EXPECT_EQ(t.ticks, (std::vector<Ticks::Tick>{{'a', 10}, {'b', 15}, {'a', 15}})) << Describe(t.ticks);

    const std::size_t before = t.clock.alarms.size();
    t.scheduler.Sleep(std::chrono::milliseconds(1));
    ASSERT_EQ(t.clock.alarms.size(), before + 2);
    EXPECT_EQ(t.clock.alarms[before], std::nullopt) << "off while the wait sleeps";
    EXPECT_EQ(t.clock.alarms[before + 1], t.clock.alarms[before - 1]) << "and back after it";

    t.a.SetEnabled(false);
    t.b.SetEnabled(false);
    EXPECT_EQ(t.clock.alarms.back(), std::nullopt) << "no timer runs";
}

TEST(TickScheduler, ATimerThatIsGoneWakesNothing) {
    VirtualClock clock;
    TickScheduler scheduler{clock, &clock};
    ScheduledTimer stays{scheduler, 50, [] {}};
    stays.SetEnabled(true);
    {
        ScheduledTimer gone{scheduler, 10, [] {}};
        gone.SetEnabled(true);
        EXPECT_EQ(scheduler.NextDue(), At(10));
    }
    EXPECT_EQ(scheduler.NextDue(), At(50));
    EXPECT_EQ(clock.alarms.back(), 50);
}

}  // namespace
}  // namespace kelmora
