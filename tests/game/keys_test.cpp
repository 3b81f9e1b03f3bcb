// The player's keys in every state of a game.

#include <gtest/gtest.h>

#include "game/well_geometry.h"
#include "tests/support/design_values.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

// The key codes are shortened because the tests below feed them in bulk lists straight to
// Form_KeyDown and Form_KeyUp.
constexpr std::int32_t J = kJ, L = kL, K = kK, O = kO, I = kI, P = kP;

// Starts a game with a straight piece (kind 7) falling from row 25, columns 3..6, and squares
// queued behind it. The start itself draws, so the fill log is emptied last and a test's fill
// counts begin at zero.
struct KeysFixture : TestGame {
    KeysFixture() {
        window.ScriptKinds({7, 6, 6, 6});
        form.cmdStart_Click();
        window.fills.clear();
    }
    // Lets the first piece fall and lock, then empties the fill log again. A failed ASSERT leaves
    // only this helper, not the calling test, and then the log is not cleared.
    void RunToSpawnDelay() {
        ASSERT_TRUE(window.RunToSpawnDelay());
        window.fills.clear();
    }
};

// The pause cover: the whole well, (4200, 880)-(7440, 8280), in literal black whatever the level.
void ExpectTheWellCover(const FillRecord& fill) {
    EXPECT_EQ(fill.x1, 4200);
    EXPECT_EQ(fill.y1, 880);
    EXPECT_EQ(fill.x2, 7440);
    EXPECT_EQ(fill.y2, 8280);
    EXPECT_EQ(fill.colour, 0x00000000u);
}

