// Turning the falling piece by its offset tables, with the retries of a blocked turn.

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/design_values.h"
#include "tests/support/test_window.h"

namespace kelmora::test {
namespace {

// A form with a piece of the given kind at its spawn cells, in the falling state, drawn.
struct RotationFixture : TestGame {
    // The spawn cells are the placement of orientation 1, so both are set together. A turn steps
    // on from the current orientation, and a number that did not match the cells would take the
    // piece to a wrong place.
    explicit RotationFixture(std::int32_t kind) {
        form.Orientation = 1;
        PutPiece(kind, DesignSpawnCells(kind));
    }
    // Keeps the form's order of the four cells, so comparing two results also compares which index
    // holds which cell, not just the area covered.
    PieceCells Cells() const {
        PieceCells cells{};
        for (std::size_t i = 0; i < 4; ++i) cells[i] = {form.PieceX[i], form.PieceY[i]};
        return cells;
    }
    // Looks at the whole board, so a falling cell left behind by a turn is counted too. A total of
    // exactly four means that the old cells were erased and the new ones written.
    std::int32_t CodesOnBoard(std::int32_t code) const {
        std::int32_t n = 0;
        for (std::int32_t c : form.Board) n += c == code ? 1 : 0;
        return n;
    }
};

// The placements each orientation has at the spawn position.
struct Placement {
    std::int32_t kind, orientation;
    PieceCells cells;
};
// The rows of a kind must agree with OrientationsOf below: two for kinds 1, 2 and 7, four for 3 to
// 5, one for 6. The cells stand in the order of PieceX and PieceY, because the tests compare them
// index by index.
constexpr Placement kPlacements[] = {
    {1, 1, {{{5, 24}, {5, 25}, {4, 25}, {4, 26}}}}, {1, 2, {{{3, 24}, {4, 24}, {4, 25}, {5, 25}}}},
    {2, 1, {{{5, 26}, {5, 25}, {4, 25}, {4, 24}}}}, {2, 2, {{{3, 25}, {4, 25}, {4, 24}, {5, 24}}}},
    {3, 1, {{{4, 25}, {5, 25}, {6, 25}, {6, 26}}}}, {3, 2, {{{5, 26}, {5, 25}, {5, 24}, {6, 24}}}},
    {3, 3, {{{6, 25}, {5, 25}, {4, 25}, {4, 24}}}}, {3, 4, {{{5, 24}, {5, 25}, {5, 26}, {4, 26}}}},
    {4, 1, {{{4, 26}, {4, 25}, {5, 25}, {6, 25}}}}, {4, 2, {{{5, 26}, {4, 26}, {4, 25}, {4, 24}}}},
    {4, 3, {{{6, 24}, {6, 25}, {5, 25}, {4, 25}}}}, {4, 4, {{{5, 24}, {6, 24}, {6, 25}, {6, 26}}}},
    {5, 1, {{{4, 25}, {5, 25}, {5, 26}, {6, 25}}}}, {5, 2, {{{5, 26}, {5, 25}, {6, 25}, {5, 24}}}},
    {5, 3, {{{6, 25}, {5, 25}, {5, 24}, {4, 25}}}}, {5, 4, {{{5, 24}, {5, 25}, {4, 25}, {5, 26}}}},
    {6, 1, {{{4, 25}, {5, 25}, {4, 26}, {5, 26}}}}, {7, 1, {{{3, 25}, {4, 25}, {5, 25}, {6, 25}}}},
    {7, 2, {{{5, 26}, {5, 25}, {5, 24}, {5, 23}}}},
};

const PieceCells& PlacementOf(std::int32_t kind, std::int32_t orientation) {
    for (const Placement& p : kPlacements)
        if (p.kind == kind && p.orientation == orientation) return p.cells;
    // A missing row fails the test without stopping it. The first row is returned only so that the
    // reference has something to refer to.
    ADD_FAILURE() << "no placement " << kind << "/" << orientation;
    return kPlacements[0].cells;
}

std::int32_t OrientationsOf(std::int32_t kind) { return kind == 6 ? 1 : (kind >= 3 && kind <= 5) ? 4 : 2; }

TEST(Rotation, EveryKindTurnsThroughItsPlacementsBothWays) {
    for (std::int32_t kind = 1; kind <= kKinds; ++kind) {
        for (std::int32_t direction : {+1, -1}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", direction " << direction);
            RotationFixture game(kind);
            const std::int32_t n = OrientationsOf(kind);
            std::int32_t expected = 1;
            // As many turns as the kind has orientations, so the last one must end at orientation
            // 1 again, on the cells it started from.
            for (std::int32_t turn = 1; turn <= n; ++turn) {
                game.form.RotatePiece(direction);
                // Steps through 1..n in a ring. Kind 3 turned by -1 from 1 gives (0 - 1 + 4) % 4 +
                // 1 = 4. Without the added n the remainder would be -1 and the result 0. For the
                // square n is 1, and the result stays 1.
                expected = ((expected - 1 + direction + n) % n) + 1;
                EXPECT_EQ(game.form.Orientation, expected);
                EXPECT_EQ(game.Cells(), PlacementOf(kind, expected));
                // A falling cell holds its kind plus 10, so kind 3 must show four cells of code
                // 13.
                EXPECT_EQ(game.CodesOnBoard(kind + 10), 4);
                EXPECT_EQ(game.form.DrawnBoard, game.form.Board);
            }
            EXPECT_EQ(game.Cells(), DesignSpawnCells(kind));  // a full turn comes home
        }
    }
}

TEST(Rotation, ABlockedTurnGoesOnInTheSameDirection) {
    struct BlockCase {
        const char* name;
        std::int32_t direction;
        // Each listed cell belongs to just one of the placements 2, 3 and 4, and none lies in the
        // spawn placement: (6,24) blocks only 2, (4,24) only 3 and (4,26) only 4. That lets a case
        // choose exactly which orientations are skipped.
        std::vector<Cell> settled;  // cells that block the placements to skip
        std::int32_t endOrientation;
    };
    // Kind 3 at spawn: orientation 2 needs (5,26), (5,24), (6,24); 3 needs (4,24); 4 needs (5,26), (4,26).
    const BlockCase cases[] = {
        {"+1, orientation 2 blocked", +1, {{6, 24}}, 3},
        {"+1, orientations 2 and 3 blocked", +1, {{6, 24}, {4, 24}}, 4},
        {"+1, all others blocked", +1, {{6, 24}, {4, 24}, {4, 26}}, 1},
        {"-1, orientation 4 blocked", -1, {{4, 26}}, 3},
        {"-1, orientations 4 and 3 blocked", -1, {{4, 26}, {4, 24}}, 2},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        RotationFixture game(3);
        for (const Cell& cell : c.settled) game.form.BoardAt(cell.x, cell.y) = 1;
        game.form.DrawChangedCells();
        game.window.fills.clear();
        // One call makes all the retries. With (6,24) and (4,24) settled, +1 tries 2, then 3, and
        // lands on 4. With all three blocked it comes round to 1, the placement the piece already
        // has.
        game.form.RotatePiece(c.direction);
        EXPECT_EQ(game.form.Orientation, c.endOrientation);
        EXPECT_EQ(game.Cells(), PlacementOf(3, c.endOrientation));
        // Placements that were tried and refused must leave the settled cells as they were.
        for (const Cell& cell : c.settled) EXPECT_EQ(game.form.BoardAt(cell.x, cell.y), 1);
        EXPECT_EQ(game.form.DrawnBoard, game.form.Board);
    }
}

TEST(Rotation, AVerticalStraightPieceAtTheWallsStaysWhereItIs) {
    struct WallCase {
        std::int32_t column;
        bool turns;
    };
    // Lying down, a bar from column c covers c - 2 to c + 1. In a well of nine columns that fits
    // for c from 3 to 8: column 3 gives 1..4 and column 8 gives 6..9, while 2 would need column 0
    // and 9 would need column 10.
    const WallCase cases[] = {{1, false}, {2, false}, {3, true}, {8, true}, {9, false}};
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.column);
        RotationFixture game(7);
        game.form.Orientation = 2;
        // Top cell first, the order that orientation 2 has in the table above, to go with the
        // orientation set by hand just before.
        game.PutPiece(game.form.PieceKind, {{{c.column, 12}, {c.column, 11}, {c.column, 10}, {c.column, 9}}});
        const PieceCells before = game.Cells();
        game.form.RotatePiece(+1);
        // The bar has only two orientations, so when the lying one does not fit, the next try is
        // the upright one it came from.
        EXPECT_EQ(game.form.Orientation, c.turns ? 1 : 2);
        EXPECT_EQ(game.Cells() == before, !c.turns);
        EXPECT_EQ(game.CodesOnBoard(17), 4);
    }
}

