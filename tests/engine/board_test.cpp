// The well, its cell codes and moving the falling piece.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

// The test looks at the form before cmdStart_Click, so the zeros come from construction alone and
// not from the clearing that Start does.
TEST(Board, EverythingIsZeroAtCreation) {
    TestGame game;
    const frmOnePlayer& f = game.form;
    for (std::int32_t code : f.Board) EXPECT_EQ(code, 0);
    for (std::int32_t code : f.DrawnBoard) EXPECT_EQ(code, 0);
    // 243 is 9 columns by 27 rows, one row more than the 26 that the window draws.
    EXPECT_EQ(f.Board.size(), 243u);
    for (std::int32_t value : {f.PieceKind, f.NextKind, f.Orientation, f.Score, f.ScoreBillions, f.Level,
                               f.LinesCleared, f.NextLevelAt, f.DropInterval, f.ComboCount, f.ComboWeight, f.KeyLeft,
                               f.KeyRight, f.KeySoftDrop, f.KeyRotateOther, f.KeyRotate})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(f.LevelBackColor, 0u);
    EXPECT_FALSE(f.SoftDrop || f.GameRunning || f.Paused || f.SpawnPending);
}

// Both boards are filled with code 3 first, so any cell that Start left alone would show up as a
// 3.
TEST(Board, StartClearsRowsOneToTwentySixAndLeavesRowTwentySevenEmpty) {
    TestGame game;
    for (std::int32_t y = 1; y <= kWellRows; ++y)
        for (std::int32_t x = 1; x <= kWellColumns; ++x) {
            game.form.BoardAt(x, y) = 3;
            game.form.DrawnBoardAt(x, y) = 3;
        }
    // Both scripted kinds are 6, so the spawned piece is the square whichever of the two is taken
    // first.
    game.window.ScriptKinds({6, 6});
    game.form.cmdStart_Click();
    for (std::int32_t y = 1; y <= kWellRows; ++y)
        for (std::int32_t x = 1; x <= kWellColumns; ++x) {
            const bool pieceCell = (x == 4 || x == 5) && (y == 25 || y == 26);
            // A falling cell holds its kind plus 10, so the four cells of kind 6 read 16.
            EXPECT_EQ(game.form.BoardAt(x, y), pieceCell ? 16 : 0) << x << "," << y;
        }
    // The filling loop stops at row 26, so this checks that Start writes nothing into row 27.
    for (std::int32_t x = 1; x <= kWellColumns; ++x) EXPECT_EQ(game.form.BoardAt(x, kGridRows), 0);
}

// Settled kinds lie within 1 to 9 and falling cells are 11 to 17, so a falling piece's own cells
// do not count as obstacles.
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

TEST(Board, SpawnCellsAreDistinctAndKindSevenSpansTheGameOverCells) {
    for (std::int32_t kind = 1; kind <= kKinds; ++kind) {
        SCOPED_TRACE(kind);
        std::set<std::pair<std::int32_t, std::int32_t>> cells;
        // The set drops duplicates, so a size of four means that no two cells coincide.
        for (const Cell& c : SpawnCellsOf(kind)) cells.insert({c.x, c.y});
        EXPECT_EQ(cells.size(), 4u);
    }
    const PieceCells& straight = SpawnCellsOf(7);
    for (std::size_t i = 0; i < 4; ++i) {
        // Kind 7 runs from x = 3 to x = 6, left to right, all in row 25.
        EXPECT_EQ(straight[i].x, static_cast<std::int32_t>(3 + i));
        EXPECT_EQ(straight[i].y, 25);
    }
}

// RotatePiece adds offset i to cell i, so a move must keep each cell at its index or the next turn
// would distort the piece.
TEST(Board, AMoveKeepsTheCellOrderAndLeavesNoTrace) {
    TestGame game;
    frmOnePlayer& f = game.form;
    const PieceCells& spawn = SpawnCellsOf(1);
    game.PutPiece(1, spawn);
    f.MovePiece(-1, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(f.PieceX[i], spawn[i].x - 1);
        EXPECT_EQ(f.PieceY[i], spawn[i].y);
    }
    std::int32_t falling = 0;
    // Code 11 is kind 1 falling; exactly four of them means that the cells left behind were
    // cleared.
    for (std::int32_t code : f.Board) falling += code == 11 ? 1 : 0;
    EXPECT_EQ(falling, 4);
    EXPECT_EQ(f.DrawnBoard, f.Board);
}

}  // namespace
}  // namespace kelmora::test
