// Start, spawning, gravity and the spawn delay, against the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/well_geometry.h"
#include "tests/support/design_values.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

std::int32_t LowestRow(const frmOnePlayer& f) {
    std::int32_t lowest = kGridRows;
    for (std::int32_t y : f.PieceY) lowest = std::min(lowest, y);
    return lowest;
}

TEST(Start, SetsUpAGameAndSpawnsTheFirstPiece) {
    TestGame game;
    game.window.lblScoring(3).caption = "GAME OVER";
    game.window.ScriptKinds({3, 5, 2});
    game.window.nowMs = 4321;
    game.form.cmdStart_Click();
    const frmOnePlayer& f = game.form;
    EXPECT_EQ(f.KeyLeft, 74);
    EXPECT_EQ(f.KeyRight, 76);
    EXPECT_EQ(f.KeySoftDrop, 75);
    EXPECT_EQ(f.KeyRotateOther, 79);
    EXPECT_EQ(f.KeyRotate, 73);
    EXPECT_EQ(game.window.lblScoring(3).caption, "");
    EXPECT_EQ(game.window.seeds, 1);
    EXPECT_FLOAT_EQ(game.window.lastSeed, 12 * 3600 + 4.321f);
    EXPECT_TRUE(f.GameRunning);
    EXPECT_FALSE(f.Paused);
    EXPECT_FALSE(f.SpawnPending);
    EXPECT_EQ(f.NextLevelAt, 8);
    EXPECT_EQ(f.DropInterval, 1000);
    EXPECT_EQ(game.window.LabelOf(LabelId::lblLines).caption, " 0");
    EXPECT_EQ(game.window.LabelOf(LabelId::lblLevel).caption, " 0");
    EXPECT_FALSE(game.window.cmdStart.visible);
    EXPECT_TRUE(game.window.timDrop.Enabled());
    EXPECT_EQ(game.window.timDrop.Interval(), 1000);
    EXPECT_FALSE(game.window.timWait.Enabled());
    // The first kind falls, the second is in the preview, the third is still unchosen.
    EXPECT_EQ(f.PieceKind, 3);
    EXPECT_EQ(f.NextKind, 5);
    EXPECT_EQ(f.Orientation, 1);
    EXPECT_EQ(game.window.fills.back().colour, DesignKindColour(3));  // the spawn's cells come last
    for (const Cell& c : DesignSpawnCells(3)) EXPECT_EQ(f.BoardAt(c.x, c.y), 13);
    // The key help stays until the first lock.
    EXPECT_EQ(game.window.lblScoring(0).caption, "J = Left, L = Right, K = Down");
}

TEST(Start, ThePreviewShowsTheKindAfterTheFallingOne) {
    TestGame game;
    game.window.ScriptKinds({7, 2});
    game.form.cmdStart_Click();
    std::vector<FillRecord> preview;
    for (const FillRecord& r : game.window.fills)
        if (r.x2 <= kPreviewBox.x2 && r.y1 >= kPreviewBox.y1) preview.push_back(r);
    ASSERT_EQ(preview.size(), 2u + 3u);  // the first choice (kind 7: box and bar), then kind 2
    EXPECT_EQ(preview.back().colour, DesignKindColour(2));
}

TEST(Start, ClearsThePauseOfAGameThatEndedPausedAndTheNewPieceFalls) {
    TestGame game;
    game.window.ScriptKinds({7, 6, 2, 4});
    game.form.cmdStart_Click();
    // A straight piece closes row 1, and a tower in column 6 still reaches row 25 after the removal.
    game.PutPiece(7, {{{1, 4}, {1, 3}, {1, 2}, {1, 1}}});
    for (std::int32_t x = 2; x <= kWellColumns; ++x) game.form.BoardAt(x, 1) = 4;
    for (std::int32_t y = 2; y <= kWellRows; ++y) game.form.BoardAt(6, y) = 3;
    game.window.QueuePending([&] { game.form.Form_KeyDown(kP); });  // in the lock's pass
    game.window.FireNextTimer();                                    // the landing tick: lock, clear, game over
    ASSERT_FALSE(game.form.GameRunning);
    ASSERT_TRUE(game.form.Paused);
    ASSERT_EQ(game.window.lblScoring(3).caption, "GAME OVER");

    game.window.ScriptKinds({2, 4});
    game.form.cmdStart_Click();
    EXPECT_FALSE(game.form.Paused);
    EXPECT_TRUE(game.window.timDrop.Enabled());
    for (const Cell& c : {Cell{5, 26}, Cell{5, 25}, Cell{4, 25}, Cell{4, 24}})
        EXPECT_EQ(game.window.CellColour(c.x, c.y), DesignKindColour(2));  // the well is shown, not covered
    game.window.AdvanceBy(1000);
    EXPECT_EQ(LowestRow(game.form), 23);
    EXPECT_EQ(game.form.Score, 2);
    game.form.Form_KeyDown(kJ);  // the keys act again
    EXPECT_EQ(game.form.PieceX[0], 4);
}

