// random_play <events> [seed [--game-random]]: plays long random games against the test window
// and checks the well's invariants after every event. Prints the seed first; a failure prints the
// seed, the event's number and the last events, and a run of that many events with that seed
// replays it.

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/random_play/driver.h"
#include "tests/random_play/placements.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace kelmora::random_play {

namespace {
// Keys no rule matches, among them letters next to the game's, lower-case codes and odd values.
constexpr std::array<std::int32_t, 12> kOtherKeys{0, 13, 27, 32, 65, 72, 77, 81, 106, 112, -1, 65535};

// Blocked by the rules' test: a code of 1..9.
bool Settled(const frmOnePlayer& form, std::int32_t x, std::int32_t y) {
    // Falling codes, 11 to 17, do not count, so a piece is not blocked by its own cells. Callers
    // test the walls and the floor first and ask only about cells inside the well.
    const std::int32_t code = form.BoardAt(x, y);
    return code >= 1 && code <= 9;
}
}  // namespace

Driver::Driver(std::uint64_t seed, std::int64_t events, bool gameRandom)
    : m_seed(seed),
      m_budget(events),
      m_rng(seed),
      m_gameRandom(gameRandom),
      m_window(m_game.window),
      m_form(m_game.form) {}

// The budget counts events, not steps, since one Step can advance through several ticks and
// repeats. With a budget of 0 only the idle state is checked.
void Driver::Run() {
    Check();
    while (m_done < m_budget) Step();
}

// Picks the next action from the state of the game. Idle and paused states are left with a modest
// chance per step, so that other events also arrive in them. With a piece falling, m_skill is the
// chance that the step follows the plan rather than chance.
void Driver::Step() {
    if (m_window.cmdStart.visible) {
        if (m_rng.Chance(0.3))
            Start();
        else
            RandomEvent();
    } else if (m_form.Paused) {
        if (m_rng.Chance(0.25))
            KeyDown(kKeyPause);
        else
            RandomEvent();
    } else if (m_steering && !m_form.SpawnPending && m_rng.Chance(m_skill)) {
        Steer();
    } else {
        RandomEvent();
    }
}

// The limits are cumulative percentages: 50 of 100 let time pass, 12 fire a timer early, 16 press
// and 6 release a game key, 2 press pause, 3 use a key without a rule, 5 start holding a key, 4
// release a held one and 2 repaint.
void Driver::RandomEvent() {
    const std::int32_t pick = m_rng.Below(100);
    if (pick < 50) {
        Advance(RandomSpan());
    } else if (pick < 62) {
        // FireTimer returns false when no timer is waiting. Time then passes instead, so that the
        // step still produces an event.
        if (!FireTimer()) Advance(RandomSpan());
    } else if (pick < 78) {
        KeyDown(RandomGameKey());
    } else if (pick < 84) {
        KeyUp(RandomGameKey());
    } else if (pick < 86) {
        KeyDown(kKeyPause);
    } else if (pick < 89) {
        const std::int32_t code = kOtherKeys[static_cast<std::size_t>(m_rng.Below(kOtherKeys.size()))];
        if (m_rng.Chance(0.6))
            KeyDown(code);
        else
            KeyUp(code);
    } else if (pick < 94) {
        // Soft drop gets 60 percent, and the rest is spread over slots 1 to 5 of m_held, about 8
        // percent each.
        Hold(m_rng.Chance(0.6) ? kKeySoftDrop : m_held[static_cast<std::size_t>(1 + m_rng.Below(5))].code);
    } else if (pick < 98) {
        // Gathers the keys that are down at the front of the array, so one draw picks evenly among
        // them. With none held, time passes instead.
        std::array<std::int32_t, 6> down{};
        std::size_t count = 0;
        for (const HeldKey& key : m_held)
            if (key.down) down[count++] = key.code;
        if (count > 0)
            Release(down[static_cast<std::size_t>(m_rng.Below(static_cast<std::int32_t>(count)))]);
        else
            Advance(RandomSpan());
    } else {
        Paint();
    }
}

