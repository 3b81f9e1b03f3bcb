// Settling a piece, removing full rows, and the end of a game.

#include <gtest/gtest.h>

#include "game/well_geometry.h"
#include "tests/support/design_values.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

// A running game in the falling state, whose piece a test puts where it needs it.
struct LockFixture : TestGame {
    // The start spawns a square, but the tests replace it through PutPiece and mostly call
    // LockPiece directly, which skips the landing tick and its timing.
    LockFixture() {
        window.ScriptKinds({6, 6, 6});
        form.cmdStart_Click();
    }
    // Writes the whole row, so a gap is emptied even if it held a cell. The default gap of 0
    // matches no column and gives a full row.
    void FillRow(std::int32_t y, std::int32_t code, std::int32_t gapColumn = 0) {
        for (std::int32_t x = 1; x <= kWellColumns; ++x) form.BoardAt(x, y) = x == gapColumn ? 0 : code;
    }
};

TEST(Locking, ALockWithoutAFullRowEndsTheComboAndGoesOn) {
    LockFixture game;
    // Leftovers of an earlier combo, set by hand so that the zeros and the empty caption below can
    // only come from the lock resetting them.
    game.form.ComboCount = 3;
    game.form.ComboWeight = 5;
    game.window.lblScoring(0).caption = "Single - 600";
    game.PutPiece(7, {{{1, 1}, {2, 1}, {3, 1}, {4, 1}}});
    game.window.fills.clear();
    game.form.LockPiece();
    for (std::int32_t x = 1; x <= 4; ++x) EXPECT_EQ(game.form.BoardAt(x, 1), 7);
    // With no full row there is nothing to show before a removal, so the lock neither lets pending
    // events run nor waits.
    EXPECT_EQ(game.window.passes, 0);
    EXPECT_EQ(game.window.waits, 0);
    EXPECT_EQ(game.form.ComboCount, 0);
    EXPECT_EQ(game.form.ComboWeight, 0);
    EXPECT_EQ(game.window.lblScoring(0).caption, "");
    EXPECT_EQ(game.window.lblScoring(1).caption, "");
    EXPECT_EQ(game.form.LinesCleared, 0);
    EXPECT_EQ(game.window.fills.size(), 234u);  // the redraw, and no band
    EXPECT_TRUE(game.form.SpawnPending);
    EXPECT_TRUE(game.window.timWait.Enabled());
    EXPECT_FALSE(game.window.timDrop.Enabled());
}