TEST(Keys, SidewaysMovesStopAtWallsAndSettledCellsAndDrawNothingThen) {
    // A settled x of 0 stands for no obstacle, since the well's columns start at 1. dx is the
    // expected shift of each cell, 0 for a refused move.
    struct MoveCase {
        const char* name;
        PieceCells cells;
        Cell settled;
        std::int32_t key, dx;
    };
    const MoveCase cases[] = {
        {"left from column 1", {{{1, 10}, {2, 10}, {3, 10}, {4, 10}}}, {0, 0}, J, 0},
        {"right from column 9", {{{6, 10}, {7, 10}, {8, 10}, {9, 10}}}, {0, 0}, L, 0},
        {"left into a settled cell", {{{3, 10}, {4, 10}, {5, 10}, {6, 10}}}, {2, 10}, J, 0},
        {"right into a settled cell", {{{3, 10}, {4, 10}, {5, 10}, {6, 10}}}, {7, 10}, L, 0},
        {"left, free", {{{3, 10}, {4, 10}, {5, 10}, {6, 10}}}, {7, 10}, J, -1},
        {"right, free", {{{3, 10}, {4, 10}, {5, 10}, {6, 10}}}, {2, 10}, L, +1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeysFixture game;
        if (c.settled.x != 0) game.form.BoardAt(c.settled.x, c.settled.y) = 4;
        game.PutPiece(game.form.PieceKind, c.cells);
        // Placing the piece may draw as well, so the log is cleared here to leave only what the
        // key press causes. Moving columns 3..6 to 2..5, for example, changes columns 6 and 2 and
        // nothing between them.
        game.window.fills.clear();
        // Taken before the key press: a move that restarted timDrop would push this due time back
        // and let a player hold a piece up by tapping sideways.
        const std::int64_t due = game.window.DueMs(game.window.timDrop);
        game.form.Form_KeyDown(c.key);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(game.form.PieceX[i], c.cells[i].x + c.dx);
        // A refused move draws nothing; a straight row moving one column fills two cells.
        EXPECT_EQ(game.window.fills.size(), c.dx == 0 ? 0u : 2u);
        EXPECT_EQ(game.window.DueMs(game.window.timDrop), due);  // gravity keeps its rhythm
        EXPECT_EQ(game.form.Score, 0);
    }
}

TEST(Keys, MovementKeysAreIgnoredInTheSpawnDelayInThePauseAndInTheLockPass) {
    KeysFixture game;
    game.RunToSpawnDelay();
    const auto board = game.form.Board;
    // J comes three times, twice in a row at the end, so a repeated key-down is covered too. K
    // matters most here: if it acted, it would set SoftDrop and start timDrop while no piece is
    // falling.
    for (std::int32_t key : {J, L, K, O, I, J, J}) game.form.Form_KeyDown(key);  // held or not
    EXPECT_EQ(game.form.Board, board);
    EXPECT_FALSE(game.form.SoftDrop);
    EXPECT_FALSE(game.window.timDrop.Enabled());
    EXPECT_TRUE(game.window.fills.empty());

    // 330 ms is the whole spawn delay, so the second piece is in the well when P pauses the game.
    // The reference board is taken after that, with the new piece on it.
    game.window.AdvanceBy(330);
    game.form.Form_KeyDown(P);
    const auto pausedBoard = game.form.Board;
    for (std::int32_t key : {J, L, K, O, I}) game.form.Form_KeyDown(key);
    EXPECT_EQ(game.form.Board, pausedBoard);
    EXPECT_FALSE(game.form.SoftDrop);
}

TEST(Keys, InTheLockPassOnlyPauseAndTheSoftDropReleaseAct) {
    KeysFixture game;
    // Columns 1..5 plus the piece in 6..9 fill row 1. The full row is needed because a lock
    // without one makes no pass, and the queued callback would then not run during the lock.
    for (std::int32_t x = 1; x <= 5; ++x) game.form.BoardAt(x, 1) = 2;
    game.PutPiece(game.form.PieceKind, {{{6, 1}, {7, 1}, {8, 1}, {9, 1}}});
    game.form.SoftDrop = true;
    std::array<std::int32_t, kGridCells> settled{};
    // Runs in the middle of the lock, when the piece has settled but row 1 is not yet removed. The
    // board is therefore copied inside the callback, and a copy taken before the tick would not
    // do.
    game.window.QueuePending([&] {
        settled = game.form.Board;
        for (std::int32_t key : {J, L, K, O, I}) game.form.Form_KeyDown(key);
        EXPECT_EQ(game.form.Board, settled);
        game.form.Form_KeyDown(P);
        game.form.Form_KeyUp(K);
        EXPECT_TRUE(game.form.Paused);
        EXPECT_FALSE(game.form.SoftDrop);
        EXPECT_TRUE(game.window.timDrop.Enabled());
    });
    game.window.FireNextTimer();
    // Guards the expectations inside the callback, which would go unchecked without a word if the
    // lock made no pass.
    EXPECT_EQ(game.window.passes, 1);
    // The lock goes on under the pause, and the game stays paused.
    EXPECT_TRUE(game.form.Paused);
    EXPECT_TRUE(game.window.timWait.Enabled());
    // 3000 ms holds nine ticks of the 330 ms delay, and none of them may bring in a piece while
    // the game is paused.
    game.window.AdvanceBy(3000);
    EXPECT_TRUE(game.form.SpawnPending);
}

TEST(Keys, PauseCoversTheWellInBlackAndResumingRedrawsIt) {
    KeysFixture game;
    game.form.Level = 1;
    game.form.ApplyLevel();  // a coloured background shows the cover is literal black
    game.form.DrawBoard();
    game.window.fills.clear();
    game.form.Form_KeyDown(P);
    EXPECT_TRUE(game.form.Paused);
    ASSERT_EQ(game.window.fills.size(), 1u);
    ExpectTheWellCover(game.window.fills[0]);
    game.window.fills.clear();
    game.form.Form_KeyDown(P);
    EXPECT_FALSE(game.form.Paused);
    // Resuming repaints 9 columns by 26 rows, 234 cells, and not just the changed ones, because
    // the cover has hidden the whole well while the board stayed the same.
    EXPECT_EQ(game.window.fills.size(), 234u);
    EXPECT_EQ(game.window.CellColour(1, 1), 0x00000040u);
    EXPECT_EQ(game.window.CellColour(3, 25), DesignKindColour(7));
}

// docs/decisions.md, 9: whatever draws the well while the game is paused, the cover is drawn again
// over it.
TEST(Keys, ThePauseCoverHoldsThroughTheLockALevelUpAndARepaint) {
    // back is the background expected at the end: a lock that raises the level has to apply the
    // new colour even though the cover hides the well.
    struct CoverCase {
        const char* name;
        bool inTheLock, levelUp, repaint;
        ColourWord back;
    };
    const CoverCase cases[] = {
        {"P in the lock's pass", true, false, false, 0x00000040},
        {"P in the pass of a lock that raises the level", true, true, false, 0x00002040},
        {"P and a repaint in the lock's pass", true, false, true, 0x00000040},
        {"a repaint while paused", false, false, true, 0x00000040},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeysFixture game;
        frmOnePlayer& f = game.form;
        // Level 1, so that empty cells are not black like the cover.
        f.Level = 1;
        // The lock adds one line. From 15 it reaches NextLevelAt, 16, and the level rises; from 8
        // it gets to 9 and the level stays at 1.
        f.LinesCleared = c.levelUp ? 15 : 8;
        f.NextLevelAt = 16;
        f.ApplyLevel();
        for (std::int32_t x = 1; x <= 5; ++x) f.BoardAt(x, 1) = 2;
        f.BoardAt(9, 5) = 5;  // still there after the clear, one row lower
        game.PutPiece(game.form.PieceKind, {{{6, 1}, {7, 1}, {8, 1}, {9, 1}}});
        f.DrawBoard();
        if (c.inTheLock) {
            // The pause has to begin inside the lock, so P is queued for its pass. Pressed before
            // the tick, it would stop the piece from landing at all.
            game.window.QueuePending([&] { f.Form_KeyDown(P); });
            if (c.repaint) game.window.QueuePending([&] { f.Form_Paint(); });
            game.window.fills.clear();
            game.window.FireNextTimer();  // lands, locks and clears row 1
            ASSERT_EQ(f.LinesCleared, c.levelUp ? 16 : 9);
        } else {
            f.Form_KeyDown(P);
            game.window.fills.clear();
            f.Form_Paint();
        }
        ASSERT_TRUE(f.Paused);
        EXPECT_EQ(game.window.backColor, c.back);
        for (std::int32_t y = 1; y <= kWellRows; ++y)
            for (std::int32_t x = 1; x <= kWellColumns; ++x)
                ASSERT_EQ(game.window.CellColour(x, y), 0u) << x << "," << y;
        ASSERT_FALSE(game.window.fills.empty());
        // Black cells alone do not prove the order of drawing. The last fill has to be the cover
        // itself, after the redraw of the board and the new background.
        ExpectTheWellCover(game.window.fills.back());

        f.Form_KeyDown(P);  // resuming shows the well as it now is
        // Clearing row 1 lowers the marker cell from (9, 5) to (9, 4); without a lock it stays in
        // row 5.
        const Cell settled = c.inTheLock ? Cell{9, 4} : Cell{9, 5};
        EXPECT_EQ(game.window.CellColour(settled.x, settled.y), DesignKindColour(5));
        EXPECT_EQ(game.window.CellColour(1, 10), c.back);
    }
}

TEST(Keys, LeavingThePauseRestartsGravityThatATickStopped) {
    KeysFixture game;
    game.form.Form_KeyDown(P);
    // The first tick, at 1000 ms, finds the game paused and stops timDrop, so the later 4000 ms
    // bring no more ticks. Resuming must start the timer again or the piece would hang.
    game.window.AdvanceBy(5000);
    EXPECT_FALSE(game.window.timDrop.Enabled());
    const std::int32_t row = game.form.PieceY[0];
    game.form.Form_KeyDown(P);
    EXPECT_TRUE(game.window.timDrop.Enabled());
    EXPECT_EQ(game.window.timDrop.Interval(), 1000);
    game.window.AdvanceBy(1000);
    EXPECT_EQ(game.form.PieceY[0], row - 1);

    // With no tick during a short pause, gravity goes on with the running timer.
    game.form.Form_KeyDown(P);
    // The timer has just ticked, so 100 ms of pause contain no tick and it is still running. A
    // needless restart on resuming would move the due time 100 ms later.
    const std::int64_t due = game.window.DueMs(game.window.timDrop);
    game.window.AdvanceBy(100);
    game.form.Form_KeyDown(P);
    EXPECT_EQ(game.window.DueMs(game.window.timDrop), due);
}

TEST(Keys, PauseTwiceInTheSpawnDelay) {
    KeysFixture game;
    game.RunToSpawnDelay();
    game.form.Form_KeyDown(P);
    EXPECT_EQ(game.window.fills.size(), 1u);  // the cover
    game.form.Form_KeyDown(P);
    EXPECT_EQ(game.window.fills.size(), 1u + 234u);  // and the well again
    EXPECT_FALSE(game.window.timDrop.Enabled());     // no piece falls yet: nothing to restart
    // The two presses took no virtual time, so one 330 ms step still reaches the delay's first
    // tick.
    game.window.AdvanceBy(330);
    EXPECT_FALSE(game.form.SpawnPending);  // the next piece enters at the first delay tick
}

TEST(Keys, ReleasingTheSoftDropKeyInEveryState) {
    {
        SCOPED_TRACE("spawn delay: gravity restarts, its ticks wait for the spawn");
        KeysFixture game;
        game.RunToSpawnDelay();
        // No key-down came before this, yet the release still starts timDrop, at DropInterval and
        // not at the soft drop's 1 ms.
        game.form.Form_KeyUp(K);
        EXPECT_TRUE(game.window.timDrop.Enabled());
        EXPECT_EQ(game.window.timDrop.Interval(), game.form.DropInterval);
        const auto board = game.form.Board;
        // One millisecond short of the spawn, so a changed board here could not come from the next
        // piece entering.
        game.window.AdvanceBy(329);
        EXPECT_EQ(game.form.Board, board);
    }
    {
        SCOPED_TRACE("paused: restarts, and its first tick stops it again");
        KeysFixture game;
        game.form.Form_KeyDown(P);
        game.form.Form_KeyUp(K);
        EXPECT_TRUE(game.window.timDrop.Enabled());
        game.window.AdvanceBy(1000);
        EXPECT_FALSE(game.window.timDrop.Enabled());
    }
    for (bool afterAGame : {false, true}) {
        SCOPED_TRACE(afterAGame ? "after a game over" : "before the first game");
        // A bare TestGame, since KeysFixture would already have started a game.
        TestGame game;
        if (afterAGame) {
            // Squares pile up in columns 4 and 5 without ever filling a row, two rows each, so
            // twenty are more than enough to end the game.
            game.window.ScriptKinds(std::vector<std::int32_t>(20, 6));
            game.form.cmdStart_Click();
            while (game.form.GameRunning) ASSERT_TRUE(game.window.FireNextTimer());
        }
        game.form.SoftDrop = afterAGame;  // held through the end of the game
        const auto board = game.form.Board;
        // Releasing must still clear SoftDrop, or the flag would carry on as held, but it may not
        // start timDrop when there is no game to drive.
        game.form.Form_KeyUp(K);
        EXPECT_FALSE(game.form.SoftDrop);
        EXPECT_FALSE(game.window.timDrop.Enabled());
        EXPECT_FALSE(game.window.timWait.Enabled());
        EXPECT_EQ(game.form.Board, board);
    }
}

TEST(Keys, HoldingTheSoftDropKeyFallsAtOneMillisecondForFivefoldPoints) {
    KeysFixture game;
    game.form.Form_KeyDown(K);
    EXPECT_TRUE(game.form.SoftDrop);
    EXPECT_EQ(game.window.timDrop.Interval(), 1);
    // Repeated key-downs restart the 1 ms countdown; the piece falls a row per tick.
    for (std::int32_t ms = 0; ms < 30; ++ms) {
        // Time moves before the key repeats, so each 1 ms countdown runs out before the next press
        // restarts it.
        game.window.AdvanceBy(1);
        game.form.Form_KeyDown(K);
    }
    // 24 ticks take the piece from row 25 to row 1 and the 25th locks it. The last five key-downs
    // fall in the spawn delay and are ignored.
    EXPECT_TRUE(game.form.SpawnPending);  // fallen 24 rows and locked within 30 ms
    EXPECT_EQ(game.form.Score, 24 * 10);
    game.window.AdvanceBy(330);  // the next piece enters at the normal interval
    EXPECT_EQ(game.window.timDrop.Interval(), 1000);
    game.window.AdvanceBy(1000);
    // SoftDrop outlives the lock but the 1 ms interval does not: the new piece falls at 1000 ms
    // and still earns 10 a row, until a new key-down speeds it up.
    EXPECT_EQ(game.form.Score, 24 * 10 + 10);  // still held: five times the points
    game.form.Form_KeyUp(K);
    EXPECT_EQ(game.window.timDrop.Interval(), 1000);
    // The release starts a full new countdown from now, and does not keep what was left of the
    // running one.
    EXPECT_EQ(game.window.DueMs(game.window.timDrop), game.window.nowMs + 1000);
}

TEST(Keys, ReleasingTheSoftDropKeyAfterAPressBringsBackTheLevelsInterval) {
    struct ReleaseCase {
        std::int32_t level, intervalMs, pointsPerRow;
    };
    const ReleaseCase cases[] = {{0, 1000, 2}, {3, 600, 5}};
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        KeysFixture game;
        frmOnePlayer& f = game.form;
        f.Level = c.level;
        f.ApplyLevel();
        f.Form_KeyDown(K);
        ASSERT_EQ(game.window.timDrop.Interval(), 1);
        game.window.AdvanceBy(3);
        const std::int32_t row = f.PieceY[0];
        EXPECT_EQ(row, 22);
        // At level 3 a row is worth 5 points, so three soft-dropped rows give 3 * 5 * 5 = 75. The
        // two normal rows further down add 10, for 85.
        EXPECT_EQ(f.Score, 3 * 5 * c.pointsPerRow);
        f.Form_KeyUp(K);
        EXPECT_FALSE(f.SoftDrop);
        EXPECT_EQ(game.window.timDrop.Interval(), c.intervalMs);
        EXPECT_EQ(game.window.DueMs(game.window.timDrop), game.window.nowMs + c.intervalMs);
        // Stopping one millisecond early and then stepping once shows that the first normal row
        // takes the level's full interval, counted from the release.
        game.window.AdvanceBy(c.intervalMs - 1);
        EXPECT_EQ(f.PieceY[0], row);
        game.window.AdvanceBy(1);
        EXPECT_EQ(f.PieceY[0], row - 1);
        game.window.AdvanceBy(c.intervalMs);
        EXPECT_EQ(f.PieceY[0], row - 2);
        EXPECT_EQ(f.Score, 3 * 5 * c.pointsPerRow + 2 * c.pointsPerRow);
    }
}

TEST(Keys, KeysDoNothingWhileNoGameRuns) {
    TestGame game;
    // cmdStart_Click has not run, so no game exists to act on. 0 and 65 are not among the movement
    // and turn keys that a start sets.
    for (std::int32_t key : {J, L, K, O, I, P, 0, 65}) game.form.Form_KeyDown(key);
    EXPECT_FALSE(game.form.Paused);
    EXPECT_FALSE(game.form.SoftDrop);
    EXPECT_TRUE(game.window.fills.empty());
}

TEST(Keys, TurnKeysTurnBothWays) {
    KeysFixture game;
    game.PutPiece(game.form.PieceKind, {{{3, 12}, {4, 12}, {5, 12}, {6, 12}}});
    game.form.Form_KeyDown(O);
    EXPECT_EQ(game.form.Orientation, 2);
    game.form.Form_KeyDown(I);
    EXPECT_EQ(game.form.Orientation, 1);
    // Turning one way and back must return the piece to its old column as well as to its old
    // orientation, without drifting.
    EXPECT_EQ(game.form.PieceX[0], 3);
}

}  // namespace
}  // namespace kelmora::test
