// The speed of every level, the reward of every clear and the colour of every kind, against the
// values of the design.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

// DropInterval by level, 0..35; level 0 keeps the 1000 that Start set.
constexpr std::int32_t kDesignIntervalMs[36] = {
    1000, 800, 700, 600, 500, 450, 400, 350, 300, 250, 225, 200,  // 0..11
    175,  150, 140, 130, 120, 110, 100, 90,  80,  70,  60,  50,   // 12..23
    40,   40,  40,  40,  40,  40,  30,  30,  30,  30,  30,  30,   // 24..35
};

// ScoreLines adds the rows, compares LinesCleared with NextLevelAt and raises the level by at most
// one per call. With 8 lines to a level, two calls of 4 rows reach each threshold exactly: 8 lines
// give level 1, 16 give level 2, and 280 give level 35.
TEST(SpeedTable, EveryLevelUpSetsItsInterval) {
    // Four rows at a time, so every second lock raises the level by exactly one.
    StartedGame game;
    frmOnePlayer& f = game.form;
    EXPECT_EQ(f.DropInterval, kDesignIntervalMs[0]);
    // ApplyLevel stores the interval in the form and then passes it to the timer, so both places
    // are compared; a match in one says nothing about the other.
    EXPECT_EQ(game.window.timDrop.interval, kDesignIntervalMs[0]);
    for (std::int32_t level = 1; level < 36; ++level) {
        SCOPED_TRACE(level);
        f.ScoreLines(4);
        f.ScoreLines(4);
        // An assertion that stops the test, because after a missed level-up each later row of the
        // table would be compared with the wrong level.
        ASSERT_EQ(f.Level, level);
        EXPECT_EQ(f.DropInterval, kDesignIntervalMs[level]);
        EXPECT_EQ(game.window.timDrop.interval, kDesignIntervalMs[level]);
    }
}

// The level is set directly and ApplyLevel called by hand, since climbing there through ScoreLines
// would take eight lines a level. ApplyLevel first lowers 1,000,005 to 999,999, and every level
// from 30 upward gets 30 ms.
TEST(SpeedTable, LevelsFarAboveThirty) {
    struct FarCase {
        const char* name;
        std::int32_t level;
    };
    const FarCase cases[] = {{"36", 36},
                             {"100", 100},
                             {"12345", 12345},
                             {"the highest, 999,999", 999'999},
                             {"beyond the highest", 1'000'005}};
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartedGame game;
        game.form.Level = c.level;
        game.form.ApplyLevel();
        EXPECT_EQ(game.form.DropInterval, 30);
        EXPECT_EQ(game.window.timDrop.interval, 30);
    }
}

TEST(ClearTable, BasePointsCaptionsAndWeightsOfEveryClear) {
    // Two locks of the same clear in a row at level 1 (multiplier 3): the first pays the base
    // points, the second adds the bonus 2 x 100 x (twice the clear's weight).
    struct ClearRow {
        const char* name;
        std::int32_t rows;
        // Already multiplied by 3, the multiplier of level 1, as is bonusAward; the messages show
        // the same multiplied amounts.
        std::int64_t clearAward;
        const char* clearMessage;
        std::int32_t weight;
        std::int64_t bonusAward;
        // The leading blank comes from CountText, which puts a space before the count.
        const char* comboMessage;
    };
    const ClearRow cases[] = {
        {"single", 1, 3 * 300, "Single - 900", 1, 3 * 2 * 100 * 2, " 2-hit combo - 1,200"},
        {"double", 2, 3 * 800, "Double - 2,400", 3, 3 * 2 * 100 * 6, " 2-hit combo - 3,600"},
        {"triple", 3, 3 * 2500, "Triple - 7,500", 8, 3 * 2 * 100 * 16, " 2-hit combo - 9,600"},
        {"quadruple", 4, 3 * 10000, "*** Quadruple - 30,000 ***", 20, 3 * 2 * 100 * 40, " 2-hit combo - 24,000"},
    };
    for (const ClearRow& c : cases) {
        SCOPED_TRACE(c.name);
        StartedGame game;
        // Each case needs its own game, because the combo count, the weight and the captions carry
        // over from one lock to the next.
        frmOnePlayer& f = game.form;
        // The multiplier is the level plus 2, so level 1 gives the 3 used in the table.
        f.Level = 1;
        f.LinesCleared = 8;
        f.NextLevelAt = 1000;  // no level-up in between
        f.ComboCount = 0;
        f.ComboWeight = 0;
        // Emptied so that the check after the first lock can tell that no combo message was
        // written.
        game.window.lblScoring(1).caption.clear();

        std::int64_t before = game.Total();
        // The first lock raises ComboCount to 1, and the bonus needs at least 2, so only the clear
        // itself is paid.
        f.ScoreLines(c.rows);
        EXPECT_EQ(game.Total() - before, c.clearAward);
        EXPECT_EQ(game.window.lblScoring(0).caption, c.clearMessage);
        EXPECT_EQ(game.window.lblScoring(1).caption, "");
        EXPECT_EQ(f.ComboCount, 1);
        EXPECT_EQ(f.ComboWeight, c.weight);
        EXPECT_EQ(f.LinesCleared, 8 + c.rows);

        before = game.Total();
        f.ScoreLines(c.rows);
        // The weight of this clear is added before the bonus is worked out. For the double it is 3
        // + 3 = 6, so the bonus is 2 x 100 x 6 = 1,200, times 3 is 3,600, and with the clear's
        // 2,400 the total rises by 6,000.
        EXPECT_EQ(game.Total() - before, c.clearAward + c.bonusAward);
        EXPECT_EQ(game.window.lblScoring(0).caption, c.clearMessage);
        EXPECT_EQ(game.window.lblScoring(1).caption, c.comboMessage);
        EXPECT_EQ(f.ComboCount, 2);
        EXPECT_EQ(f.ComboWeight, 2 * c.weight);
        EXPECT_EQ(game.window.LabelOf(LabelId::lblLines).caption, ' ' + std::to_string(8 + 2 * c.rows));
    }
}

TEST(KindColours, SettledFallingAndPreviewedCellsOfEveryKind) {
    struct KindRow {
        std::int32_t kind;
        // The lowest byte is red, then green, then blue: 0x000000FF is red and 0x0000FFFF yellow.
        ColourWord colour;
    };
    const KindRow cases[] = {
        {1, 0x00008080}, {2, 0x0000FFFF}, {3, 0x00808000}, {4, 0x00FF0000},
        {5, 0x00FF00FF}, {6, 0x000000FF}, {7, 0x0000FF00},
    };
    for (const KindRow& c : cases) {
        SCOPED_TRACE(c.kind);
        TestGame game;
        frmOnePlayer& f = game.form;
        f.BoardAt(1, 1) = c.kind;       // settled
        f.BoardAt(2, 1) = c.kind + 10;  // falling
        f.DrawBoard();
        EXPECT_EQ(game.window.CellColour(1, 1), c.colour);
        EXPECT_EQ(game.window.CellColour(2, 1), c.colour);
        // Set after the full draw, so this cell differs from what was last drawn and is painted by
        // DrawChangedCells instead of DrawBoard.
        f.BoardAt(3, 1) = c.kind + 10;
        f.DrawChangedCells();
        EXPECT_EQ(game.window.CellColour(3, 1), c.colour);
        f.NextKind = c.kind;
        f.DrawPreview();
        // DrawPreview fills the background box first and the shape after it, so the last fill
        // carries the kind's colour.
        EXPECT_EQ(game.window.fills.back().colour, c.colour);
    }
}

}  // namespace
}  // namespace kelmora::test
