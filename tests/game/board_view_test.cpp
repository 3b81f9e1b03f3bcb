// Drawing the well and the preview: geometry, colours and which cells a draw touches.

#include <gtest/gtest.h>

#include "game/well_geometry.h"
#include "tests/support/design_values.h"
#include "tests/support/put_piece.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

// Row edges fall between whole twips: Y(1) is 8280 - 7400 / 26 = 7995.3846..., and the nearest
// single-precision value is the one written as 7995.3848f. Changing the order of the arithmetic in
// RowEdge could move an edge by one such step.
TEST(WellGeometry, EdgesAsHandedToTheFill) {
    struct EdgeCase {
        const char* name;
        float actual, expected;
    };
    const EdgeCase cases[] = {
        {"X(0)", ColumnEdge(0), 4200.0f}, {"X(1)", ColumnEdge(1), 4560.0f},   {"X(9)", ColumnEdge(9), 7440.0f},
        {"Y(0)", RowEdge(0), 8280.0f},    {"Y(1)", RowEdge(1), 7995.3848f},   {"Y(2)", RowEdge(2), 7710.769f},
        {"Y(13)", RowEdge(13), 4580.0f},  {"Y(25)", RowEdge(25), 1164.6154f}, {"Y(26)", RowEdge(26), 880.0f},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);  // exact: neighbours must meet on the same value
    }
    // Columns are 3240 / 9 = 360 twips wide, so unlike the row edges each of these is a whole
    // number.
    for (std::int32_t n = 0; n <= 9; ++n) EXPECT_EQ(ColumnEdge(n), static_cast<float>(4200 + 360 * n));
}

