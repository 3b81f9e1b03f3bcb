// Points, combos, lines and levels.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "game/number_text.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

TEST(NumberText, GroupsOfThreeWithoutLeadingZeros) {
    const std::pair<std::int64_t, const char*> cases[] = {{5, "5"},
                                                          {600, "600"},
                                                          {1600, "1,600"},
                                                          {20000, "20,000"},
                                                          {999999, "999,999"},
                                                          {1234567, "1,234,567"},
                                                          {1000000000, "1,000,000,000"},
                                                          {3000003000000, "3,000,003,000,000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(GroupThousands(value), text);
    // CountText puts a space before the number, as in the level captions of the next test, which
    // GroupThousands does not.
    EXPECT_EQ(CountText(0), " 0");
    EXPECT_EQ(CountText(123), " 123");
}

TEST(Scoring, LevelRisesAtEveryEighthLineAndThePointsUseTheOldLevel) {
    struct LevelCase {
        const char* name;
        std::int32_t linesBefore, levelBefore, rows, level, nextLevelAt, interval;
        std::int64_t award;
        const char* levelCaption;  // Start's " 0" stays until a level-up writes the label
    };
    // The award is the points for the rows times the level before the lock plus 2. For 15 + 1
    // lines that is 300 x 3 = 900, although the level is 2 afterwards. In the third case 15 lines
    // stay below 16, so the interval is still the 1000 of the start: setting Level by hand does
    // not change the timer.
    const LevelCase cases[] = {
        {"6 + 4 lines", 6, 0, 4, 1, 16, 800, 20000, " 1"},
        {"15 + 1 lines", 15, 1, 1, 2, 24, 700, 900, " 2"},
        {"14 + 1 lines stays", 14, 1, 1, 1, 16, 1000, 900, " 0"},
        {"190 + 2 lines to level 24", 190, 23, 2, 24, 200, 40, 800 * 25, " 24"},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartedGame game;
        frmOnePlayer& f = game.form;
        f.LinesCleared = c.linesBefore;
        f.Level = c.levelBefore;
        // Levels are eight lines apart, so level 1 ends at 16 and level 23 at 192, which 190 + 2
        // lines just reach.
        f.NextLevelAt = 8 * (c.levelBefore + 1);
        // With no combo running, this lock counts as the first and earns no bonus, so the total is
        // the clear's award alone.
        f.ComboCount = 0;
        f.ScoreLines(c.rows);
        EXPECT_EQ(f.Level, c.level);
        EXPECT_EQ(f.NextLevelAt, c.nextLevelAt);
        EXPECT_EQ(f.LinesCleared, c.linesBefore + c.rows);
        EXPECT_EQ(game.window.timDrop.Interval(), c.interval);
        EXPECT_EQ(game.Total(), c.award);
        EXPECT_EQ(game.window.LabelOf(LabelId::lblLevel).caption, c.levelCaption);
    }
}

TEST(Scoring, BillionsCarry) {
    struct CarryCase {
        const char* name;
        std::int32_t level, score, billions;
        std::int64_t points;
        std::int32_t expectScore, expectBillions;
    };
    // AddScore multiplies the points by the level plus 2. At level 0, 300 points add 600 and reach
    // exactly one billion, which leaves a score of 0 and carries 1; 299 points add 598 and carry
    // nothing. In the last case 3,000 billions join the 2 already there, and 3,000,000 joins the
    // 5.
    const CarryCase cases[] = {
        {"999,999,400 + 600", 0, 999'999'400, 0, 300, 0, 1},
        {"just below", 0, 999'999'400, 0, 299, 999'999'998, 0},
        // 3,000,000 points at level 999,999: 3,000,003,000,000, far past 32 bits.
        {"several billions at once", 999'999, 5, 2, 3'000'000, 3'000'005, 3002},
    };
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartedGame game;
        game.form.Level = c.level;
        game.form.Score = c.score;
        game.form.ScoreBillions = c.billions;
        game.form.AddScore(c.points);
        EXPECT_EQ(game.form.Score, c.expectScore);
        EXPECT_EQ(game.form.ScoreBillions, c.expectBillions);
    }
}

TEST(Scoring, ALongComboAtAHighLevelIsPaidInFull) {
    // 5,000 clearing locks in a row: the bonus is 5,000 x 100 x 100,000 points, and the message
    // shows it times the multiplier, all beyond 32 bits.
    StartedGame game;
    frmOnePlayer& f = game.form;
    f.Level = 999'999;
    f.ComboCount = 4'999;
    // Four rows add 20 to the weight before the bonus is worked out, which makes it 100,000. The
    // count likewise goes from 4,999 to 5,000 first.
    f.ComboWeight = 100'000 - 20;
    f.LinesCleared = 0;
    // Far above the four lines cleared here, so the level does not rise during the call.
    f.NextLevelAt = 8'000'000;
    f.ScoreLines(4);
    // The multiplier is the level plus 2, 1,000,001. The LL on the first factor makes the whole
    // product 64 bits wide; in the bonus below, 5,000 x 100 x 100,000 alone would overflow a
    // 32-bit int.
    const std::int64_t clear = 10'000LL * 1'000'001;
    const std::int64_t bonus = 5'000LL * 100 * 100'000 * 1'000'001;
    EXPECT_EQ(game.Total(), clear + bonus);
    EXPECT_EQ(game.window.lblScoring(1).caption, " 5000-hit combo - 50,000,050,000,000,000");
}

}  // namespace
}  // namespace kelmora::test
