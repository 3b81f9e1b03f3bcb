// The score row: which glyph each of the fifteen places shows.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

// The row as a player reads it, left to right: a digit, ',' for a lit separator, '_' for blank.
std::string RowText(TestWindow& window) {
    std::string text;
    for (const ScoreRowPlace& place : kScoreRowLeftToRight) {
        const std::int32_t n = window.DigitAt(place).Number();
        text += n == 10 ? ',' : (n >= 0 && n <= 9) ? static_cast<char>('0' + n) : '_';
    }
    return text;
}

TEST(ScoreRow, TheLayoutShowsEverySegmentUntilLoadBlanksItToASingleZero) {
    ctlSport digit;  // as the window creates each of the fifteen, before its Load event
    CreateDigit(digit);
    EXPECT_EQ(digit.Number(), 100);
    for (const SegmentLine& segment : digit.Segments()) EXPECT_TRUE(segment.Visible);
    TestWindow window;
    EXPECT_EQ(RowText(window), "______________0");
    EXPECT_EQ(window.ctlScore[0].Number(), 0);
}

TEST(ScoreRow, ReadsAsTheScoreRightAligned) {
    struct RowCase {
        std::int32_t billions, score;
        const char* row;
    };
    const RowCase cases[] = {
        {0, 0, "______________0"},
        {0, 7, "______________7"},
        {0, 999, "____________999"},
        {0, 1000, "__________1,000"},
        {0, 999999, "________999,999"},
        {0, 1000000, "______1,000,000"},
        {0, 123456789, "____123,456,789"},
        // Once a billions digit is lit, the places below show their zeros.
        {1, 5, "__1,000,000,005"},
        {1, 0, "__1,000,000,000"},
        {42, 120000, "_42,000,120,000"},
        {999, 999999999, "999,999,999,999"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.row);
        TestGame game;
        game.form.ScoreBillions = c.billions;
        game.form.Score = c.score;
        game.form.AddScore(0);
        EXPECT_EQ(RowText(game.window), c.row);
    }
}

TEST(ScoreRow, StartShowsASingleZeroAgain) {
    TestGame game;
    game.form.Score = 123;
    game.form.RefreshScore();
    game.window.ScriptKinds({1, 2});
    game.form.cmdStart_Click();
    EXPECT_EQ(RowText(game.window), "______________0");
}

TEST(Labels, DesignCaptionsBeforeTheFirstGame) {
    TestGame game;
    EXPECT_EQ(game.window.lblScoring(0).caption, "J = Left, L = Right, K = Down");
    EXPECT_EQ(game.window.lblScoring(1).caption, "I = Rotate, O = Rotate Other way");
    EXPECT_EQ(game.window.lblScoring(2).caption, "");
    EXPECT_EQ(game.window.lblScoring(3).caption, "");
    EXPECT_EQ(game.window.LabelOf(LabelId::lblLines).caption, "0");
    EXPECT_EQ(game.window.LabelOf(LabelId::lblLevel).caption, "0");
}

}  // namespace
}  // namespace kelmora::test
