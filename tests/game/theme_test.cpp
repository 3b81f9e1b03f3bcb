// The colours of each level on the window, the labels and the score row.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/theme.h"
#include "game/well_geometry.h"
#include "tests/support/design_values.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

TEST(Theme, EachLevelColoursEveryThemedElement) {
    // Every row of the cycle, its second and third rounds, and the highest level.
    struct ThemeCase {
        std::int32_t level;
        ColourWord back, fore;
    };
    std::vector<ThemeCase> cases;
    for (std::int32_t level = 0; level < 24; ++level)
        cases.push_back({level, kDesignLevelColours[level % 8].back, kDesignLevelColours[level % 8].fore});
    cases.push_back({999999, 0x00400040, 0x00BFFFBF});
    for (const ThemeCase& c : cases) {
        SCOPED_TRACE(c.level);
        TestGame game;
        game.form.Level = c.level;
        game.form.ApplyLevel();
        EXPECT_EQ(game.form.LevelBackColor, c.back);
        EXPECT_EQ(game.window.backColor, c.back);
        for (const TestLabel& label : game.window.labels) {
            EXPECT_EQ(label.backColor, c.back);
            EXPECT_EQ(label.foreColor, c.fore);  // lblScoring(2) too, though it never has text
        }
        for (const ctlSport& digit : game.window.ctlScore) {
            EXPECT_EQ(digit.BackColor(), c.back);
            EXPECT_EQ(digit.ForeColor(), c.fore);
            for (const SegmentLine& segment : digit.Segments()) EXPECT_EQ(segment.BorderColor, c.fore);
        }
        for (const ctlSport& comma : game.window.ctlScoreComma) {  // blank, and still recoloured
            EXPECT_EQ(comma.BackColor(), c.back);
            EXPECT_EQ(comma.ForeColor(), c.fore);
        }
    }
}

TEST(Theme, TheWellAndThePreviewTakeTheNewBackgroundAsTheGameRedrawsThem) {
    TestGame game;
    game.window.ScriptKinds({6, 6, 6});
    game.form.cmdStart_Click();
    // Seven lines cleared, then a lock that completes the eighth raises the level.
    game.form.LinesCleared = 7;
    for (std::int32_t x = 1; x <= 7; ++x) game.form.BoardAt(x, 1) = 3;
    game.PutPiece(6, {{{8, 1}, {9, 1}, {8, 2}, {9, 2}}});
    game.window.FireNextTimer();
    EXPECT_EQ(game.form.Level, 1);
    EXPECT_EQ(game.window.CellColour(1, 1), 0x00000040u);  // the lock's redraw
    EXPECT_EQ(game.window.CellColour(5, 20), 0x00000040u);
    game.window.AdvanceBy(330);  // the next spawn's preview
    const FillRecord& previewBox =
        *std::find_if(game.window.fills.rbegin(), game.window.fills.rend(),
                      [](const FillRecord& r) { return r.x1 == kPreviewBox.x1 && r.y1 == kPreviewBox.y1; });
    EXPECT_EQ(previewBox.colour, 0x00000040u);
}

TEST(Theme, TheLayoutColoursStayUntilTheFirstStart) {
    TestGame game;
    for (const DesignLabel& design : kDesignLabels) {
        SCOPED_TRACE(design.name);
        const TestLabel& label = game.window.LabelOf(design.id);
        EXPECT_EQ(label.backColor, design.back);
        EXPECT_EQ(label.foreColor, design.fore);
    }
    EXPECT_EQ(game.window.ctlScore[0].Segments()[0].BorderColor, 0x80000009u);
}

}  // namespace
}  // namespace kelmora::test