TEST(Gravity, APieceFallsOneRowAnIntervalAndRestsOneIntervalBeforeItLocks) {
    TestGame game;
    game.window.ScriptKinds({6, 6, 6});
    game.form.cmdStart_Click();
    // The square spawns in rows 25-26 and needs 24 steps to reach the floor.
    for (std::int32_t step = 1; step <= 24; ++step) {
        game.window.AdvanceBy(999);
        EXPECT_EQ(LowestRow(game.form), 25 - step + 1) << step;
        game.window.AdvanceBy(1);
        EXPECT_EQ(LowestRow(game.form), 25 - step) << step;
    }
    EXPECT_EQ(game.form.Score, 24 * 2);
    game.window.AdvanceBy(999);
    EXPECT_FALSE(game.form.SpawnPending);  // resting on the floor, still falling
    game.window.AdvanceBy(1);
    EXPECT_TRUE(game.form.SpawnPending);  // locked, no points for the landing tick
    EXPECT_EQ(game.form.Score, 24 * 2);
    EXPECT_EQ(game.form.BoardAt(4, 1), 6);
    EXPECT_TRUE(game.window.timWait.Enabled());
    game.window.AdvanceBy(329);
    EXPECT_TRUE(game.form.SpawnPending);
    game.window.AdvanceBy(1);
    EXPECT_FALSE(game.form.SpawnPending);
    EXPECT_EQ(LowestRow(game.form), 25);
    EXPECT_FALSE(game.window.timWait.Enabled());
    EXPECT_EQ(game.window.DueMs(game.window.timDrop), game.window.nowMs + 1000);
}

TEST(Gravity, DropPointsPerRowFollowTheLevelAndTheSoftDrop) {
    struct PointsCase {
        std::int32_t level;
        bool softDrop;
        std::int32_t points;
    };
    const PointsCase cases[] = {{0, false, 2}, {0, true, 10}, {5, false, 7}, {5, true, 35}};
    for (const PointsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.softDrop ? " soft" : ""));
        TestGame game;
        game.window.ScriptKinds({4, 4});
        game.form.cmdStart_Click();
        game.form.Level = c.level;
        game.form.SoftDrop = c.softDrop;
        game.window.FireNextTimer();
        game.window.FireNextTimer();
        EXPECT_EQ(game.form.Score, 2 * c.points);
    }
}

TEST(Gravity, ATickDuringTheSpawnDelayChangesNothing) {
    TestGame game;
    game.window.ScriptKinds({6, 6, 6});
    game.form.cmdStart_Click();
    ASSERT_TRUE(game.window.RunToSpawnDelay());
    game.window.timDrop.SetEnabled(true);  // as a release of the soft-drop key in the delay leaves it
    const auto board = game.form.Board;
    const std::int32_t score = game.form.Score;
    game.form.timDrop_Timer();
    EXPECT_TRUE(game.window.timDrop.Enabled());
    EXPECT_EQ(game.form.Board, board);
    EXPECT_EQ(game.form.Score, score);
}

