// The well, its cell codes and moving the falling piece.

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/design_values.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

// The 3s written into both boards stand for an earlier game; after Start only the new piece may
// remain.
TEST(Board, StartClearsRowsOneToTwentySixAndLeavesRowTwentySevenEmpty) {
    TestGame game;
    for (std::int32_t y = 1; y <= kWellRows; ++y)
        for (std::int32_t x = 1; x <= kWellColumns; ++x) {
            game.form.BoardAt(x, y) = 3;
            game.form.DrawnBoardAt(x, y) = 3;
        }
    game.window.ScriptKinds({6, 6});
    game.form.cmdStart_Click();
    for (std::int32_t y = 1; y <= kWellRows; ++y)
        for (std::int32_t x = 1; x <= kWellColumns; ++x) {
            const bool pieceCell = (x == 4 || x == 5) && (y == 25 || y == 26);
            // 16 is kind 6 plus the 10 that marks a falling cell; the square spawns in columns 4
            // and 5 of rows 25 and 26.
            EXPECT_EQ(game.form.BoardAt(x, y), pieceCell ? 16 : 0) << x << "," << y;
        }
    for (std::int32_t x = 1; x <= kWellColumns; ++x) EXPECT_EQ(game.form.BoardAt(x, kGridRows), 0);
}

// The cases sit on both sides of each limit: 0 and 1 below, 9 and 10 above. Negative codes and the
// falling codes 11 and 17 leave a cell free.
TEST(Board, OnlyCodesOneToNineBlock) {
    const std::pair<std::int32_t, bool> cases[] = {{-5, false}, {-1, false}, {0, false},  {1, true},   {7, true},
                                                   {8, true},   {9, true},   {10, false}, {11, false}, {17, false}};
    TestGame game;
    for (const auto& [code, blocked] : cases) {
        SCOPED_TRACE(code);
        game.form.BoardAt(2, 3) = code;
        EXPECT_EQ(game.form.IsBlocked(2, 3), blocked);
    }
}

TEST(Board, AMoveKeepsTheCellOrderAndLeavesNoTrace) {
    TestGame game;
    frmOnePlayer& f = game.form;
    const PieceCells& spawn = DesignSpawnCells(1);
    game.PutPiece(1, spawn);
    f.MovePiece(-1, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        // Compared index by index, because the turn tables pair each offset with the cell at the
        // same index.
        EXPECT_EQ(f.PieceX[i], spawn[i].x - 1);
        EXPECT_EQ(f.PieceY[i], spawn[i].y);
    }
    std::int32_t falling = 0;
    for (std::int32_t code : f.Board) falling += code == 11 ? 1 : 0;
    // More than four would mean that the move left old cells marked as falling.
    EXPECT_EQ(falling, 4);
    // Equal boards show that the move also drew its changes, leaving nothing for the next draw.
    EXPECT_EQ(f.DrawnBoard, f.Board);
}

}  // namespace
}  // namespace kelmora::test
