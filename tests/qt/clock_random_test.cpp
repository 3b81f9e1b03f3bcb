// The real clock and random source the game runs on. Each takes milliseconds; the one-second
// wait is checked on a clock that records its sleep.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "windows/qt/qt_controls.h"
#include "windows/qt/system_clock.h"
#include "windows/shared/std_random.h"
#include "windows/shared/tick_scheduler.h"

namespace kelmora {
namespace {

// CPU time of the whole process, user and system, in seconds.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The lock's wait is a second on the window's timers' clock: one sleep, until a second after "now".
TEST(RealClock, TheWaitSleepsUntilASecondAfterNow) {
    struct RecordingClock final : MonotonicClock {
        Instant Now() const override { return now; }
        void SleepUntil(Instant until) override { sleeps.push_back(until); }
        Instant now = Instant{} + std::chrono::hours(5);
        std::vector<Instant> sleeps;
    } recording;
    TickScheduler scheduler(recording);
    QtClock clock(scheduler);
    clock.WaitOneSecond();
    ASSERT_EQ(recording.sleeps.size(), 1u);
    EXPECT_EQ(recording.sleeps[0], recording.now + std::chrono::seconds(1));
}

// The system clock's sleep, which the wait uses: it returns at the moment asked for, not before,
// and sleeps meanwhile. A tenth of a second is enough to tell a sleep from a busy loop.
TEST(RealClock, TheSystemClockSleepsUntilTheMomentAskedFor) {
    SystemClock& system = SystemClock::Instance();
    const double cpuBefore = ProcessCpuSeconds();
    const Instant until = system.Now() + std::chrono::milliseconds(100);
    system.SleepUntil(until);
    const Instant woke = system.Now();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    EXPECT_GE(woke, until);
    EXPECT_LT(woke, until + std::chrono::milliseconds(400));  // generous: the machine may be loaded
    EXPECT_LT(cpu, 0.02);                                     // a busy loop would take the whole tenth
}

// Sets the time zone for one scope: a zone five and a half hours east of UTC tells local time
// from UTC on a machine that keeps UTC. A POSIX rule, so no zone database is needed.
struct ScopedTimeZone {
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        hadZone = old != nullptr;
        if (hadZone) saved = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadZone)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved;
    bool hadZone = false;
};

TEST(RealClock, TellsTheLocalTimeOfDayWithItsFraction) {
    const ScopedTimeZone zone("XST-5:30");
    TickScheduler scheduler(SystemClock::Instance());
    QtClock clock(scheduler);
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    const double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
    const float timeOfDay = clock.TimeOfDay();
    EXPECT_GE(timeOfDay, 0.0f);
    EXPECT_LT(timeOfDay, 86400.0f);
    // Within half a second, also when midnight falls between the two readings.
    const double apart = std::fabs(timeOfDay - expected);
    EXPECT_LT(std::fmin(apart, 86400.0 - apart), 0.5);

    // The fraction counts: two readings 50 ms apart differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(clock.TimeOfDay(), timeOfDay);
}

std::int32_t KindOf(float r) { return static_cast<std::int32_t>(r * 7.0f) + 1; }

std::vector<std::int32_t> Deal(float seed, int pieces) {
    StdRandom random;
    random.Seed(seed);
    std::vector<std::int32_t> kinds;
    for (int i = 0; i < pieces; ++i) kinds.push_back(KindOf(random.Next()));
    return kinds;
}

TEST(RealRandom, StaysBelowOneAndDealsEveryKindAboutEquallyOften) {
    // 700,000 draws from seven seeds across the day: 100,000 of each kind expected, with a
    // standard deviation near 300, so 5 % is a bound that never trips by chance.
    const float seeds[] = {0.0f, 0.001f, 9999.5f, 43200.0f, 45296.321f, 80000.75f, 86399.99f};
    std::array<int, 8> counts{};
    int outOfRange = 0;
    for (float seed : seeds) {
        StdRandom random;
        random.Seed(seed);
        for (int i = 0; i < 100'000; ++i) {
            const float r = random.Next();
            if (!(r >= 0.0f && r < 1.0f)) {
                ++outOfRange;
                continue;
            }
            ++counts[static_cast<std::size_t>(KindOf(r))];
        }
    }
    EXPECT_EQ(outOfRange, 0);
    for (std::size_t kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_GT(counts[kind], 95'000);
        EXPECT_LT(counts[kind], 105'000);
    }
}

TEST(RealRandom, StartsAtDifferentTimesDealDifferentGames) {
    struct SeedPair {
        const char* name;
        float first, second;
    };
    const SeedPair cases[] = {
        {"a second apart", 43200.0f, 43201.0f},
        {"half a second apart", 43200.0f, 43200.5f},
        {"a hundredth apart, just after midnight", 0.0f, 0.01f},
        {"a few milliseconds apart, late in the day", 86000.0f, 86000.0078125f},
        {"hours apart", 3600.25f, 72000.25f},
    };
    for (const SeedPair& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(Deal(c.first, 32), Deal(c.second, 32));
    }
    // And as Start seeds it: from the real clock, twice, 50 ms apart.
    TickScheduler scheduler(SystemClock::Instance());
    QtClock clock(scheduler);
    const float first = clock.TimeOfDay();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(Deal(first, 32), Deal(clock.TimeOfDay(), 32));
}

}  // namespace
}  // namespace kelmora
