#pragma once
// The random-play driver: long random games against the test window, with what must always hold
// checked after every event. Everything it expects it works out from the rules by itself.

#include <array>
#include <cstdint>
#include <string>

#include "game/game_keys.h"
#include "tests/random_play/skilled_player.h"
#include "tests/support/test_window.h"
#include "windows/shared/std_random.h"

namespace kelmora::random_play {

// A small generator of our own, so that a seed replays the same run on every standard library.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::int32_t Below(std::int32_t n) { return static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(n)); }
    bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }
    float Unit() { return static_cast<float>(Next() >> 40) * 0x1.0p-24f; }  // [0, 1), every value exact

private:
    std::uint64_t m_state;
};

// The kind that the rules make of a random number: the integer part of r x 7, plus one.
constexpr std::int32_t KindOfNumber(float r) { return static_cast<std::int32_t>(r * 7.0f) + 1; }

enum class EventKind : std::uint8_t { Start, KeyDown, KeyUp, Repeat, DropTick, WaitTick, Clock, Paint };

struct TraceEntry {
    std::int64_t index = 0;  // 1-based; an event of the lock's pass has the number of its lock
    std::int64_t timeMs = 0;
    EventKind kind = EventKind::Clock;
    std::int32_t code = 0;  // the key code, or the clock's step in ms
    bool nested = false;    // delivered by the lock's pass over pending events
};

// What the game's members must read, as the driver works it out from the events it sent.
struct Model {
    bool started = false;  // a game has been started: the idle state is over for good
    std::int64_t score = 0;
    std::int32_t lines = 0, level = 0, combo = 0, comboWeight = 0;
    bool softDrop = false, paused = false;
    std::int32_t passes = 0, waits = 0;
    // The settled cells (codes 1..7) as the locks left them: nothing else may change them.
    std::array<std::int32_t, kGridCells> settled{};
};

struct Stats {
    std::int64_t games = 0, pieces = 0, locks = 0, lines = 0, pauses = 0, lockEvents = 0, blockedSpawns = 0;
    std::int64_t topClears = 0;            // clearing locks with a settled cell in row 25 or 26
    std::int64_t yields = 0;               // locks' passes that yielded to the host (the node build)
    std::array<std::int64_t, 5> clears{};  // by rows in one lock
    std::int32_t highestLevel = 0;
    std::int64_t longestGame = 0;  // in pieces
};

// FNV-1a over 64 bits: a digest of the run's course that any difference in it changes.
class Digest {
public:
    void Mix(std::int64_t value) {
        for (std::int32_t byte = 0; byte < 8; ++byte) {
            m_hash ^= static_cast<std::uint64_t>(value >> (8 * byte)) & 0xFFu;
            m_hash *= 0x100000001B3ULL;
        }
    }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ULL;
};

class Driver {
public:
    // With `gameRandom`, the pieces come from the game's own random source, seeded at each Start
    // with the time of day as the game seeds it, as the windows deal them; otherwise from the seed.
    Driver(std::uint64_t seed, std::int64_t events, bool gameRandom = false);
    void Run();
    const Stats& Statistics() const { return m_stats; }
    // Every start, every kind that entered or found no room, the orientation after every turn
    // key, and every lock: its cells, the rows it cleared, and the score, lines and level after it.
    std::uint64_t CourseDigest() const { return m_digest.Value(); }
    const frmOnePlayer& Form() const { return m_form; }

private:
    // The mix of events.                                                 random_play.cpp
    void Step();
    void RandomEvent();
    void Steer();
    void Advance(std::int64_t spanMs);
    bool FireTimer();
    void DropTick();
    void WaitTick();
    void Start();
    void KeyDown(std::int32_t code, EventKind kind = EventKind::KeyDown);
    void KeyUp(std::int32_t code);
    void Paint();
    void NewSurface();
    void Hold(std::int32_t code);
    void Release(std::int32_t code);
    void QueueLockEvents();
    void NewPiece();
    std::int32_t RandomGameKey();
    std::int64_t RandomSpan();

    // The model and the checks.                                          invariants.cpp
    void Record(EventKind kind, std::int32_t code, bool nested = false);
    void RefillRandom();
    void ModelKeyDown(std::int32_t code);
    void ModelKeyUp(std::int32_t code);
    void ModelLock(std::int32_t rows);
    void CheckSpawned(std::int32_t kind, std::size_t numberIndex);
    bool SpawnBlocked(std::int32_t kind) const;
    void Check();
    // The report names the seed, the event and the last events, so that the run can be replayed.
    [[noreturn]] void Fail(const std::string& message, const std::array<std::int32_t, kGridCells>* expected = nullptr);

    std::uint64_t m_seed;
    std::int64_t m_budget;
    std::int64_t m_done = 0;
    SplitMix64 m_rng;
    bool m_gameRandom;
    StdRandom m_dealer;  // the game's random source, for gameRandom
    test::TestGame m_game;
    test::TestWindow& m_window;
    frmOnePlayer& m_form;
    Model m_model;
    Stats m_stats;
    Digest m_digest;

    static constexpr std::size_t kTraceLength = 32;
    std::array<TraceEntry, kTraceLength> m_trace{};
    std::size_t m_traceNext = 0;
    std::int64_t m_traced = 0;

    struct HeldKey {
        std::int32_t code;
        bool down = false;
        std::int64_t nextRepeatMs = 0;
        std::int32_t periodMs = 40;
    };
    std::array<HeldKey, 6> m_held{{{kKeySoftDrop}, {kKeyLeft}, {kKeyRight}, {kKeyRotateOther}, {kKeyRotate}, {65}}};
    HeldKey* HeldOf(std::int32_t code);

    // The skilled player's plan for the falling piece.
    double m_skill = 0;
    std::int64_t m_pieceBudget = 0, m_gamePieces = 0;
    bool m_steering = false, m_arrived = false;
    std::int32_t m_steerSteps = 0;
    Target m_target;
};

}  // namespace kelmora::random_play
