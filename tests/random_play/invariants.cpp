// The driver's own account of the game, and the checks made after every event.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/random_play/driver.h"
#include "tests/random_play/placements.h"

namespace kelmora::random_play {

namespace {
// The well is 9 columns by 26 rows, both counted from 1. Board has a row 27 above them, which
// Check requires to stay empty: DropTick shifts rows down by copying j + 1 into j, so row 26 is
// refilled from it.
constexpr std::int32_t kColumns = 9, kRows = 26;

// Written out here from the rules rather than taken from the game, so that a wrong table in the
// game shows up as a difference.
constexpr std::array<ColourWord, 7> kKindColours{0x00008080, 0x0000FFFF, 0x00808000, 0x00FF0000,
                                                 0x00FF00FF, 0x000000FF, 0x0000FF00};
// For levels 1 to 23, at index level - 1; IntervalOfLevel answers for level 0 and for 24 and up
// without the table.
constexpr std::array<std::int32_t, 23> kIntervals{800, 700, 600, 500, 450, 400, 350, 300, 250, 225, 200, 175,
                                                  150, 140, 130, 120, 110, 100, 90,  80,  70,  60,  50};
// The points are multiplied by level + 2 when awarded; the weight is added to the running combo
// weight and counts from the second clearing lock of a run on.
struct Clear {
    std::int64_t points, weight;
};
// Indexed by the rows one lock removes, 0 to 4. ModelLock returns before the lookup when there are
// none, so entry 0 only keeps the index equal to the row count.
constexpr std::array<Clear, 5> kClears{{{0, 0}, {300, 1}, {800, 3}, {2500, 8}, {10000, 20}}};
// Background and foreground of Level mod 8.
struct Colours {
    ColourWord back, fore;
};
constexpr std::array<Colours, 8> kThemes{{{0x00000000, 0x00FFFFFF},
                                          {0x00000040, 0x00FFFFBF},
                                          {0x00002040, 0x00FFDFBF},
                                          {0x00004040, 0x00FFBFBF},
                                          {0x00004000, 0x00FFBFFF},
                                          {0x00404000, 0x00BFBFFF},
                                          {0x00400000, 0x00BFFFFF},
                                          {0x00400040, 0x00BFFFBF}}};

// The test for 30 must come before the one for 24, or level 30 would give 40 ms. Level 1 gives
// 800, level 23 the table's last entry, 50, and levels 24 to 29 give 40.
std::int32_t IntervalOfLevel(std::int32_t level) {
    if (level == 0) return 1000;
    if (level >= 30) return 30;
    if (level >= 24) return 40;
    return kIntervals[static_cast<std::size_t>(level - 1)];
}

const char* KeyName(std::int32_t code) {
    switch (code) {
        case kKeyLeft: return " (J)";
        case kKeyRight: return " (L)";
        case kKeySoftDrop: return " (K)";
        case kKeyRotateOther: return " (O)";
        case kKeyRotate: return " (I)";
        case kKeyPause: return " (P)";
        default: return "";
    }
}

// The meaning of `code` depends on the kind: a key code for the three key events, milliseconds for
// Clock, and nothing for the rest, which print their name alone.
std::string Describe(const TraceEntry& e) {
    char text[96];
    const char* what = "";
    switch (e.kind) {
        case EventKind::Start: what = "Start"; break;
        case EventKind::KeyDown: what = "key-down"; break;
        case EventKind::KeyUp: what = "key-up"; break;
        case EventKind::Repeat: what = "repeated key-down"; break;
        case EventKind::DropTick: what = "timDrop tick"; break;
        case EventKind::WaitTick: what = "timWait tick"; break;
        case EventKind::Clock: what = "clock on"; break;
        case EventKind::Paint: what = "repaint"; break;
    }
    if (e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp || e.kind == EventKind::Repeat)
        std::snprintf(text, sizeof text, "%s %d%s", what, e.code, KeyName(e.code));
    else if (e.kind == EventKind::Clock)
        std::snprintf(text, sizeof text, "%s %d ms", what, e.code);
    else
        std::snprintf(text, sizeof text, "%s", what);
    char line[160];
    std::snprintf(line, sizeof line, "%10" PRId64 "  t=%-10" PRId64 " %s%s", e.index, e.timeMs,
                  e.nested ? "  in the lock's pass: " : "", text);
    return line;
}

// Falling codes 11 to 17 become a to g, so 13 prints as c. The question mark covers values such as
// 10, so that a board that failed the code check can still be printed.
char CodeChar(std::int32_t code) {
    if (code == 0) return '.';
    if (code >= 1 && code <= 9) return static_cast<char>('0' + code);
    if (code >= 11 && code <= 17) return static_cast<char>('a' + code - 11);
    return '?';
}
}  // namespace

// Runs before the event reaches the form, so a failure inside the handler already has the event in
// its trace. A nested event is traced under its lock's number but neither counts towards the
// budget nor refills the random script. Handlers note their position in the script after this
// call, so a refill cannot shift the index they later pass to CheckSpawned.
void Driver::Record(EventKind kind, std::int32_t code, bool nested) {
    if (!nested) {
        ++m_done;
        RefillRandom();
    }
    // The trace is a ring: the slot written here holds the oldest entry once 32 have been
    // recorded, and m_traced tells Fail how many slots are real.
    m_trace[m_traceNext] = {m_done, m_window.nowMs, kind, code, nested};
    m_traceNext = (m_traceNext + 1) % kTraceLength;
    ++m_traced;
    m_window.fills.clear();  // only the picture is checked; the list would grow without end
}

void Driver::RefillRandom() {
    // Start takes two numbers and a spawn one; a fresh script well before the end keeps them
    // coming from the seed, with the extremes of [0, 1) among them.
    if (m_window.randomScript.size() - m_window.randomNext >= 8) return;
    std::vector<float> numbers(4096);
    for (float& r : numbers) {
        // The dealer's numbers take nothing from m_rng, which goes on choosing the events. Start
        // seeds the dealer and empties the script before the first of them is used.
        if (m_gameRandom) {
            r = m_dealer.Next();
            continue;
        }
        // About one number in 200 is 0, which makes kind 1, and one in 200 is the largest float
        // below 1. Times 7 that still rounds to just under 7, so it makes kind 7 and not 8.
        const std::int32_t pick = m_rng.Below(200);
        r = pick == 0 ? 0.0f : pick == 1 ? 0x1.fffffep-1f : m_rng.Unit();
    }
    m_window.ScriptRandom(std::move(numbers));
}

// Must run before Form_KeyDown, because it decides by the form's state as the key finds it. A
// soft-drop key counts only while a piece falls unpaused; the pause key also works during the
// spawn delay.
void Driver::ModelKeyDown(std::int32_t code) {
    if (!m_form.GameRunning) return;
    if (code == kKeySoftDrop && !m_form.SpawnPending && !m_model.paused) m_model.softDrop = true;
    if (code == kKeyPause) m_model.paused = !m_model.paused;
}

// Has no condition on the game: a release ends the soft drop while paused, during the spawn delay
// or after the game as well.
void Driver::ModelKeyUp(std::int32_t code) {
    if (code == kKeySoftDrop) m_model.softDrop = false;
}

// Called after the lock, so events delivered in its pass have already changed the model's pause
// and soft-drop flags. Start does not reset the combo, so a run of clearing locks carries over
// into the next game.
void Driver::ModelLock(std::int32_t rows) {
    if (rows == 0) {
        m_model.combo = 0;
        m_model.comboWeight = 0;
        return;
    }
    ++m_model.passes;
    ++m_model.waits;
    // Every amount at the level before this lock's level-up.
    const std::int64_t multiplier = m_model.level + 2;
    const Clear& clear = kClears[static_cast<std::size_t>(rows)];
    // Two rows at level 0 give 2 x 800 = 1600. If the next lock clears one row, the combo is 2 and
    // its weight 3 + 1 = 4, for 2 x 300 = 600 plus 2 x 2 x 100 x 4 = 1600 more.
    ++m_model.combo;
    m_model.comboWeight += static_cast<std::int32_t>(clear.weight);
    m_model.score += multiplier * clear.points;
    if (m_model.combo >= 2) m_model.score += multiplier * m_model.combo * 100 * m_model.comboWeight;
    m_model.lines += rows;
    // One step is enough, as a lock removes at most 4 rows and levels lie 8 apart: 7 lines and 4
    // more make 11, which is level 1, with the next level at 16.
    if (m_model.lines >= 8 * (m_model.level + 1)) ++m_model.level;
    m_stats.lines += rows;
    m_stats.highestLevel = std::max(m_stats.highestLevel, m_model.level);
}

// `numberIndex` is the script position of the number that makes the next kind. WaitTick passes the
// position noted before the tick; Start passes the one after its first number, since that first
// number made the piece itself.
void Driver::CheckSpawned(std::int32_t kind, std::size_t numberIndex) {
    if (m_form.PieceKind != kind) Fail("the new piece is not of the kind the preview showed");
    if (m_form.NextKind != KindOfNumber(m_window.randomScript[numberIndex]))
        Fail("the next kind is not the one the random number makes");
    if (m_form.Orientation != 1) Fail("a new piece does not start in orientation 1");
    const Placement& spawn = PlacementOf(kind, 1);
    for (std::size_t i = 0; i < 4; ++i)
        if (m_form.PieceX[i] != spawn[i].x || m_form.PieceY[i] != spawn[i].y)
            Fail("a new piece is not on its spawn cells");
}

// Looks at the kind's own four cells, which DropTick's game-over test of row 25, columns 3 to 6,
// does not fully cover. A settled cell at (5,24) leaves that row free, yet blocks kind 1 and not
// kind 7.
bool Driver::SpawnBlocked(std::int32_t kind) const {
    for (const PlacedCell& c : PlacementOf(kind, 1))
        if (m_model.settled[CellIndex(c.x, c.y)] != 0) return true;
    return false;
}

// Runs after each event that is not nested, and once before the first; what nested events did is
// checked when their lock is done. The order matters, because Fail does not return: codes, kinds,
// positions and the level are verified before they serve as indices into the tables below.
void Driver::Check() {
    const frmOnePlayer& f = m_form;
    test::TestWindow& w = m_window;

    std::int32_t falling = 0;
    for (std::size_t i = 0; i < kGridCells; ++i) {
        const std::int32_t code = f.Board[i];
        if (code != 0 && !(code >= 1 && code <= 7) && !(code >= 11 && code <= 17))
            Fail("a cell holds a code that the rules never make");
        // Code 10 has already failed above, so this counts just the codes 11 to 17.
        if (code >= 10) ++falling;
        if (i >= CellIndex(1, 27) && code != 0) Fail("row 27 is not empty");
    }
    const bool pieceFalls = f.GameRunning && !f.SpawnPending;
    if (pieceFalls) {
        if (f.PieceKind < 1 || f.PieceKind > 7) Fail("the falling piece has no kind");
        if (falling != 4) Fail("the well does not hold exactly four falling cells");
        for (std::size_t i = 0; i < 4; ++i) {
            const std::int32_t x = f.PieceX[i], y = f.PieceY[i];
            if (x < 1 || x > kColumns || y < 1 || y > kRows) Fail("a cell of the falling piece is outside the well");
            if (f.Board[CellIndex(x, y)] != f.PieceKind + 10)
                Fail("a cell of the falling piece does not hold its falling code");
        }
        if (f.Orientation < 1 || f.Orientation > OrientationCount(f.PieceKind))
            Fail("the orientation is not one of the kind's");
        // Moves shift and turns reach whole placements, so the cells keep the shape of the orientation.
        const Placement& shape = PlacementOf(f.PieceKind, f.Orientation);
        // Only offsets from the first cell are compared, so the piece may be anywhere. Kind 1 in
        // orientation 1 has its second cell one row above the first: with the first at (3,10), the
        // second must be at (3,11).
        for (std::size_t i = 1; i < 4; ++i)
            if (f.PieceX[i] - f.PieceX[0] != shape[i].x - shape[0].x ||
                f.PieceY[i] - f.PieceY[0] != shape[i].y - shape[0].y)
                Fail("the piece's cells are not its orientation's placement");
    } else if (falling != 0) {
        Fail("a falling cell is in the well while no piece falls");
    }

    for (std::size_t i = 0; i < kGridCells; ++i) {
        const std::int32_t code = f.Board[i];
        // Under a falling cell the model must be empty, which shows that the piece covers no
        // settled cell. Everywhere else the code must equal the model's, so a cell that vanishes
        // fails as well as one that appears.
        if (code >= 11 ? m_model.settled[i] != 0 : code != m_model.settled[i])
            Fail("a settled cell changed outside a lock");
    }
    if (f.DrawnBoard != f.Board) Fail("DrawnBoard differs from Board after the event's drawing");

    // The picture: the board's colours, or the cover, whole, all the while the game is paused.
    bool showsBoard = true, showsCover = true;
    for (std::int32_t y = 1; y <= kRows; ++y)
        for (std::int32_t x = 1; x <= kColumns; ++x) {
            const std::int32_t code = f.Board[CellIndex(x, y)];
            // Settled and falling cells of a kind share a colour: codes 3 and 13 both use entry 2.
            // An empty cell shows the level's background.
            const std::int32_t kind = code > 10 ? code - 10 : code;
            const ColourWord expected = kind == 0 ? f.LevelBackColor : kKindColours[static_cast<std::size_t>(kind - 1)];
            const ColourWord shown = w.CellColour(x, y);
            showsBoard = showsBoard && shown == expected;
            showsCover = showsCover && shown == 0x00000000;
        }
    // The cover is black, and so is the background when Level mod 8 is 0, so an empty well can
    // match both pictures. Only the one that Paused calls for is therefore tested.
    if (f.Paused ? !showsCover : !showsBoard)
        Fail(f.Paused ? "the well shows while the game is paused" : "the picture of the well differs from Board");
    if (w.backColor != f.LevelBackColor) Fail("the window's background is not the level's");

    // The game splits its score, so 1 billion and 234 stand for 1,000,000,234. The 64-bit factor
    // keeps the product from overflowing 32 bits.
    const std::int64_t score = std::int64_t{f.ScoreBillions} * 1'000'000'000 + f.Score;
    if (f.Score < 0 || f.Score >= 1'000'000'000) Fail("Score is outside 0..999,999,999");
    if (score != m_model.score) Fail("the score is not the sum of the awards");
    if (f.LinesCleared != m_model.lines) Fail("LinesCleared is not the number of rows removed");
    // Level is tested in two ways: against the model, which steps up lock by lock, and against the
    // division, which would expose a step missed by both.
    if (f.Level != m_model.level || f.Level != f.LinesCleared / 8) Fail("Level is not LinesCleared / 8");
    if (f.ComboCount != m_model.combo || f.ComboWeight != m_model.comboWeight)
        Fail("the combo is not the run of clearing locks");
    if (f.SoftDrop != m_model.softDrop) Fail("SoftDrop does not follow the soft-drop key");
    if (f.Paused != m_model.paused) Fail("Paused does not follow the pause key");
    // These totals run over all games, as Start does not reset the model's counts.
    if (w.passes != m_model.passes || w.waits != m_model.waits)
        Fail("a lock's pass over pending events and its second are not exactly those of the locks that cleared rows");
    if (!w.pending.empty()) Fail("events queued for a lock's pass were not delivered by it");
    if (w.timWait.Interval() != 330) Fail("timWait's interval is not 330 ms");

    const bool dropOn = w.timDrop.Enabled(), waitOn = w.timWait.Enabled(), button = w.cmdStart.visible;
    // Before the first Start the level's labels, colours and intervals are not yet checked, hence
    // the early return.
    if (!m_model.started) {
        if (f.GameRunning || f.SpawnPending || f.Paused || dropOn || waitOn || !button)
            Fail("not idle before the first Start");
        return;
    }
    if (f.NextLevelAt != 8 * (f.Level + 1)) Fail("NextLevelAt is not 8 x (Level + 1)");
    const Colours& theme = kThemes[static_cast<std::size_t>(f.Level % 8)];
    if (f.LevelBackColor != theme.back || w.ctlScore[0].ForeColor() != theme.fore)
        Fail("the colours are not the level's");
    if (f.DropInterval != IntervalOfLevel(f.Level)) Fail("DropInterval is not the level's");
    if (w.LabelOf(LabelId::lblLines).caption != ' ' + std::to_string(f.LinesCleared))
        Fail("lblLines does not show LinesCleared");
    if (w.LabelOf(LabelId::lblLevel).caption != ' ' + std::to_string(f.Level)) Fail("lblLevel does not show Level");
    // Both sides are truth values that must be opposite, so equality is the failure.
    if ((w.lblScoring(3).caption == "GAME OVER") == f.GameRunning)
        Fail("GAME OVER shows while a game runs, or is missing after it");

    if (!f.GameRunning) {
        // An ended game keeps SpawnPending set with both timers off, unlike the idle state before
        // the first Start, where it must be clear.
        if (!f.SpawnPending || dropOn || waitOn || !button) Fail("not in the over state after a game");
        return;
    }
    if (button) Fail("the Start button shows during a game");
    if (!f.SoftDrop && w.timDrop.Interval() != f.DropInterval)
        Fail("timDrop's interval is not DropInterval without the soft drop");
    // With the soft drop on, either interval passes; the check does not follow when the timer
    // changes from one to the other.
    if (f.SoftDrop && w.timDrop.Interval() != 1 && w.timDrop.Interval() != f.DropInterval)
        Fail("timDrop's interval is neither 1 ms nor DropInterval");
    if (f.Paused) {
        // Paused from the spawn delay (or in a lock that went on) keeps timWait; from falling, not.
        if (f.SpawnPending != waitOn) Fail("paused with timWait in the wrong state");
    } else if (!f.SpawnPending) {
        if (!dropOn || waitOn) Fail("a piece falls without gravity, or with the spawn delay running");
    } else if (!waitOn) {
        Fail("between events in the locking state: spawn pending with no spawn delay");
    }
}

// Prints the state and ends the process, so callers need no return after it. The replay command
// gives the failing event's number as the budget, which makes the run stop at that event.
// `expected`, when given, is the board DropTick worked out.
void Driver::Fail(const std::string& message, const std::array<std::int32_t, kGridCells>* expected) {
    const frmOnePlayer& f = m_form;
    const test::TestWindow& w = m_window;
    std::printf("\nFAILED at event %" PRId64 " (seed %" PRIu64 "): %s\n", m_done, m_seed, message.c_str());
    std::printf("replay: random_play %" PRId64 " %" PRIu64 "%s\n\nthe last events:\n", m_done, m_seed,
                m_gameRandom ? " --game-random" : "");
    const std::int64_t shown = std::min<std::int64_t>(m_traced, kTraceLength);
    // Goes from the oldest entry to the newest. Adding kTraceLength before subtracting keeps the
    // unsigned index from wrapping: with the next slot at 0, n = 1 reads slot 31, the latest
    // event.
    for (std::int64_t n = shown; n >= 1; --n)
        std::printf(
            "%s\n",
            Describe(m_trace[(m_traceNext + kTraceLength - static_cast<std::size_t>(n)) % kTraceLength]).c_str());
    std::printf("\nGameRunning %d  SpawnPending %d  Paused %d  SoftDrop %d  Start button %s\n", f.GameRunning,
                f.SpawnPending, f.Paused, f.SoftDrop, w.cmdStart.visible ? "shown" : "hidden");
    std::printf("timDrop %s %d ms due %" PRId64 "  timWait %s %d ms due %" PRId64 "  now %" PRId64 "\n",
                w.timDrop.Enabled() ? "on" : "off", w.timDrop.Interval(), w.DueMs(w.timDrop),
                w.timWait.Enabled() ? "on" : "off", w.timWait.Interval(), w.DueMs(w.timWait), w.nowMs);
    std::printf("piece kind %d orientation %d cells", f.PieceKind, f.Orientation);
    for (std::size_t i = 0; i < 4; ++i) std::printf(" (%d,%d)", f.PieceX[i], f.PieceY[i]);
    std::printf("  next %d\n", f.NextKind);
    std::printf("score %d billions %d (expected %" PRId64
                ")  lines %d (%d)  level %d (%d)  NextLevelAt %d  DropInterval %d\n",
                f.Score, f.ScoreBillions, m_model.score, f.LinesCleared, m_model.lines, f.Level, m_model.level,
                f.NextLevelAt, f.DropInterval);
    std::printf(
        "combo %d weight %d (expected %d, %d)\n\n   Board      DrawnBoard %s  (. empty, 1-7 settled, a-g falling "
        "11-17)\n",
        f.ComboCount, f.ComboWeight, m_model.combo, m_model.comboWeight, expected != nullptr ? "expected " : "");
    // Highest row first, as the well is seen, with row 27 included because a stray code there is
    // one of the failures.
    for (std::int32_t y = kRows + 1; y >= 1; --y) {
        std::string row = (y < 10 ? "  " : " ") + std::to_string(y) + " ";
        for (std::int32_t x = 1; x <= kColumns; ++x) row += CodeChar(f.Board[CellIndex(x, y)]);
        row += "  ";
        for (std::int32_t x = 1; x <= kColumns; ++x) row += CodeChar(f.DrawnBoard[CellIndex(x, y)]);
        if (expected != nullptr) {
            row += "  ";
            for (std::int32_t x = 1; x <= kColumns; ++x) row += CodeChar((*expected)[CellIndex(x, y)]);
        }
        std::printf("%s\n", row.c_str());
    }
    std::fflush(stdout);
    // Status 1 means a broken invariant; main returns 2 for bad arguments and 0 when the run
    // holds.
    std::exit(1);
}

}  // namespace kelmora::random_play