TEST(Gravity, TicksDuringAPauseMoveNothing) {
    TestGame game;
    game.window.ScriptKinds({6, 6, 6});
    game.form.cmdStart_Click();
    game.form.Paused = true;
    const auto board = game.form.Board;
    game.window.AdvanceBy(5000);
    EXPECT_EQ(game.form.Board, board);
    EXPECT_FALSE(game.window.timDrop.Enabled());  // the first tick stopped it

    // Paused in the spawn delay: the piece enters at the first tick after the pause ends.
    while (!game.window.timWait.Enabled()) {
        game.form.Paused = false;
        game.window.timDrop.SetEnabled(true);
        game.window.FireNextTimer();
    }
    game.form.Paused = true;
    game.window.AdvanceBy(330 * 5);
    EXPECT_TRUE(game.form.SpawnPending);
    EXPECT_TRUE(game.window.timWait.Enabled());
    game.form.Paused = false;
    game.window.AdvanceBy(330);
    EXPECT_FALSE(game.form.SpawnPending);
}

// docs/decisions.md, 8: a spawn cell that holds a settled cell ends the game and nothing is
// overwritten. The cells are those the lock's test (row 25, columns 3..6) does not see.
TEST(Spawn, APieceThatCannotEnterEndsTheGameAndKeepsEverySettledCell) {
    struct SpawnCase {
        const char* name;
        std::int32_t kind;
        Cell settled;
        bool enters;
    };
    const SpawnCase cases[] = {
        {"kind 1 on (5,24)", 1, {5, 24}, false},    {"kind 1 on (4,26)", 1, {4, 26}, false},
        {"kind 2 on (4,24)", 2, {4, 24}, false},    {"kind 2 on (5,26)", 2, {5, 26}, false},
        {"kind 3 on (6,26)", 3, {6, 26}, false},    {"kind 4 on (4,26)", 4, {4, 26}, false},
        {"kind 5 on (5,26)", 5, {5, 26}, false},    {"kind 6 on (4,26)", 6, {4, 26}, false},
        {"kind 6 on (5,26)", 6, {5, 26}, false},    {"kind 1 beside (4,24)", 1, {4, 24}, true},
        {"kind 2 beside (5,24)", 2, {5, 24}, true}, {"kind 7 under (3,26)", 7, {3, 26}, true},
        {"kind 3 beside (5,26)", 3, {5, 26}, true},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        game.window.ScriptKinds({6, c.kind, 4});  // a square first, then the kind under test
        game.form.cmdStart_Click();
        ASSERT_TRUE(game.window.RunToSpawnDelay());
        game.form.BoardAt(c.settled.x, c.settled.y) = 3;
        game.form.DrawBoard();
        const auto board = game.form.Board;
        const auto picture = game.window.wellPicture;
        game.window.fills.clear();
        game.window.AdvanceBy(330);  // the spawn-delay tick
        if (c.enters) {
            EXPECT_TRUE(game.form.GameRunning);
            EXPECT_EQ(game.form.PieceKind, c.kind);
            EXPECT_EQ(game.form.NextKind, 4);
            EXPECT_EQ(game.form.BoardAt(c.settled.x, c.settled.y), 3);
            continue;
        }
        EXPECT_FALSE(game.form.GameRunning);
        EXPECT_EQ(game.window.lblScoring(3).caption, "GAME OVER");
        EXPECT_TRUE(game.window.cmdStart.visible);
        EXPECT_FALSE(game.window.timDrop.Enabled());
        EXPECT_FALSE(game.window.timWait.Enabled());
        EXPECT_TRUE(game.form.SpawnPending);
        EXPECT_EQ(game.form.Board, board);
        EXPECT_EQ(game.window.wellPicture, picture);
        EXPECT_TRUE(game.window.fills.empty());  // not even the preview: it still shows the kind that found no room
        EXPECT_EQ(game.form.NextKind, c.kind);
        EXPECT_EQ(game.form.PieceKind, 6);
        EXPECT_EQ(game.window.randomNext, 2u);
        // Over is over: time passes and nothing falls or enters.
        game.window.AdvanceBy(5000);
        EXPECT_EQ(game.form.Board, board);
        EXPECT_FALSE(game.form.GameRunning);
    }
}

TEST(Spawn, APieceWithNoRoomEndsAPausedGameOnlyOnceThePauseIsOver) {
    TestGame game;
    game.window.ScriptKinds({6, 1, 4});
    game.form.cmdStart_Click();
    ASSERT_TRUE(game.window.RunToSpawnDelay());
    game.form.BoardAt(5, 24) = 3;  // in the way of the kind-1 piece
    game.form.Form_KeyDown(kP);
    game.window.AdvanceBy(330 * 4);
    EXPECT_TRUE(game.form.GameRunning);  // the delay's ticks wait for the pause to end
    game.form.Form_KeyDown(kP);
    game.window.AdvanceBy(330);
    EXPECT_FALSE(game.form.GameRunning);
    EXPECT_FALSE(game.form.Paused);
    EXPECT_EQ(game.window.CellColour(5, 24), DesignKindColour(3));  // the over well is shown, not covered
}