TEST(Locking, FullRowsThreeAndFiveGoHighestFirstAndTheRestDrops) {
    LockFixture game;
    frmOnePlayer& f = game.form;
    // Each row is filled with its own number as the code, so after the drop a cell tells which row
    // it came from. The gaps in rows 1, 2 and 4 keep those rows from being full.
    game.FillRow(1, 1, 9);
    game.FillRow(2, 2, 8);
    game.FillRow(3, 3, 1);
    game.FillRow(4, 4, 7);
    game.FillRow(5, 5, 1);
    // Makes room for the piece in column 1. Row 4 still has its gap in column 7, so it stays
    // although the piece passes through it.
    f.BoardAt(1, 4) = 0;
    f.BoardAt(3, 6) = 6;
    f.BoardAt(9, 24) = 2;
    // A vertical straight piece in column 1 closes rows 3 and 5, not row 4.
    game.PutPiece(7, {{{1, 6}, {1, 5}, {1, 4}, {1, 3}}});
    game.window.fills.clear();

    std::vector<ColourWord> shownInThePass;
    // Reads column 5 on the screen while the lock is under way: the two full rows are banded in
    // grey and the others still stand at their old heights, since nothing has dropped yet.
    game.window.QueuePending([&] {
        for (std::int32_t y = 1; y <= 6; ++y) shownInThePass.push_back(game.window.CellColour(5, y));
        EXPECT_EQ(game.window.waits, 0);  // the pass comes before the wait
    });
    f.LockPiece();

    ASSERT_GE(game.window.fills.size(), 2u);
    // Going from the top down keeps row numbers valid: taking out row 5 moves only what lies above
    // it, so row 3 is still row 3.
    EXPECT_EQ(game.window.fills[0].y1, RowBand(5).y1);  // scanned from the top
    EXPECT_EQ(game.window.fills[1].y1, RowBand(3).y1);
    const std::vector<ColourWord> expectedInPass{DesignKindColour(1), DesignKindColour(2), kDesignRowBandGrey,
                                                 DesignKindColour(4), kDesignRowBandGrey,  0};
    EXPECT_EQ(shownInThePass, expectedInPass);
    EXPECT_EQ(game.window.passes, 1);
    // Two full rows share a single wait.
    EXPECT_EQ(game.window.waits, 1);

    // Old rows 1, 2 and 4 end as rows 1..3; old row 6 and everything above fall by two.
    EXPECT_EQ(f.BoardAt(5, 1), 1);
    EXPECT_EQ(f.BoardAt(5, 2), 2);
    EXPECT_EQ(f.BoardAt(5, 3), 4);
    EXPECT_EQ(f.BoardAt(1, 3), 7);
    EXPECT_EQ(f.BoardAt(7, 3), 0);
    // The top cell of the piece, from (1, 6). Both removed rows lay below it, so it falls by two,
    // as does the cell from (9, 24) to (9, 22).
    EXPECT_EQ(f.BoardAt(1, 4), 7);
    EXPECT_EQ(f.BoardAt(3, 4), 6);
    EXPECT_EQ(f.BoardAt(5, 4), 0);
    EXPECT_EQ(f.BoardAt(9, 22), 2);
    EXPECT_EQ(f.BoardAt(9, 24), 0);
    for (std::int32_t x = 1; x <= kWellColumns; ++x) {
        EXPECT_EQ(f.BoardAt(x, 25), 0);
        EXPECT_EQ(f.BoardAt(x, 26), 0);
        EXPECT_EQ(f.BoardAt(x, 27), 0);
    }
    EXPECT_EQ(f.LinesCleared, 2);
    EXPECT_EQ(game.window.lblScoring(0).caption, "Double - 1,600");
    // The redraw replaced the bands.
    EXPECT_EQ(game.window.CellColour(5, 3), DesignKindColour(4));
    EXPECT_EQ(game.window.CellColour(5, 5), 0u);
    EXPECT_EQ(f.DrawnBoard, f.Board);
}

TEST(Locking, RowsAtTheTopMoveDownAndTheTopRowsRefillFromTheEmptyRowAbove) {
    // The piece stands in column 9, rows 1..4, but only the rows filled beforehand become full, so
    // the same piece clears one row or two.
    for (std::int32_t rows : {1, 2}) {
        SCOPED_TRACE(testing::Message() << rows << " full rows");
        LockFixture game;
        frmOnePlayer& f = game.form;
        for (std::int32_t y = 1; y <= rows; ++y) game.FillRow(y, 1, 9);
        // Settled cells in rows 25 and 26, away from columns 3..6 so that the game goes on.
        f.BoardAt(1, 25) = 3;
        f.BoardAt(9, 25) = 4;
        f.BoardAt(2, 26) = 5;
        f.BoardAt(8, 26) = 6;
        game.PutPiece(7, {{{9, 4}, {9, 3}, {9, 2}, {9, 1}}});
        f.LockPiece();
        ASSERT_EQ(f.LinesCleared, rows);
        // The range goes one row past the visible 26 and checks empty cells too, so a copy left
        // behind at the top fails as well. With two rows cleared, row 26 ends in row 24 and rows
        // 25..27 are empty.
        for (std::int32_t y = 20; y <= 27; ++y) {
            for (std::int32_t x = 1; x <= kWellColumns; ++x) {
                std::int32_t expected = 0;
                if (y == 25 - rows && x == 1) expected = 3;
                if (y == 25 - rows && x == 9) expected = 4;
                if (y == 26 - rows && x == 2) expected = 5;
                if (y == 26 - rows && x == 8) expected = 6;
                EXPECT_EQ(f.BoardAt(x, y), expected) << x << "," << y;
            }
        }
        EXPECT_EQ(game.window.CellColour(8, 26 - rows), DesignKindColour(6));
        EXPECT_EQ(game.window.CellColour(8, 26), 0u);
        EXPECT_TRUE(f.GameRunning);
    }
}