// The pause key is not among these; RandomEvent and QueueLockEvents press it at odds of their own.
std::int32_t Driver::RandomGameKey() {
    static constexpr std::array<std::int32_t, 5> kKeys{kKeyLeft, kKeyRight, kKeySoftDrop, kKeyRotateOther, kKeyRotate};
    return kKeys[static_cast<std::size_t>(m_rng.Below(kKeys.size()))];
}

std::int64_t Driver::RandomSpan() {
    // Spans scale with the fall, so that a fast level still leaves room for keys between rows.
    const std::int32_t interval = std::max(m_form.DropInterval, 1);
    const std::int32_t pick = m_rng.Below(100);
    // With an interval of 1000 ms, 55 percent of the spans are 1 to 250 ms, 35 percent 1 to 1000
    // and the rest 1 to 1500. At 30 ms the short spans are 1 to 7. The lower bound of 1 keeps the
    // range from becoming empty when the interval is below 4.
    if (pick < 55) return 1 + m_rng.Below(std::max(interval / 4, 1));
    if (pick < 90) return 1 + m_rng.Below(interval);
    return 1 + m_rng.Below(1500);
}

// Takes one step of the plan per call, so each key is a separate event with its own check. The
// order is to let go of keys, turn, shift and then drop. Calls after arrival count towards the
// limit too, and the 17th abandons the plan.
void Driver::Steer() {
    // Give up on a plan that the well does not let through.
    if (++m_steerSteps > 16) {
        m_steering = false;
        RandomEvent();
        return;
    }
    // A careful player lets go of everything but the soft drop, whose repeats would undo the plan.
    for (HeldKey& key : m_held) {
        if (key.down && key.code != kKeySoftDrop) {
            Release(key.code);
            return;
        }
    }
    HeldKey* softDrop = HeldOf(kKeySoftDrop);
    std::int32_t left = m_form.PieceX[0];
    for (std::int32_t x : m_form.PieceX) left = std::min(left, x);
    // A held soft drop would bring the piece down before it is lined up, so it goes first. Turning
    // comes before shifting because a turn can change the leftmost column, which is what the
    // target is given in.
    if (!m_arrived && softDrop->down) {
        Release(kKeySoftDrop);
    } else if (!m_arrived && m_form.Orientation != m_target.orientation) {
        KeyDown(kKeyRotateOther);
    } else if (!m_arrived && left != m_target.left) {
        KeyDown(left > m_target.left ? kKeyLeft : kKeyRight);
    } else {
        // Once set, this stays set for the piece: the plan does not correct its position again and
        // just holds the soft drop while time passes.
        m_arrived = true;
        if (!softDrop->down)
            Hold(kKeySoftDrop);
        else
            Advance(RandomSpan());
    }
}

// Called once a piece has entered, from Start and WaitTick, after the skill and the budget are
// known. Advance notices the new piece by the change in m_stats.pieces. At skill 0 no target is
// chosen, so all further steps of that game are random.
void Driver::NewPiece() {
    ++m_stats.pieces;
    if (++m_gamePieces > m_pieceBudget) m_skill = 0;  // the player tires, and the game ends
    m_steering = m_skill > 0 && ChooseTarget(m_form, m_target);
    m_arrived = false;
    m_steerSteps = 0;
}

// Returns a pointer into m_held, or null for a key that is not kept there. Hold and Release use
// the result without a test, so they take only codes from m_held.
Driver::HeldKey* Driver::HeldOf(std::int32_t code) {
    for (HeldKey& key : m_held)
        if (key.code == code) return &key;
    return nullptr;
}

// The first repeat comes 150 to 649 ms after the press and the others every 20 to 49 ms. They are
// only scheduled here; Advance delivers them. Holding a key that is already down just lets time
// pass, leaving its schedule alone.
void Driver::Hold(std::int32_t code) {
    HeldKey* key = HeldOf(code);
    if (key->down) {
        Advance(RandomSpan());
        return;
    }
    // As the X server repeats a held key: a first delay, then a steady rate.
    key->down = true;
    key->nextRepeatMs = m_window.nowMs + 150 + m_rng.Below(500);
    key->periodMs = 20 + m_rng.Below(30);
    KeyDown(code);
}