TEST(Spawn, APieceSpawnedOnSettledCellsLocksOneIntervalLater) {
    TestGame game;
    game.window.ScriptKinds({6, 6, 6});
    game.form.cmdStart_Click();
    ASSERT_TRUE(game.window.RunToSpawnDelay());
    game.form.BoardAt(4, 24) = 2;
    game.window.AdvanceBy(330);
    EXPECT_FALSE(game.form.SpawnPending);
    game.window.AdvanceBy(999);
    EXPECT_FALSE(game.form.SpawnPending);
    game.window.AdvanceBy(1);
    EXPECT_TRUE(game.form.SpawnPending);
    EXPECT_EQ(game.form.BoardAt(4, 25), 6);
}

TEST(Lock, ADropTickInTheLockPassDoesNothing) {
    TestGame game;
    game.window.ScriptKinds({7, 7, 7});
    game.form.cmdStart_Click();
    for (std::int32_t x = 1; x <= 5; ++x) game.form.BoardAt(x, 1) = 2;
    game.PutPiece(7, {{{6, 1}, {7, 1}, {8, 1}, {9, 1}}});
    game.form.SoftDrop = true;
    std::array<std::int32_t, kGridCells> inThePass{};
    game.window.QueuePending([&] {
        game.form.Form_KeyUp(kK);  // restarts timDrop inside the lock
        inThePass = game.form.Board;
        game.form.timDrop_Timer();
        EXPECT_EQ(game.form.Board, inThePass);
        EXPECT_TRUE(game.window.timDrop.Enabled());
    });
    game.window.FireNextTimer();  // the landing tick locks and clears row 1
    EXPECT_EQ(game.window.passes, 1);
    EXPECT_EQ(game.form.LinesCleared, 1);
    for (std::int32_t x = 1; x <= kWellColumns; ++x) EXPECT_EQ(game.form.BoardAt(x, 1), 0);
    EXPECT_TRUE(game.window.timWait.Enabled());
}

TEST(WholeGame, RunsToGameOverUntouchedAndStartsAgainClean) {
    TestGame game;
    game.window.ScriptKinds(std::vector<std::int32_t>(200, 6));
    game.form.cmdStart_Click();
    std::int32_t ticks = 0;
    while (game.form.GameRunning && ticks < 100000) {
        ASSERT_TRUE(game.window.FireNextTimer());
        ++ticks;
    }
    EXPECT_FALSE(game.form.GameRunning);
    EXPECT_EQ(game.window.lblScoring(3).caption, "GAME OVER");
    EXPECT_TRUE(game.window.cmdStart.visible);
    EXPECT_FALSE(game.window.timDrop.Enabled());
    EXPECT_FALSE(game.window.timWait.Enabled());
    // Squares stacked in columns 4..5: thirteen of them fill rows 1..26, the last one ends it.
    EXPECT_EQ(game.form.BoardAt(4, 25), 6);
    EXPECT_EQ(game.form.Score, 2 * (24 + 22 + 20 + 18 + 16 + 14 + 12 + 10 + 8 + 6 + 4 + 2));

    game.window.ScriptKinds({2, 3});
    game.form.cmdStart_Click();
    EXPECT_TRUE(game.form.GameRunning);
    EXPECT_EQ(game.form.Score, 0);
    EXPECT_EQ(game.window.lblScoring(3).caption, "");
    EXPECT_FALSE(game.window.cmdStart.visible);
    for (std::int32_t y = 1; y <= kWellRows; ++y)
        for (std::int32_t x = 1; x <= kWellColumns; ++x) {
            const std::int32_t code = game.form.BoardAt(x, y);
            EXPECT_TRUE(code == 0 || code == 12) << x << "," << y;
            EXPECT_EQ(game.window.CellColour(x, y), code == 0 ? 0u : DesignKindColour(2));
        }
}

}  // namespace
}  // namespace kelmora::test