TEST(Locking, FourFullRows) {
    LockFixture game;
    for (std::int32_t y = 1; y <= 4; ++y) game.FillRow(y, 3, 9);
    // The clear uses up the whole piece, and this cell above it falls four rows, from 5 to 1.
    game.form.BoardAt(2, 5) = 5;
    game.PutPiece(7, {{{9, 4}, {9, 3}, {9, 2}, {9, 1}}});
    game.form.LockPiece();
    EXPECT_EQ(game.form.LinesCleared, 4);
    EXPECT_EQ(game.form.BoardAt(2, 1), 5);
    EXPECT_EQ(game.window.lblScoring(0).caption, "*** Quadruple - 20,000 ***");
}

TEST(Locking, TheGameEndsOnASettledCellInRowTwentyFiveColumnsThreeToSix) {
    for (std::int32_t row : {25, 26}) {
        for (std::int32_t x = 1; x <= kWellColumns; ++x) {
            SCOPED_TRACE(testing::Message() << "column " << x << ", row " << row);
            LockFixture game;
            game.PutPiece(7, {{{1, 1}, {2, 1}, {3, 1}, {4, 1}}});
            game.form.BoardAt(x, row) = 2;
            game.form.LockPiece();
            // Row 26 does not count, nor do columns 1, 2 and 7..9 of row 25. The piece itself lies
            // in row 1 and fills no row, so the placed cell alone decides.
            const bool over = row == 25 && x >= 3 && x <= 6;
            EXPECT_EQ(game.form.GameRunning, !over);
            EXPECT_EQ(game.window.timWait.Enabled(), !over);
            EXPECT_EQ(game.window.cmdStart.visible, over);
            EXPECT_EQ(game.window.lblScoring(3).caption, over ? "GAME OVER" : "");
            // Gravity is off either way: the game is over, or timWait has taken over until the
            // next spawn.
            EXPECT_FALSE(game.window.timDrop.Enabled());
        }
    }
}

TEST(Locking, ALockThatClearsRowsScoresAndRedrawsBeforeTheGameOverTest) {
    // A tower in column 6 reaches into the spawn area; the clear of row 1 moves it down by one.
    struct TowerCase {
        const char* name;
        std::int32_t towerTop;
        bool over;
    };
    const TowerCase cases[] = {
        {"up to row 25: row 25 is free after the removal, the game goes on", 25, false},
        {"up to row 26: row 25 still holds a cell after the removal, the game ends", 26, true},
    };
    for (const TowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        LockFixture game;
        game.FillRow(1, 4, 1);
        for (std::int32_t y = 2; y <= c.towerTop; ++y) game.form.BoardAt(6, y) = 3;
        game.PutPiece(7, {{{1, 4}, {1, 3}, {1, 2}, {1, 1}}});
        game.form.LockPiece();
        EXPECT_EQ(game.form.LinesCleared, 1);
        // The points for the cleared row count even when the same lock ends the game.
        EXPECT_EQ(game.form.Score, 600);
        EXPECT_EQ(game.window.lblScoring(0).caption, "Single - 600");
        EXPECT_EQ(game.form.BoardAt(6, 24), 3);
        EXPECT_EQ(game.form.BoardAt(6, 25), c.over ? 3 : 0);
        // The piece's cell from (1, 2), now in row 1. Seeing it proves that the board was drawn
        // after the removal.
        EXPECT_EQ(game.window.CellColour(1, 1), DesignKindColour(7));  // redrawn, over or not
        EXPECT_EQ(game.form.GameRunning, !c.over);
        EXPECT_EQ(game.window.lblScoring(3).caption, c.over ? "GAME OVER" : "");
    }
}

}  // namespace
}  // namespace kelmora::test
