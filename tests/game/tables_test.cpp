// The speed of every level, the reward of every clear and the colour of every kind, against
// values typed here from docs/rules.md.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/design_values.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

// DropInterval by level, 0..35; level 0 keeps the 1000 that Start set.
constexpr std::int32_t kDesignIntervalMs[36] = {
    1000, 800, 700, 600, 500, 450, 400, 350, 300, 250, 225, 200,  // 0..11
    175,  150, 140, 130, 120, 110, 100, 90,  80,  70,  60,  50,   // 12..23
    40,   40,  40,  40,  40,  40,  30,  30,  30,  30,  30,  30,   // 24..35
};

TEST(SpeedTable, EveryLevelUpSetsItsInterval) {
    // Four rows at a time, so every second lock raises the level by exactly one.
    StartedGame game;
    frmOnePlayer& f = game.form;
    EXPECT_EQ(f.DropInterval, kDesignIntervalMs[0]);
    EXPECT_EQ(game.window.timDrop.Interval(), kDesignIntervalMs[0]);
    for (std::int32_t level = 1; level < 36; ++level) {
        SCOPED_TRACE(level);
        f.ScoreLines(4);
        f.ScoreLines(4);
        ASSERT_EQ(f.Level, level);
        EXPECT_EQ(f.DropInterval, kDesignIntervalMs[level]);
        EXPECT_EQ(game.window.timDrop.Interval(), kDesignIntervalMs[level]);
    }
}