// The flag is cleared along with the key-up, or Advance would go on sending repeats of a released
// key.
void Driver::Release(std::int32_t code) {
    HeldOf(code)->down = false;
    KeyUp(code);
}

// Plays everything that falls due within the span in order of time. From 1000 with a span of 100,
// a repeat due at 1030 with a period of 30 and a timer due at 1050 give a repeat, the tick, then
// repeats at 1060 and 1090, provided the timer is not due again before 1100.
void Driver::Advance(std::int64_t spanMs) {
    const std::int64_t end = m_window.nowMs + spanMs;
    bool any = false;
    while (m_done < m_budget) {
        HeldKey* repeat = nullptr;
        for (HeldKey& key : m_held)
            if (key.down && (repeat == nullptr || key.nextRepeatMs < repeat->nextRepeatMs)) repeat = &key;
        const std::int64_t timerDue = m_window.NextDueMs();
        // The strict comparison with timerDue lets the timer go first when both are due at the
        // same moment. A fixed rule for ties is needed for a seed to replay the same course.
        if (repeat != nullptr && repeat->nextRepeatMs <= end && repeat->nextRepeatMs < timerDue) {
            // Repeats that fell due during the lock's second arrive late, in a burst, as queued ones do.
            m_window.nowMs = std::max(m_window.nowMs, repeat->nextRepeatMs);
            repeat->nextRepeatMs += repeat->periodMs;
            KeyDown(repeat->code, EventKind::Repeat);
        } else if (timerDue <= end) {
            const std::int64_t pieces = m_stats.pieces;
            FireTimer();
            // The player sees a new piece at once: the rest of the span would let it fall unsteered.
            if (m_stats.pieces != pieces) return;
        } else {
            break;
        }
        any = true;
    }
    // Out of budget in the middle of the span: the time left is not added, so nothing happens
    // after the last counted event.
    if (m_done >= m_budget) return;
    // A span in which nothing fell due still counts as one event, so that each step brings Run
    // closer to its budget. When something did fall due, its handler has already recorded and
    // checked it.
    if (!any) Record(EventKind::Clock, static_cast<std::int32_t>(spanMs));
    m_window.AdvanceBy(end - m_window.nowMs);
    if (!any) Check();
}

void Driver::Start() {
    Record(EventKind::Start, 0);
    const float timeOfDay = m_window.TimeOfDay();
    if (m_gameRandom) {
        // The game seeds its source now: the numbers it draws from here on are the source's.
        m_dealer.Seed(timeOfDay);
        m_window.ScriptRandom({});
        RefillRandom();
    }
    const std::size_t first = m_window.randomNext;
    m_model.started = true;
    m_model.score = 0;
    m_model.lines = 0;
    m_model.level = 0;
    m_model.paused = false;
    m_model.settled = {};
    m_form.cmdStart_Click();
    if (m_gameRandom && m_window.lastSeed != timeOfDay)
        Fail("the game was not seeded with the time of day of its Start");
    m_digest.Mix('G');

    ++m_stats.games;
    // Games of every length: a few players are poor, most keep a game going for a while, and
    // every one tires after a budget of pieces, so that games also end.
    const double skills[] = {0.0, 0.6, 0.6, 0.85, 0.85, 0.85, 0.97, 0.97, 0.97, 0.97};
    m_skill = skills[m_rng.Below(10)];
    const std::int32_t length = m_rng.Below(10);
    m_pieceBudget = length < 3 ? 10 + m_rng.Below(90) : length < 8 ? 100 + m_rng.Below(500) : 600 + m_rng.Below(2000);
    m_gamePieces = 0;
    CheckSpawned(KindOfNumber(m_window.randomScript[first]), first + 1);
    m_digest.Mix(m_form.PieceKind);
    NewPiece();
    Check();
}

