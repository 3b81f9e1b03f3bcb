// A new surface (a move to a screen of another pixel ratio, a zoom in the page) starts blank and
// gets the form's Paint handler: it must show what the old surface showed at that moment.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/design_values.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

constexpr ColourWord kBlack = 0x00000000;
constexpr ColourWord kLevel1Back = kDesignLevelColours[1].back;
constexpr ColourWord kLevel2Back = kDesignLevelColours[2].back;

// A game at level 1, whose empty cells (dark red) are neither the cover's black nor the bands'
// grey: a kind-7 bar falls at the top, the preview shows the square kind 6.
struct Level1Game : TestGame {
    Level1Game() {
        window.ScriptKinds({7, 6, 6, 6});
        form.cmdStart_Click();
        form.Level = 1;
        form.LinesCleared = 8;
        form.NextLevelAt = 16;
        form.ApplyLevel();
        form.DrawBoard();
        form.DrawPreview();
    }
    // Five settled cells and the bar beside them on the floor: the next drop tick locks it and
    // clears row 1.
    void LandTheBarToClearTheFloor() {
        for (std::int32_t x = 1; x <= 5; ++x) form.BoardAt(x, 1) = 2;
        PutPiece(7, {{{6, 1}, {7, 1}, {8, 1}, {9, 1}}});
        form.DrawBoard();
    }
};

struct Moment {
    const char* name;
    // Plays up to the moment, and calls `check` there, once.
    std::function<void(Level1Game&, const std::function<void()>& check)> reach;
    // What the window shows at that moment, before the new surface.
    bool floorGrey, cover;
    ColourWord previewSquare, cell95;
};

// Square (10, 12) of the preview lies in the shape of kind 6, (640, 6640)-(1360, 7360).
constexpr std::int32_t kShapeColumn = 10, kShapeRow = 12;

TEST(NewSurface, ShowsWhatTheOldSurfaceShowed) {
    const ColourWord red = DesignKindColour(6), green = DesignKindColour(7);
    const Moment moments[] = {
        {"the bar falling, the preview beside it",
         [](Level1Game& g, const auto& check) {
             for (int i = 0; i < 3; ++i) g.window.FireNextTimer();
             ASSERT_EQ(g.form.PieceY[0], 22);  // three rows below its spawn
             check();
         },
         false, false, red, kLevel1Back},
        {"paused",
         [](Level1Game& g, const auto& check) {
             g.form.Form_KeyDown(kP);
             check();
         },
         false, true, red, kBlack},
        {"in the pass over pending events of a lock that clears the floor",
         [](Level1Game& g, const auto& check) {
             g.LandTheBarToClearTheFloor();
             g.window.QueuePending(check);
             g.window.FireNextTimer();
         },
         true, false, red, kLevel1Back},
        {"in the second of that lock",
         [](Level1Game& g, const auto& check) {
             g.LandTheBarToClearTheFloor();
             g.form.BoardAt(9, 5) = 5;  // above the band, still a cell
             g.form.DrawBoard();
             g.window.duringWait = check;
             g.window.FireNextTimer();
         },
         true, false, red, DesignKindColour(5)},
        {"in that second, paused in its pass: the cover, no bands",
         [](Level1Game& g, const auto& check) {
             g.LandTheBarToClearTheFloor();
             g.window.QueuePending([&g] { g.form.Form_KeyDown(kP); });
             g.window.duringWait = check;
             g.window.FireNextTimer();
         },
         false, true, red, kBlack},
        {"in that second, paused and resumed in its pass: the well redrawn over the bands",
         [](Level1Game& g, const auto& check) {
             g.LandTheBarToClearTheFloor();
             g.window.QueuePending([&g] { g.form.Form_KeyDown(kP); });
             g.window.QueuePending([&g] { g.form.Form_KeyDown(kP); });
             g.window.duringWait = check;
             g.window.FireNextTimer();
         },
         false, false, red, kLevel1Back},
        {"the spawn delay after a lock that raised the level: the new colour erased the preview",
         [](Level1Game& g, const auto& check) {
             g.form.LinesCleared = 15;
             g.LandTheBarToClearTheFloor();
             g.window.FireNextTimer();
             ASSERT_EQ(g.form.Level, 2);
             ASSERT_TRUE(g.window.timWait.Enabled());
             check();
         },
         false, false, kLevel2Back, kLevel2Back},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        Level1Game game;
        TestWindow& w = game.window;
        int checks = 0;
        m.reach(game, [&] {
            ++checks;
            bool floorGrey = true, cover = true;
            for (std::int32_t x = 1; x <= kWellColumns; ++x) floorGrey = floorGrey && w.CellColour(x, 1) == 0x00808080;
            for (std::int32_t x = 1; x <= kWellColumns; ++x)
                for (std::int32_t y = 1; y <= kWellRows; ++y) cover = cover && w.CellColour(x, y) == kBlack;
            EXPECT_EQ(floorGrey, m.floorGrey) << "the floor's band, before the new surface";
            EXPECT_EQ(cover, m.cover) << "the pause cover, before the new surface";
            EXPECT_EQ(w.PreviewColour(kShapeColumn, kShapeRow), m.previewSquare) << "before the new surface";
            EXPECT_EQ(w.PreviewColour(0, 0), w.backColor) << "before the new surface";
            EXPECT_EQ(w.CellColour(9, 5), m.cell95) << "before the new surface";
            if (!game.form.SpawnPending) {
                for (std::size_t i = 0; i < 4; ++i)
                    EXPECT_EQ(w.CellColour(game.form.PieceX[i], game.form.PieceY[i]), m.cover ? kBlack : green);
            }

            const auto well = w.wellPicture;
            const auto preview = w.previewPicture;
            w.NewSurface();
            int cells = 0, squares = 0;
            for (std::size_t i = 0; i < well.size(); ++i) cells += w.wellPicture[i] != well[i];
            for (std::size_t i = 0; i < preview.size(); ++i) squares += w.previewPicture[i] != preview[i];
            EXPECT_EQ(cells, 0) << "well cells differ on the new surface";
            EXPECT_EQ(squares, 0) << "preview squares differ on the new surface";
        });
        EXPECT_EQ(checks, 1) << "the moment was not reached";
    }
}

TEST(NewSurface, BeforeTheFirstGameIsTheEmptyWellAndNoPreview) {
    TestGame game;
    game.window.fills.clear();
    game.window.NewSurface();
    EXPECT_EQ(game.window.fills.size(), 234u) << "the well's cells, and nothing in the preview";
    for (ColourWord c : game.window.wellPicture) EXPECT_EQ(c, kBlack);
    for (ColourWord c : game.window.previewPicture) EXPECT_EQ(c, kBlack);
}

}  // namespace
}  // namespace kelmora::test
