#pragma once
// The well's dimensions, the seven piece kinds and their rotation offsets, as constant data.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "window_layer/colour_word.h"

namespace kelmora {

inline constexpr std::int32_t kWellColumns = 9;
inline constexpr std::int32_t kWellRows = 26;
// One row more than the well: the row collapse copies row 27, which nothing ever writes, into row 26.
inline constexpr std::int32_t kGridRows = 27;
inline constexpr std::size_t kGridCells = static_cast<std::size_t>(kWellColumns * kGridRows);

// The only place that turns well coordinates (x 1..9, y 1..27, row 1 the floor) into an index
// of the grid, x fastest. The form's BoardAt is the door into its own grids; tests that keep a
// grid of their own index it here too.
constexpr std::size_t CellIndex(std::int32_t x, std::int32_t y) {
    assert(x >= 1 && x <= kWellColumns && y >= 1 && y <= kGridRows);
    return static_cast<std::size_t>((y - 1) * kWellColumns + (x - 1));
}

inline constexpr std::int32_t kKinds = 7;
inline constexpr std::int32_t kFallingCodeOffset = 10;

struct Cell {
    std::int32_t x, y;
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};
using PieceCells = std::array<Cell, 4>;

// Spawn cells of kinds 1..7, cell 1 first: rotation moves each cell by its own offsets,
// so this order must never change.
inline constexpr std::array<PieceCells, kKinds> kSpawnCells{{
    {{{5, 24}, {5, 25}, {4, 25}, {4, 26}}},  // kind 1
    {{{5, 26}, {5, 25}, {4, 25}, {4, 24}}},  // kind 2
    {{{4, 25}, {5, 25}, {6, 25}, {6, 26}}},  // kind 3
    {{{4, 26}, {4, 25}, {5, 25}, {6, 25}}},  // kind 4
    {{{4, 25}, {5, 25}, {5, 26}, {6, 25}}},  // kind 5
    {{{4, 25}, {5, 25}, {4, 26}, {5, 26}}},  // kind 6
    {{{3, 25}, {4, 25}, {5, 25}, {6, 25}}},  // kind 7
}};

// Colours of kinds 1..7 (the same for settled and falling cells).
inline constexpr std::array<ColourWord, kKinds> kKindColours{
    0x00008080,  // kind 1, dark yellow
    0x0000FFFF,  // kind 2, yellow
    0x00808000,  // kind 3, dark cyan
    0x00FF0000,  // kind 4, blue
    0x00FF00FF,  // kind 5, magenta
    0x000000FF,  // kind 6, red
    0x0000FF00,  // kind 7, green
};

constexpr const PieceCells& SpawnCellsOf(std::int32_t kind) { return kSpawnCells[static_cast<std::size_t>(kind - 1)]; }
constexpr ColourWord KindColour(std::int32_t kind) { return kKindColours[static_cast<std::size_t>(kind - 1)]; }

constexpr bool SpawnCellsInSpawnArea() {
    for (const PieceCells& cells : kSpawnCells)
        for (const Cell& c : cells)
            if (c.x < 3 || c.x > 6 || c.y < 24 || c.y > kWellRows) return false;
    return true;
}
static_assert(SpawnCellsInSpawnArea(), "the game-over test relies on spawns inside columns 3..6, rows 24..26");

constexpr bool SpawnCellsAreDistinct() {
    for (const PieceCells& cells : kSpawnCells)
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (std::size_t j = i + 1; j < cells.size(); ++j)
                if (cells[i] == cells[j]) return false;
    return true;
}
static_assert(SpawnCellsAreDistinct(), "a piece is four cells: two on one cell would lose one at the lock");

// ---- Rotation -------------------------------------------------------------------------------

struct Offset {
    std::int32_t dx, dy;  // dx > 0 to the right, dy > 0 up
};
using CellOffsets = std::array<Offset, 4>;

// Kinds 1, 2 and 7 have two orientations: the offsets depend only on the orientation reached.
struct TwoWayTurn {
    std::int32_t kind, to;
    CellOffsets cells;
};
inline constexpr std::array<TwoWayTurn, 6> kTwoWayTurns{{
    {1, 2, {{{-2, 0}, {-1, -1}, {0, 0}, {+1, -1}}}},
    {1, 1, {{{+2, 0}, {+1, +1}, {0, 0}, {-1, +1}}}},
    {2, 2, {{{-2, -1}, {-1, 0}, {0, -1}, {+1, 0}}}},
    {2, 1, {{{+2, +1}, {+1, 0}, {0, +1}, {-1, 0}}}},
    {7, 2, {{{+2, +1}, {+1, 0}, {0, -1}, {-1, -2}}}},
    {7, 1, {{{-2, -1}, {-1, 0}, {0, +1}, {+1, +2}}}},
}};

// Kinds 3, 4 and 5 have four orientations: one row per kind, direction and turn, in the order
// +1: 1->2, 2->3, 3->4, 4->1, then -1: 1->4, 4->3, 3->2, 2->1.
struct FourWayTurn {
    std::int32_t kind, direction, from, to;
    CellOffsets cells;
};
// One row per turn, in the order above.
// clang-format off
inline constexpr std::array<FourWayTurn, 24> kFourWayTurns{{
    {3, +1, 1, 2, {{{+1, +1}, {0, 0}, {-1, -1}, {0, -2}}}},
    {3, +1, 2, 3, {{{+1, -1}, {0, 0}, {-1, +1}, {-2, 0}}}},
    {3, +1, 3, 4, {{{-1, -1}, {0, 0}, {+1, +1}, {0, +2}}}},
    {3, +1, 4, 1, {{{-1, +1}, {0, 0}, {+1, -1}, {+2, 0}}}},
    {3, -1, 1, 4, {{{+1, -1}, {0, 0}, {-1, +1}, {-2, 0}}}},
    {3, -1, 4, 3, {{{+1, +1}, {0, 0}, {-1, -1}, {0, -2}}}},
    {3, -1, 3, 2, {{{-1, +1}, {0, 0}, {+1, -1}, {+2, 0}}}},
    {3, -1, 2, 1, {{{-1, -1}, {0, 0}, {+1, +1}, {0, +2}}}},
    {4, +1, 1, 2, {{{+1, 0}, {0, +1}, {-1, 0}, {-2, -1}}}},
    {4, +1, 2, 3, {{{+1, -2}, {+2, -1}, {+1, 0}, {0, +1}}}},
    {4, +1, 3, 4, {{{-1, 0}, {0, -1}, {+1, 0}, {+2, +1}}}},
    {4, +1, 4, 1, {{{-1, +2}, {-2, +1}, {-1, 0}, {0, -1}}}},
    {4, -1, 1, 4, {{{+1, -2}, {+2, -1}, {+1, 0}, {0, +1}}}},
    {4, -1, 4, 3, {{{+1, 0}, {0, +1}, {-1, 0}, {-2, -1}}}},
    {4, -1, 3, 2, {{{-1, +2}, {-2, +1}, {-1, 0}, {0, -1}}}},
    {4, -1, 2, 1, {{{-1, 0}, {0, -1}, {+1, 0}, {+2, +1}}}},
    {5, +1, 1, 2, {{{+1, +1}, {0, 0}, {+1, -1}, {-1, -1}}}},
    {5, +1, 2, 3, {{{+1, -1}, {0, 0}, {-1, -1}, {-1, +1}}}},
    {5, +1, 3, 4, {{{-1, -1}, {0, 0}, {-1, +1}, {+1, +1}}}},
    {5, +1, 4, 1, {{{-1, +1}, {0, 0}, {+1, +1}, {+1, -1}}}},
    {5, -1, 1, 4, {{{+1, -1}, {0, 0}, {-1, -1}, {-1, +1}}}},
    {5, -1, 4, 3, {{{+1, +1}, {0, 0}, {+1, -1}, {-1, -1}}}},
    {5, -1, 3, 2, {{{-1, +1}, {0, 0}, {+1, +1}, {+1, -1}}}},
    {5, -1, 2, 1, {{{-1, -1}, {0, 0}, {-1, +1}, {+1, +1}}}},
}};
// clang-format on

// The row of kinds 1, 2 and 7 for a turn into orientation `to` (1 or 2).
constexpr std::size_t TwoWayRow(std::int32_t kind, std::int32_t to) {
    const std::size_t kindRow = kind == 1 ? 0 : kind == 2 ? 2 : 4;
    return kindRow + (to == 2 ? 0 : 1);
}
constexpr const CellOffsets& TwoWayOffsets(std::int32_t kind, std::int32_t to) {
    return kTwoWayTurns[TwoWayRow(kind, to)].cells;
}

// The row of kinds 3..5 for a turn in `direction` (+1 or -1) that reaches orientation `to` (1..4).
constexpr std::size_t FourWayRow(std::int32_t kind, std::int32_t direction, std::int32_t to) {
    const std::size_t inDirection =
        direction > 0 ? static_cast<std::size_t>((to + 2) % 4) : static_cast<std::size_t>(4 + 4 - to);
    return static_cast<std::size_t>(kind - 3) * 8 + inDirection;
}
constexpr const CellOffsets& FourWayOffsets(std::int32_t kind, std::int32_t direction, std::int32_t to) {
    return kFourWayTurns[FourWayRow(kind, direction, to)].cells;
}

constexpr bool RowsAreWhereTheLookupFindsThem() {
    for (std::int32_t kind = 3; kind <= 5; ++kind)
        for (std::int32_t direction : {+1, -1})
            for (std::int32_t to = 1; to <= 4; ++to) {
                const FourWayTurn& row = kFourWayTurns[FourWayRow(kind, direction, to)];
                if (row.kind != kind || row.direction != direction || row.to != to) return false;
            }
    for (std::int32_t kind : {1, 2, 7})
        for (std::int32_t to = 1; to <= 2; ++to) {
            const TwoWayTurn& row = kTwoWayTurns[TwoWayRow(kind, to)];
            if (row.kind != kind || row.to != to) return false;
        }
    return true;
}
static_assert(RowsAreWhereTheLookupFindsThem());

// A full cycle of turns in one direction must bring every cell home: the last attempt of a
// blocked turn relies on landing on the starting cells.
constexpr bool CyclesAddUpToZero() {
    for (std::int32_t kind = 3; kind <= 5; ++kind)
        for (std::int32_t direction : {+1, -1})
            for (std::size_t cell = 0; cell < 4; ++cell) {
                std::int32_t dx = 0, dy = 0;
                for (std::int32_t to = 1; to <= 4; ++to) {
                    dx += FourWayOffsets(kind, direction, to)[cell].dx;
                    dy += FourWayOffsets(kind, direction, to)[cell].dy;
                }
                if (dx != 0 || dy != 0) return false;
            }
    for (std::int32_t kind : {1, 2, 7})
        for (std::size_t cell = 0; cell < 4; ++cell)
            if (TwoWayOffsets(kind, 1)[cell].dx + TwoWayOffsets(kind, 2)[cell].dx != 0 ||
                TwoWayOffsets(kind, 1)[cell].dy + TwoWayOffsets(kind, 2)[cell].dy != 0)
                return false;
    return true;
}
static_assert(CyclesAddUpToZero());

}  // namespace kelmora