// Predicts what the key should do from the state before it, lets the model and then the form
// handle it, and compares. The old cells and the flag must be taken first, since the handler
// overwrites them.
void Driver::KeyDown(std::int32_t code, EventKind kind) {
    Record(kind, code);
    const bool moves = m_form.GameRunning && !m_form.SpawnPending && !m_form.Paused;
    const std::array<std::int32_t, 4> oldX = m_form.PieceX, oldY = m_form.PieceY;
    std::int32_t dx = 0;
    if (moves && (code == kKeyLeft || code == kKeyRight)) {
        dx = code == kKeyLeft ? -1 : 1;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::int32_t x = oldX[i] + dx;
            // One blocked cell refuses the whole move. After dx becomes 0 the remaining cells are
            // tested where they already stand, which is neither a wall nor settled, so it stays 0.
            // A cell in column 1 moving left gives x = 0 and is refused before the board is read.
            if (x < 1 || x > 9 || Settled(m_form, x, oldY[i])) dx = 0;  // a wall, or a settled cell
        }
    }
    // Only a press that turns the pause on is counted, so this has to look at Paused before the
    // handler flips it.
    if (code == kKeyPause && m_form.GameRunning && !m_form.Paused) ++m_stats.pauses;
    ModelKeyDown(code);
    m_form.Form_KeyDown(code);
    if (moves && (code == kKeyLeft || code == kKeyRight)) {
        for (std::size_t i = 0; i < 4; ++i)
            if (m_form.PieceX[i] != oldX[i] + dx || m_form.PieceY[i] != oldY[i])
                Fail(dx == 0 ? "a refused move moved the piece" : "a move did not shift every cell by one column");
    }
    // The result of a turn is not predicted; Check only requires a valid placement. The
    // orientation goes into the digest, so two runs whose turns end differently show different
    // digests.
    if (moves && (code == kKeyRotateOther || code == kKeyRotate)) {
        m_digest.Mix('T');
        m_digest.Mix(m_form.Orientation);
    }
    Check();
}

void Driver::KeyUp(std::int32_t code) {
    Record(EventKind::KeyUp, code);
    ModelKeyUp(code);
    m_form.Form_KeyUp(code);
    Check();
}

void Driver::Paint() {
    Record(EventKind::Paint, 0);
    NewSurface();
    Check();
}

// As a window makes one for another pixel ratio: it shows what the old surface showed, the
// cells, the cover, a lock's grey bands and the preview.
void Driver::NewSurface() {
    const auto well = m_window.wellPicture;
    const auto preview = m_window.previewPicture;
    m_window.NewSurface();
    if (m_window.wellPicture != well || m_window.previewPicture != preview)
        Fail("a new surface shows other than the old one did");
}

// The window's own choice of the next timer; the tick handlers let the window fire it.
bool Driver::FireTimer() {
    const ScheduledTimer* next = m_window.NextTimer();
    if (next == nullptr) return false;
    if (next == &m_window.timDrop)
        DropTick();
    else
        WaitTick();
    return true;
}

