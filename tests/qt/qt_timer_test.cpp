// The window's timer: its contract without the game. Each contract test runs on a virtual clock
// whose wakes the test delivers in deadline order (no real time passes), and on the system clock
// with the real event loop and each timer source (the portable one in the `.portable` build of
// this file), where real timers expire for a few milliseconds, bounded by a limit. A quarter
// second's stall and the lock's second run on the virtual clock only.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "display/qt/qt_timer.h"
#include "display/qt/window_time.h"

namespace kelmora {
namespace {

using std::chrono::milliseconds;

// Where the timers of a test run, and how the test lets time pass there.
class Rig {
public:
    virtual ~Rig() = default;
    virtual WindowTime& Time() = 0;
    virtual QtTimer::SourceMaker Sources() = 0;
    // Handles events until `done` says so, or until `limit` has passed.
    virtual void RunUntil(const std::function<bool()>& done, milliseconds limit) = 0;
    // The thread is busy for `span`: no event is handled.
    virtual void Block(milliseconds span) = 0;
    // Handles the events waiting at this moment, once, as the lock does.
    virtual void ProcessPending() = 0;

    void RunFor(milliseconds span) {
        RunUntil([] { return false; }, span);
    }
    Instant Now() { return Time().Clock().Now(); }
};

// A virtual clock, and sources that wake when the rig moves the clock to their deadline. Every
// wake comes a little after its deadline, as a real one does, so a due time is never the time
// of the wake.
class VirtualRig final : public Rig, public MonotonicClock {
public:
    static constexpr std::chrono::microseconds kWakeLatency{100};

    WindowTime& Time() override { return m_time; }
    QtTimer::SourceMaker Sources() override {
        return [this](std::function<void()> onExpiry) { return std::make_unique<Source>(*this, std::move(onExpiry)); };
    }
    void RunUntil(const std::function<bool()>& done, milliseconds limit) override {
        const Instant end = m_now + limit;
        while (!done()) {
            Source* next = Earliest();
            if (next == nullptr || std::max(*next->deadline, m_now) + kWakeLatency > end) {
                m_now = end;
                return;
            }
            Wake(*next);
        }
    }
    void Block(milliseconds span) override { m_now += span; }
    void ProcessPending() override {
        std::vector<Source*> due;
        for (Source* s : m_sources)
            if (s->deadline && *s->deadline <= m_now) due.push_back(s);
        std::sort(due.begin(), due.end(), [](Source* a, Source* b) { return a->order < b->order; });
        for (Source* s : due)
            if (s->deadline && *s->deadline <= m_now) Wake(*s);
    }

    Instant Now() const override { return m_now; }
    void SleepUntil(Instant until) override {
        sleptUntil.push_back(until);
        m_now = std::max(m_now, until);
    }

    std::vector<Instant> sleptUntil;

private:
    struct Source final : TimerSource {
        Source(VirtualRig& r, std::function<void()> e) : rig(r), onExpiry(std::move(e)) {
            rig.m_sources.push_back(this);
        }
        ~Source() override { std::erase(rig.m_sources, this); }
        void StartAt(Instant d) override {
            deadline = d;
            order = rig.m_armings++;
        }
        void Stop() override { deadline.reset(); }

        VirtualRig& rig;
        std::function<void()> onExpiry;
        std::optional<Instant> deadline;
        std::int64_t order = 0;
    };

    // Of two deadlines at the same moment, the one armed first.
    Source* Earliest() const {
        Source* next = nullptr;
        for (Source* s : m_sources)
            if (s->deadline && (next == nullptr || *s->deadline < *next->deadline ||
                                (*s->deadline == *next->deadline && s->order < next->order)))
                next = s;
        return next;
    }
    void Wake(Source& s) {
        m_now = std::max(*s.deadline, m_now) + kWakeLatency;
        s.deadline.reset();
        s.onExpiry();
    }