TEST(Rotation, TheSquareNeverMovesButStillDrawsOnce) {
    RotationFixture game(6);
    game.form.BoardAt(1, 1) = 3;  // an undrawn change shows that the turn's one redraw ran
    game.form.RotatePiece(-1);
    EXPECT_EQ(game.form.Orientation, 1);
    EXPECT_EQ(game.Cells(), DesignSpawnCells(6));
    // The square's cells keep their codes, so the only cell to fill is (1, 1).
    EXPECT_EQ(game.window.fills.size(), 1u);
    EXPECT_EQ(game.form.DrawnBoardAt(1, 1), 3);
}

TEST(Rotation, ATurnThatWouldReachBelowTheFloorDoesNotFit) {
    struct FloorCase {
        const char* name;
        std::int32_t kind;
        PieceCells cells;
        std::int32_t direction, endOrientation;
    };
    // Out of orientation 1, kinds 3..5 go one row lower and kind 7 two.
    const FloorCase cases[] = {
        {"kind 3 in row 1, +1", 3, {{{4, 1}, {5, 1}, {6, 1}, {6, 2}}}, +1, 1},
        {"kind 4 in row 1, -1", 4, {{{4, 2}, {4, 1}, {5, 1}, {6, 1}}}, -1, 1},
        {"kind 5 in row 1, +1", 5, {{{4, 1}, {5, 1}, {5, 2}, {6, 1}}}, +1, 1},
        {"kind 7 in row 1", 7, {{{3, 1}, {4, 1}, {5, 1}, {6, 1}}}, +1, 1},
        {"kind 7 in row 2", 7, {{{3, 2}, {4, 2}, {5, 2}, {6, 2}}}, -1, 1},
        {"kind 7 in row 3 turns", 7, {{{3, 3}, {4, 3}, {5, 3}, {6, 3}}}, +1, 2},
    };
    // Kind 3 in row 1 would reach row 0 in each of its orientations 2, 3 and 4, so the retries
    // bring it back to 1. The bar's lowest cell goes from row 2 to row 0, which is refused, but
    // from row 3 to row 1, which fits.
    for (const FloorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RotationFixture game(c.kind);
        game.PutPiece(game.form.PieceKind, c.cells);
        game.form.RotatePiece(c.direction);
        EXPECT_EQ(game.form.Orientation, c.endOrientation);
        for (std::int32_t y : game.form.PieceY) EXPECT_GE(y, 1);
        EXPECT_EQ(game.CodesOnBoard(c.kind + 10), 4);
        // The bar that turns in row 3 ends on other cells, column 5 in rows 4 to 1, so only a
        // refused turn is compared with the starting cells.
        if (c.endOrientation == 1) {
            EXPECT_EQ(game.Cells(), c.cells);
        }
    }
}

TEST(Rotation, OnlyCodesOneToNineBlockATurn) {
    struct CodeCase {
        std::int32_t code, endOrientation;  // 3 when the orientation-2 placement is blocked
    };
    // The codes stand on both sides of each border: 0 and 1, 9 and 10. Codes 8 and 9 block
    // although the kinds end at 7, and falling codes such as 12 and 17 do not. A blocked
    // orientation 2 leads to 3, whose cells are free.
    const CodeCase cases[] = {{-2, 2}, {-1, 2}, {0, 2}, {1, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 2}, {12, 2}, {17, 2}};
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        RotationFixture game(3);
        game.form.BoardAt(6, 24) = c.code;  // a cell of the orientation-2 placement
        game.form.RotatePiece(+1);
        EXPECT_EQ(game.form.Orientation, c.endOrientation);
    }
}

}  // namespace
}  // namespace kelmora::test