void Driver::DropTick() {
    Record(EventKind::DropTick, 0);
    const bool acts = !m_window.timWait.Enabled() && m_form.GameRunning && !m_form.SpawnPending && !m_form.Paused;
    bool landed = false;
    const std::array<std::int32_t, 4> oldX = m_form.PieceX, oldY = m_form.PieceY;
    for (std::size_t i = 0; acts && i < 4; ++i)
        landed = landed || oldY[i] == 1 || Settled(m_form, oldX[i], oldY[i] - 1);

    if (!acts || !landed) {
        const std::int64_t points = m_model.softDrop ? 5 : 1;
        const std::int32_t level = m_model.level;
        m_window.FireNextTimer();
        if (acts) {
            m_model.score += (level + 2) * points;
            for (std::size_t i = 0; i < 4; ++i)
                if (m_form.PieceX[i] != oldX[i] || m_form.PieceY[i] != oldY[i] - 1)
                    Fail("a drop tick did not move the piece one row down");
        }
        Check();
        return;
    }

    // The lock, worked out on a copy: settle, then remove the full rows, highest first.
    std::array<std::int32_t, kGridCells> expected = m_form.Board;
    for (std::size_t i = 0; i < 4; ++i) expected[CellIndex(oldX[i], oldY[i])] -= 10;
    bool topRowsHeld = false;  // a settled cell in row 25 or 26, which a clear moves down
    for (std::int32_t y = 25; y <= 26; ++y)
        for (std::int32_t x = 1; x <= 9; ++x) topRowsHeld = topRowsHeld || expected[CellIndex(x, y)] != 0;
    std::int32_t rows = 0;
    for (std::int32_t y = 26; y >= 1; --y) {
        bool full = true;
        for (std::int32_t x = 1; x <= 9; ++x) full = full && expected[CellIndex(x, y)] != 0;
        if (!full) continue;
        ++rows;
        for (std::int32_t j = y; j <= 26; ++j)
            for (std::int32_t x = 1; x <= 9; ++x) expected[CellIndex(x, j)] = expected[CellIndex(x, j + 1)];
    }
    bool over = false;
    for (std::int32_t x = 3; x <= 6; ++x) over = over || expected[CellIndex(x, 25)] > 0;

    if (rows > 0 && m_rng.Chance(0.5)) QueueLockEvents();
#ifdef __EMSCRIPTEN__
    // The page's lock yields to the browser in its second: Asyncify unwinds the stack, the lock
    // among it, and winds it back. Here each clearing lock yields to node in its pass over pending
    // events, one call before the page's wait, so that a fault of that rewriting fails the checks.
    if (rows > 0) {
        m_window.QueuePending([this] {
            ++m_stats.yields;
            emscripten_sleep(0);
        });
    }
#endif
    m_window.FireNextTimer();
    ++m_stats.locks;
    ++m_stats.clears[static_cast<std::size_t>(rows)];
    if (rows > 0 && topRowsHeld) ++m_stats.topClears;
    if (m_form.Board != expected) Fail("the well after the lock is not the settled well less its full rows", &expected);
    m_model.settled = expected;
    ModelLock(rows);
    m_digest.Mix('L');
    for (std::size_t i = 0; i < 4; ++i) m_digest.Mix(oldX[i] * 100 + oldY[i]);
    m_digest.Mix(rows);
    m_digest.Mix(std::int64_t{m_form.ScoreBillions} * 1'000'000'000 + m_form.Score);
    m_digest.Mix(m_form.LinesCleared);
    m_digest.Mix(m_form.Level);
    if (m_form.GameRunning == over)
        Fail(over ? "the lock left a settled cell in the spawn area and the game goes on"
                  : "the game ended with the spawn area free");
    if (over) m_stats.longestGame = std::max(m_stats.longestGame, m_gamePieces);
    Check();
}

// The spawn delay has run out. While paused no piece enters, and Check then requires timWait to be
// still running. Otherwise the preview either enters or, if its cells are taken, ends the game.
void Driver::WaitTick() {
    Record(EventKind::WaitTick, 0);
    const bool spawns = !m_form.Paused;
    // Both are noted before the timer fires, because a spawn replaces the preview and uses up a
    // random number.
    const std::int32_t kind = m_form.NextKind;
    const std::size_t number = m_window.randomNext;
    // A piece whose spawn cells hold a settled cell does not enter: the game ends there.
    const bool blocked = spawns && SpawnBlocked(kind);
    m_window.FireNextTimer();
    if (blocked) {
        // The blocked piece must leave NextKind as it was and draw no number.
        if (m_form.GameRunning) Fail("a piece entered over a settled cell");
        if (m_form.NextKind != kind || m_window.randomNext != number)
            Fail("a piece that could not enter changed the preview");
        m_stats.longestGame = std::max(m_stats.longestGame, m_gamePieces);
        ++m_stats.blockedSpawns;
        m_digest.Mix('B');
        m_digest.Mix(kind);
    } else if (spawns) {
        if (!m_form.GameRunning) Fail("the game ended although the new piece had room");
        CheckSpawned(kind, number);
        m_digest.Mix(kind);
        NewPiece();
    }
    Check();
}

// Events that the lock's one pass over pending events delivers: keys, a repeat, a repaint, a tick.
void Driver::QueueLockEvents() {
    const std::int32_t count = 1 + m_rng.Below(4);
    for (std::int32_t n = 0; n < count; ++n) {
        const std::int32_t pick = m_rng.Below(100);
        if (pick < 30) {
            m_window.QueuePending([this] {
                Record(EventKind::KeyDown, kKeyPause, true);
                ModelKeyDown(kKeyPause);
                m_form.Form_KeyDown(kKeyPause);
            });
        } else if (pick < 50) {
            m_window.QueuePending([this] {
                Record(EventKind::KeyUp, kKeySoftDrop, true);
                HeldOf(kKeySoftDrop)->down = false;
                ModelKeyUp(kKeySoftDrop);
                m_form.Form_KeyUp(kKeySoftDrop);
            });
        } else if (pick < 75) {
            const std::int32_t code =
                pick < 70 ? RandomGameKey() : kOtherKeys[static_cast<std::size_t>(m_rng.Below(kOtherKeys.size()))];
            m_window.QueuePending([this, code] {
                Record(EventKind::KeyDown, code, true);
                ModelKeyDown(code);
                m_form.Form_KeyDown(code);
            });
        } else if (pick < 88) {
            m_window.QueuePending([this] {
                Record(EventKind::Paint, 0, true);
                NewSurface();
            });
        } else {
            m_window.QueuePending([this] {
                Record(EventKind::DropTick, 0, true);
                m_window.FireNextTimer();
            });
        }
    }
    ++m_stats.lockEvents;
}

}  // namespace kelmora::random_play