    Instant m_now = Instant{} + std::chrono::hours(1);
    WindowTime m_time{*this};
    std::vector<Source*> m_sources;
    std::int64_t m_armings = 0;
};

// The system clock, this build's timer source and Qt's event loop.
class RealRig final : public Rig {
public:
    WindowTime& Time() override { return m_time; }
    QtTimer::SourceMaker Sources() override { return MakeTimerSource; }
    void RunUntil(const std::function<bool()>& done, milliseconds limit) override {
        QTimer limitTimer;
        limitTimer.setTimerType(Qt::PreciseTimer);
        limitTimer.setSingleShot(true);
        limitTimer.start(limit);
        while (!done() && limitTimer.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void Block(milliseconds span) override { std::this_thread::sleep_for(span); }
    void ProcessPending() override { QCoreApplication::processEvents(); }

private:
    WindowTime m_time{SystemClock::Instance()};
};

struct RigKind {
    const char* name;
    std::unique_ptr<Rig> (*make)();
};

// Each tick's "now" (its due time), and the clock's time when it was handled.
struct TickLog {
    std::vector<Instant> due;
    std::vector<Instant> handled;
    void Record(Rig& rig) {
        due.push_back(rig.Time().Now());
        handled.push_back(rig.Now());
    }
};

class QtTimerContract : public ::testing::TestWithParam<RigKind> {
protected:
    std::unique_ptr<Rig> rigOwner = GetParam().make();
    Rig& rig = *rigOwner;

    QtTimer MakeTimer(std::int32_t intervalMs, std::function<void()> onTick) {
        return QtTimer(rig.Time(), intervalMs, std::move(onTick), rig.Sources());
    }
    // Runs until the log holds `count` ticks, with a limit far beyond what they take.
    void RunUntilTicks(const TickLog& log, std::size_t count, std::int32_t intervalMs) {
        rig.RunUntil([&] { return log.due.size() >= count; },
                     milliseconds(static_cast<int>(count) * intervalMs * 4 + 2000));
    }
};

// The game's timDrop: gravity left running, or stopped and enabled again in every tick as the
// drop handler does (the soft drop's 1 ms among them). Either way tick k falls due k intervals
// after the enabling, exactly: a late wake moves no later tick.
TEST_P(QtTimerContract, TicksFallDueOnWholeIntervalsFromTheStart) {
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
        std::optional<QtTimer> timer;
        timer.emplace(
            rig.Time(), c.intervalMs,
            [&] {
                log.Record(rig);
                if (c.rearmedInItsTick) {
                    timer->SetEnabled(false);
                    timer->SetEnabled(true);
                }
            },
            rig.Sources());
        const milliseconds interval(c.intervalMs);
        const Instant before = rig.Now();
        timer->SetEnabled(true);
        const Instant after = rig.Now();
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

TEST_P(QtTimerContract, EnablingARunningTimerKeepsItsPhase) {
    TickLog log;
    QtTimer timer = MakeTimer(10, [&] { log.Record(rig); });
    const Instant before = rig.Now();
    timer.SetEnabled(true);
    const Instant after = rig.Now();
    rig.RunFor(milliseconds(4));
    timer.SetEnabled(true);
    RunUntilTicks(log, 2, 10);
    timer.SetEnabled(false);
    ASSERT_EQ(log.due.size(), 2u);
    EXPECT_GE(log.due[0], before + milliseconds(10));
    EXPECT_LE(log.due[0], after + milliseconds(10));
    EXPECT_EQ(log.due[1] - log.due[0], milliseconds(10));
}

TEST_P(QtTimerContract, ANewIntervalRestartsARunningTimerAndLeavesAStoppedOneStopped) {
    TickLog log;
    QtTimer running = MakeTimer(10, [&] { log.Record(rig); });
    running.SetEnabled(true);
    rig.RunFor(milliseconds(4));
    const Instant before = rig.Now();
    running.SetInterval(20);
    const Instant after = rig.Now();
    RunUntilTicks(log, 1, 20);
    running.SetEnabled(false);
    ASSERT_EQ(log.due.size(), 1u);
    EXPECT_GE(log.due[0], before + milliseconds(20));
    EXPECT_LE(log.due[0], after + milliseconds(20));

    int ticks = 0;
    QtTimer stopped = MakeTimer(2000, [&] { ++ticks; });
    stopped.SetInterval(1);
    EXPECT_FALSE(stopped.Enabled());
    EXPECT_EQ(stopped.Interval(), 1);
    rig.RunFor(milliseconds(5));
    EXPECT_EQ(ticks, 0);
}

// What a stopped timer leaves: no tick, not even one whose expiry was waiting to be delivered.
TEST_P(QtTimerContract, AStoppedTimerWakesNothing) {
    struct Case {
        const char* name;
        std::function<void(QtTimer&, Rig&)> stop;
        int ticksAfterwards;
    };
    const Case kCases[] = {
        {"stopped with an expiry waiting",
         [](QtTimer& t, Rig& r) {
             t.SetEnabled(true);
             r.Block(milliseconds(3));
             t.SetEnabled(false);
         },
         0},
        {"stopped in its own tick", [](QtTimer& t, Rig&) { t.SetEnabled(true); }, 1},
        {"given an interval of 0 while it runs",
         [](QtTimer& t, Rig&) {
             t.SetEnabled(true);
             t.SetInterval(0);
         },
         0},
        {"enabled with an interval of 0",
         [](QtTimer& t, Rig&) {
             t.SetInterval(0);
             t.SetEnabled(true);
         },
         0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        std::optional<QtTimer> timer;
        timer.emplace(
            rig.Time(), 1,
            [&] {
                ++ticks;
                timer->SetEnabled(false);
            },
            rig.Sources());
        c.stop(*timer, rig);
        rig.RunFor(milliseconds(10));
        EXPECT_EQ(ticks, c.ticksAfterwards);
    }

    // A new interval drops a waiting expiry too: the restarted timer counts a full interval.
    int ticks = 0;
    QtTimer timer = MakeTimer(1, [&] { ++ticks; });
    timer.SetEnabled(true);
    rig.Block(milliseconds(3));
    timer.SetInterval(1000);
    rig.RunFor(milliseconds(10));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(timer.Enabled());
}

// A wake that comes late, short of a stall, is handled at its due time, and the ticks that fell
// due meanwhile follow one by one, each at its own due time.
TEST_P(QtTimerContract, LateTicksCatchUpOneByOne) {
    TickLog log;
    QtTimer timer = MakeTimer(1, [&] { log.Record(rig); });
    const Instant before = rig.Now();
    timer.SetEnabled(true);
    const Instant after = rig.Now();
    rig.Block(milliseconds(20));
    RunUntilTicks(log, 30, 1);
    timer.SetEnabled(false);
    ASSERT_GE(log.due.size(), 30u);
    EXPECT_GE(log.due[0], before + milliseconds(1));
    EXPECT_LE(log.due[0], after + milliseconds(1));
    for (std::size_t k = 0; k < 30; ++k)
        EXPECT_EQ(log.due[k] - log.due[0], milliseconds(static_cast<int>(k))) << "tick " << k + 1;
}

// A tick handled inside another's handler, as in the lock's pass over pending events, has its own
// "now", and the outer handler's comes back after it.
TEST_P(QtTimerContract, ATickInsideAnotherHasItsOwnNow) {
    TickLog inner;
    std::vector<Instant> outerNow;
    QtTimer innerTimer = MakeTimer(1, [&] {
        inner.Record(rig);
        innerTimer.SetEnabled(false);
    });
    // Stopped first, as the drop handler stops timDrop, so that it cannot tick inside itself.
    QtTimer outer = MakeTimer(5, [&] {
        outer.SetEnabled(false);
        outerNow.push_back(rig.Time().Now());
        innerTimer.SetEnabled(true);
        rig.Block(milliseconds(3));
        rig.ProcessPending();
        outerNow.push_back(rig.Time().Now());
    });
    outer.SetEnabled(true);
    rig.RunUntil([&] { return outerNow.size() >= 2; }, milliseconds(2000));
    ASSERT_EQ(outerNow.size(), 2u);
    ASSERT_EQ(inner.due.size(), 1u);
    EXPECT_EQ(inner.due[0], outerNow[0] + milliseconds(1));
    EXPECT_EQ(outerNow[1], outerNow[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, QtTimerContract,
    ::testing::Values(
#ifdef KELMORA_TIMER_TESTS_ON_THE_VIRTUAL_CLOCK
        RigKind{"VirtualClock", []() -> std::unique_ptr<Rig> { return std::make_unique<VirtualRig>(); }},
#endif
        RigKind{"SystemClock", []() -> std::unique_ptr<Rig> { return std::make_unique<RealRig>(); }}),
    [](const ::testing::TestParamInfo<RigKind>& info) { return std::string(info.param.name); });

#ifdef KELMORA_TIMER_TESTS_ON_THE_VIRTUAL_CLOCK

class QtTimerOnAVirtualClock : public ::testing::Test {
protected:
    VirtualRig rig;
    QtTimer MakeTimer(std::int32_t intervalMs, std::function<void()> onTick) {
        return QtTimer(rig.Time(), intervalMs, std::move(onTick), rig.Sources());
    }
};

// A wake more than a quarter second late (a suspended machine, a stalled thread) replays none of
// the ticks it missed: one tick, at the real time, and a fresh interval from there.
TEST_F(QtTimerOnAVirtualClock, AfterAStallOneTickCountsFromTheRealTime) {
    struct Case {
        const char* name;
        milliseconds busy;
        bool stalled;
    };
    // The tick falls due 1 ms after the start and is handled 0.1 ms after the thread is free.
    constexpr Case kCases[] = {
        {"249.1 ms late: caught up", milliseconds(250), false},
        {"251.1 ms late: a stall", milliseconds(252), true},
        {"a second late: a stall", milliseconds(1000), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TickLog log;
        QtTimer timer = MakeTimer(1, [&] { log.Record(rig); });
        const Instant start = rig.Now();
        timer.SetEnabled(true);
        rig.Block(c.busy);
        const Instant free = rig.Now();
        rig.RunUntil([&] { return log.due.size() == 2; }, milliseconds(2000));
        timer.SetEnabled(false);
        ASSERT_EQ(log.due.size(), 2u);
        if (c.stalled) {
            EXPECT_EQ(log.due[0], free + VirtualRig::kWakeLatency);
        } else {
            EXPECT_EQ(log.due[0], start + milliseconds(1));
        }
        EXPECT_EQ(log.due[1], log.due[0] + milliseconds(1));
    }
}

// The lock's one-second wait inside a drop tick: it sleeps until a second after the tick's due
// time, "now" moves on by that second, and the spawn delay enabled after it lasts its 330 ms from
// there. Outside a tick the wait counts from the clock.
TEST_F(QtTimerOnAVirtualClock, TheLocksSecondMovesNowOnAndTheSpawnDelayCountsFromItsEnd) {
    TickLog spawn;
    QtTimer timWait = MakeTimer(330, [&] {
        spawn.Record(rig);
        timWait.SetEnabled(false);
    });
    std::optional<Instant> dropDue, afterWait;
    QtTimer timDrop = MakeTimer(40, [&] {
        dropDue = rig.Time().Now();
        timDrop.SetEnabled(false);
        rig.Time().Sleep(std::chrono::seconds(1));
        afterWait = rig.Time().Now();
        timWait.SetEnabled(true);
    });
    timDrop.SetEnabled(true);
    rig.RunUntil([&] { return !spawn.due.empty(); }, milliseconds(3000));
    ASSERT_TRUE(dropDue.has_value());
    ASSERT_EQ(rig.sleptUntil.size(), 1u);
    EXPECT_EQ(rig.sleptUntil[0], *dropDue + std::chrono::seconds(1));
    EXPECT_EQ(*afterWait, *dropDue + std::chrono::seconds(1));
    ASSERT_EQ(spawn.due.size(), 1u);
    EXPECT_EQ(spawn.due[0], *dropDue + milliseconds(1330));
    EXPECT_GE(spawn.handled[0], spawn.due[0]);

    const Instant outside = rig.Now();
    rig.Time().Sleep(std::chrono::seconds(1));
    EXPECT_EQ(rig.sleptUntil.back(), outside + std::chrono::seconds(1));
    EXPECT_EQ(rig.Time().Now(), outside + std::chrono::seconds(1));
}

#endif

}  // namespace
}  // namespace kelmora