TEST(SpeedTable, ApplyLevelAtTheBordersFarAboveAndPastTheLimit) {
    // Each level set straight, so that levels no game reaches are tried too. A level above
    // 999,999 is held there; whether gravity runs is left as it was.
    struct LevelCase {
        const char* name;
        std::int32_t level, heldLevel, intervalMs;
    };
    const LevelCase cases[] = {
        {"0 keeps Start's interval", 0, 0, 1000},
        {"1", 1, 1, 800},
        {"9", 9, 9, 250},
        {"23, the last listed", 23, 23, 50},
        {"24, the first of 24..29", 24, 24, 40},
        {"29, the last of 24..29", 29, 29, 40},
        {"30", 30, 30, 30},
        {"31", 31, 31, 30},
        {"36", 36, 36, 30},
        {"100", 100, 100, 30},
        {"12345", 12345, 12345, 30},
        {"the highest, 999,999", 999'999, 999'999, 30},
        {"just beyond the highest", 1'000'000, 999'999, 30},
        {"far beyond the highest", 1'000'005, 999'999, 30},
    };
    for (const LevelCase& c : cases) {
        for (bool running : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (running ? ", gravity on" : ", gravity off"));
            StartedGame game;
            game.window.timDrop.SetEnabled(running);
            game.form.Level = c.level;
            game.form.ApplyLevel();
            EXPECT_EQ(game.form.Level, c.heldLevel);
            EXPECT_EQ(game.form.DropInterval, c.intervalMs);
            EXPECT_EQ(game.window.timDrop.Interval(), c.intervalMs);
            EXPECT_EQ(game.window.timDrop.Enabled(), running);
        }
    }
}

TEST(ClearTable, EveryClearAndComboPaysAndShowsItsAmount) {
    // Consecutive clearing locks at one level, scored one after the other; no level-up between.
    // After each lock: what it added (bonus included), both messages, the combo's count and
    // weight. The combo message is the key help that Start leaves until a second lock clears.
    struct Lock {
        std::int32_t rows;
        std::int64_t award;
        const char* clearMessage;
        const char* comboMessage;
        std::int32_t comboWeight;
    };
    struct ClearCase {
        const char* name;
        std::int32_t level;
        std::vector<Lock> locks;
    };
    constexpr const char* kHelp = "I = Rotate, O = Rotate Other way";
    const ClearCase cases[] = {
        {"the worked example at level 0: a single, then a double",
         0,
         {{1, 600, "Single - 600", kHelp, 1}, {2, 1600 + 1600, "Double - 1,600", " 2-hit combo - 1,600", 4}}},
        {"double at level 0", 0, {{2, 1600, "Double - 1,600", kHelp, 3}}},
        {"triple at level 0", 0, {{3, 5000, "Triple - 5,000", kHelp, 8}}},
        {"quadruple at level 0", 0, {{4, 20000, "*** Quadruple - 20,000 ***", kHelp, 20}}},
        {"single at level 3", 3, {{1, 1500, "Single - 1,500", kHelp, 1}}},
        {"double at level 3", 3, {{2, 4000, "Double - 4,000", kHelp, 3}}},
        {"triple at level 3", 3, {{3, 12500, "Triple - 12,500", kHelp, 8}}},
        {"quadruple at level 3", 3, {{4, 50000, "*** Quadruple - 50,000 ***", kHelp, 20}}},
        // Two of a kind at level 1 (multiplier 3): the second adds 2 x 100 x twice the weight.
        {"two singles at level 1",
         1,
         {{1, 900, "Single - 900", kHelp, 1}, {1, 900 + 1200, "Single - 900", " 2-hit combo - 1,200", 2}}},
        {"two doubles at level 1",
         1,
         {{2, 2400, "Double - 2,400", kHelp, 3}, {2, 2400 + 3600, "Double - 2,400", " 2-hit combo - 3,600", 6}}},
        {"two triples at level 1",
         1,
         {{3, 7500, "Triple - 7,500", kHelp, 8}, {3, 7500 + 9600, "Triple - 7,500", " 2-hit combo - 9,600", 16}}},
        {"two quadruples at level 1",
         1,
         {{4, 30000, "*** Quadruple - 30,000 ***", kHelp, 20},
          {4, 30000 + 24000, "*** Quadruple - 30,000 ***", " 2-hit combo - 24,000", 40}}},
        {"three singles at level 0",
         0,
         {{1, 600, "Single - 600", kHelp, 1},
          {1, 600 + 800, "Single - 600", " 2-hit combo - 800", 2},
          {1, 600 + 1800, "Single - 600", " 3-hit combo - 1,800", 3}}},
        {"two singles then four rows at level 1",
         1,
         {{1, 900, "Single - 900", kHelp, 1},
          {1, 900 + 1200, "Single - 900", " 2-hit combo - 1,200", 2},
          {4, 30000 + 19800, "*** Quadruple - 30,000 ***", " 3-hit combo - 19,800", 22}}},
    };
    for (const ClearCase& c : cases) {
        StartedGame game;
        frmOnePlayer& f = game.form;
        f.Level = c.level;
        f.LinesCleared = 8 * c.level;
        f.NextLevelAt = 1000;
        std::int32_t lines = f.LinesCleared;
        for (std::size_t n = 0; n < c.locks.size(); ++n) {
            const Lock& lock = c.locks[n];
            SCOPED_TRACE(testing::Message() << c.name << ", lock " << n + 1);
            const std::int64_t before = game.Total();
            f.ScoreLines(lock.rows);
            lines += lock.rows;
            EXPECT_EQ(game.Total() - before, lock.award);
            EXPECT_EQ(game.window.lblScoring(0).caption, lock.clearMessage);
            EXPECT_EQ(game.window.lblScoring(1).caption, lock.comboMessage);
            EXPECT_EQ(f.ComboCount, static_cast<std::int32_t>(n + 1));
            EXPECT_EQ(f.ComboWeight, lock.comboWeight);
            EXPECT_EQ(f.LinesCleared, lines);
            EXPECT_EQ(game.window.LabelOf(LabelId::lblLines).caption, ' ' + std::to_string(lines));
        }
    }
}

TEST(KindColours, SettledFallingAndPreviewedCellsOfEveryKind) {
    for (std::int32_t kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        const ColourWord colour = kDesignKindColours[kind];
        TestGame game;
        frmOnePlayer& f = game.form;
        f.BoardAt(1, 1) = kind;       // settled
        f.BoardAt(2, 1) = kind + 10;  // falling
        f.DrawBoard();
        EXPECT_EQ(game.window.CellColour(1, 1), colour);
        EXPECT_EQ(game.window.CellColour(2, 1), colour);
        f.BoardAt(3, 1) = kind + 10;
        f.DrawChangedCells();
        EXPECT_EQ(game.window.CellColour(3, 1), colour);
        f.NextKind = kind;
        f.DrawPreview();
        EXPECT_EQ(game.window.fills.back().colour, colour);
    }
}

}  // namespace
}  // namespace kelmora::test