// The boxes list left, lower, right and upper edge. Twips grow downward while rows count upward,
// so y1 is larger than y2 for cells and bands; the cover goes from top to bottom instead.
TEST(WellGeometry, CellBoxesBandsAndCover) {
    struct BoxCase {
        const char* name;
        Box actual, expected;
    };
    const BoxCase cases[] = {
        {"cell 1,1", CellBox(1, 1), {4200, 8280, 4560, 7995.3848f}},
        {"cell 9,26", CellBox(9, 26), {7080, 1164.6154f, 7440, 880}},
        // Y(13) 4580 and Y(14) 8280 - 14 / 26 x 7400 = 4295.3846..., in single precision.
        {"cell 5,14", CellBox(5, 14), {5640, 4580, 6000, 4295.3848f}},
        // Y(2) 7710.769 and Y(3) 7426.1538...
        {"band of row 3", RowBand(3), {4200, 7710.769f, 7440, 7426.1538f}},
        {"well cover", kWellCover, {4200, 880, 7440, 8280}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Box defines no comparison, so the four edges are compared one by one.
        EXPECT_EQ(c.actual.x1, c.expected.x1);
        EXPECT_EQ(c.actual.y1, c.expected.y1);
        EXPECT_EQ(c.actual.x2, c.expected.x2);
        EXPECT_EQ(c.actual.y2, c.expected.y2);
    }
}

// DrawPreview first covers the whole preview box with the level's background, which wipes the
// previous shape, and then fills the one or two boxes of the new one.
TEST(Preview, EachKindFillsTheBoxThenItsShape) {
    for (std::int32_t kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        const DesignPreviewShape& shape = kDesignPreviewShapes[kind];
        TestGame game;
        // Any colour other than the initial 0 shows that the box takes LevelBackColor and not a
        // fixed black.
        game.form.LevelBackColor = 0x00000040;
        game.form.NextKind = kind;
        game.form.DrawPreview();
        const auto& fills = game.window.fills;
        // Kinds 6 and 7 consist of one box and give two fills, the others give three. The
        // assertion stops the test before the checks below index past the end.
        ASSERT_EQ(fills.size(), static_cast<std::size_t>(1 + shape.boxCount));
        EXPECT_EQ(fills[0].x1, 320);
        EXPECT_EQ(fills[0].y1, 6280);
        EXPECT_EQ(fills[0].x2, 1720);
        EXPECT_EQ(fills[0].y2, 7360);
        EXPECT_EQ(fills[0].colour, 0x00000040u);
        for (std::size_t i = 0; i < static_cast<std::size_t>(shape.boxCount); ++i) {
            EXPECT_EQ(fills[1 + i].x1, shape.boxes[i].x1);
            EXPECT_EQ(fills[1 + i].y1, shape.boxes[i].y1);
            EXPECT_EQ(fills[1 + i].x2, shape.boxes[i].x2);
            EXPECT_EQ(fills[1 + i].y2, shape.boxes[i].y2);
            EXPECT_EQ(fills[1 + i].colour, DesignKindColour(kind));
        }
    }
}

// Placing the piece has already brought DrawnBoard level with Board, so a second draw finds no
// cell that differs.
TEST(DrawChangedCells, NothingChangedFillsNothing) {
    TestGame game;
    game.PutPiece(3, DesignSpawnCells(3));
    game.form.DrawChangedCells();
    EXPECT_TRUE(game.window.fills.empty());
}

TEST(DrawChangedCells, ASpawnFillsItsFourCells) {
    TestGame game;
    game.form.BoardAt(5, 24) = 2;  // a settled cell under the spawn is redrawn in the falling colour
    game.form.DrawChangedCells();
    // Drops the fill of the settled cell, so that only those of the spawn are counted.
    game.window.fills.clear();
    PutPiece(game.form, 1, DesignSpawnCells(1));  // the draw of the spawn's changed cells
    ASSERT_EQ(game.window.fills.size(), 4u);
    for (const Cell& c : DesignSpawnCells(1)) EXPECT_EQ(game.window.CellColour(c.x, c.y), DesignKindColour(1));
}

// The piece moves from rows 12 to 9 to rows 11 to 8. Rows 11, 10 and 9 hold code 17 before and
// after, so only row 8, newly entered, and row 12, left behind, differ from what was drawn.
TEST(DrawChangedCells, AVerticalStraightPieceFallingOneRowFillsTwoCells) {
    TestGame game;
    frmOnePlayer& f = game.form;
    f.LevelBackColor = 0x00400000;
    game.PutPiece(7, {{{5, 12}, {5, 11}, {5, 10}, {5, 9}}});
    f.MovePiece(0, -1);
    ASSERT_EQ(game.window.fills.size(), 2u);
    const FillRecord entered = game.window.fills[0];  // rows are drawn bottom to top
    const FillRecord vacated = game.window.fills[1];
    EXPECT_EQ(entered.colour, DesignKindColour(7));
    // The upper edge is enough to tell the row, since no two rows share one.
    EXPECT_EQ(entered.y2, CellBox(5, 8).y2);
    EXPECT_EQ(vacated.colour, 0x00400000u);
    EXPECT_EQ(vacated.y2, CellBox(5, 12).y2);
}

// 8 and 9 block a piece but have no colour, and 18 is 8 plus the falling mark. Recording them in
// DrawnBoard keeps later draws from finding the same cell changed again.
TEST(DrawChangedCells, CodesWithoutAColourFillNothingButAreRecorded) {
    for (std::int32_t code : {8, 9, -3, 18}) {
        SCOPED_TRACE(code);
        TestGame game;
        game.form.BoardAt(3, 7) = code;
        game.form.DrawChangedCells();
        EXPECT_TRUE(game.window.fills.empty());
        EXPECT_EQ(game.form.DrawnBoardAt(3, 7), code);
    }
}

// Unlike DrawChangedCells, this draws each cell whether it changed or not: 9 x 26 = 234 fills,
// without row 27. Cell (x, y) is fill number (x - 1) x 26 + (y - 1), so fill 26 is cell (2, 1).
TEST(DrawBoard, FillsAllCellsColumnByColumnAndKeepsTheFallingPiece) {
    TestGame game;
    frmOnePlayer& f = game.form;
    f.LevelBackColor = 0x00004000;
    f.BoardAt(1, 1) = 4;
    game.PutPiece(5, DesignSpawnCells(5));
    // A copy, not a reference, so the later comparison can reveal a draw that altered the board.
    const auto before = f.Board;
    f.DrawBoard();
    const auto& fills = game.window.fills;
    ASSERT_EQ(fills.size(), 234u);
    EXPECT_EQ(fills[0].y1, CellBox(1, 1).y1);   // (1, 1) first
    EXPECT_EQ(fills[1].y2, CellBox(1, 2).y2);   // then up the first column
    EXPECT_EQ(fills[26].x1, CellBox(2, 1).x1);  // then the second column
    EXPECT_EQ(f.Board, before);
    EXPECT_EQ(f.DrawnBoard, f.Board);
    for (const Cell& c : DesignSpawnCells(5)) EXPECT_EQ(game.window.CellColour(c.x, c.y), DesignKindColour(5));
    EXPECT_EQ(game.window.CellColour(1, 1), DesignKindColour(4));
    // The top right cell is empty, and code 0 is painted in the level's background.
    EXPECT_EQ(game.window.CellColour(9, 26), 0x00004000u);
}

}  // namespace
}  // namespace kelmora::test