int main(int argc, char** argv) {
    using namespace kelmora::random_play;
    // --game-random: the pieces come from the game's own random source (see Driver).
    const bool gameRandom = argc == 4 && std::strcmp(argv[3], "--game-random") == 0;
    if (argc < 2 || argc > 4 || (argc == 4 && !gameRandom)) {
        std::fprintf(stderr, "usage: random_play <events> [seed [--game-random]]\n");
        return 2;
    }
    char* end = nullptr;
    const long long events = std::strtoll(argv[1], &end, 10);
    if (*end != '\0' || events < 0) {
        std::fprintf(stderr, "random_play: the number of events must be a whole number\n");
        return 2;
    }
    std::uint64_t seed = 0;
    if (argc >= 3) {
        seed = std::strtoull(argv[2], &end, 10);
        if (*end != '\0') {
            std::fprintf(stderr, "random_play: the seed must be a whole number\n");
            return 2;
        }
    } else {
        seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    std::printf("random_play seed %" PRIu64 "\n", seed);
    std::fflush(stdout);

    const auto started = std::chrono::steady_clock::now();
    Driver driver(seed, events, gameRandom);
    driver.Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const Stats& s = driver.Statistics();
    std::printf("%lld events in %.2f s: %" PRId64 " games (longest %" PRId64 " pieces), %" PRId64 " pieces, %" PRId64
                " locks, rows cleared by lock 1/2/3/4: %" PRId64 "/%" PRId64 "/%" PRId64 "/%" PRId64
                ", highest level %d, %" PRId64 " pauses, %" PRId64 " locks with events in their pass, %" PRId64
                " games ended by a piece that could not enter, %" PRId64
                " clearing locks with cells in rows 25 and 26\n",
                events, seconds, s.games, s.longestGame, s.pieces, s.locks, s.clears[1], s.clears[2], s.clears[3],
                s.clears[4], s.highestLevel, s.pauses, s.lockEvents, s.blockedSpawns, s.topClears);
#ifdef __EMSCRIPTEN__
    std::printf("%" PRId64 " locks' passes yielded to node\n", s.yields);
#endif
    const kelmora::frmOnePlayer& f = driver.Form();
    std::printf("random_play seed %" PRIu64 "%s: score %" PRId64 ", lines %d, level %d, course digest %016" PRIx64 "\n",
                seed, gameRandom ? " with the game's random source" : "",
                std::int64_t{f.ScoreBillions} * 1'000'000'000 + f.Score, f.LinesCleared, f.Level,
                driver.CourseDigest());
    std::printf("random_play seed %" PRIu64 ": all invariants held\n", seed);
    return 0;
}
