/*
 * Picks where a falling piece should land by trying each turn in each column, dropping the shape
 * straight down and rating the stack it would leave. ChooseTarget copies the form's board into one
 * bit mask per row. ShapeOf and Fits then move the shape over that copy, and Rate scores a second
 * copy with the piece added. The form is only read, and the target is written only when a place is
 * found.
 */
#include "tests/random_play/skilled_player.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tests/random_play/placements.h"

namespace kelmora::random_play {

namespace {
constexpr std::int32_t kColumns = 9;
constexpr std::int32_t kRows = 26;
constexpr std::uint32_t kFullRow = (1u << kColumns) - 1;

// Bit x - 1 of rows[y] is a settled cell at (x, y); rows[0] is unused.
using Rows = std::array<std::uint32_t, kRows + 2>;

struct Shape {
    std::array<PlacedCell, 4> cells;  // from the lowest, leftmost corner
    std::int32_t width, height;
};

Shape ShapeOf(const Placement& placement) {
    std::int32_t minX = 99, minY = 99, maxX = 0, maxY = 0;
    for (const PlacedCell& c : placement) {
        minX = std::min(minX, c.x), minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x), maxY = std::max(maxY, c.y);
    }
    Shape shape{};
    for (std::size_t i = 0; i < 4; ++i) shape.cells[i] = {placement[i].x - minX, placement[i].y - minY};
    shape.width = maxX - minX + 1;
    shape.height = maxY - minY + 1;
    return shape;
}

// The caller keeps left within the columns and the highest cell within row kRows; only the floor
// is checked here. The false for bottom 0 is what ends the drop loop in ChooseTarget on an empty
// column.
bool Fits(const Rows& rows, const Shape& shape, std::int32_t left, std::int32_t bottom) {
    if (bottom < 1) return false;
    for (const PlacedCell& c : shape.cells)
        if (rows[static_cast<std::size_t>(bottom + c.y)] & (1u << (left + c.x - 1))) return false;
    return true;
}

// Higher is better. The weights are a common choice for this kind of player; they need only be
// good enough to keep a game going for a few hundred pieces.
double Rate(Rows rows) {
    std::int32_t cleared = 0;
    for (std::int32_t y = kRows; y >= 1; --y) {
        if (rows[static_cast<std::size_t>(y)] != kFullRow) continue;
        ++cleared;
        // Row kRows + 1 stays empty, so the last step of the shift brings an empty row in at the
        // top. Row y then holds the former row y + 1, which the downward scan has already found
        // not full.
        for (std::int32_t j = y; j <= kRows; ++j)
            rows[static_cast<std::size_t>(j)] = rows[static_cast<std::size_t>(j + 1)];
    }
    std::array<std::int32_t, kColumns> heights{};
    std::int32_t holes = 0;
    for (std::int32_t x = 0; x < kColumns; ++x) {
        for (std::int32_t y = kRows; y >= 1; --y) {
            const bool filled = (rows[static_cast<std::size_t>(y)] >> x) & 1u;
            if (filled && heights[static_cast<std::size_t>(x)] == 0) heights[static_cast<std::size_t>(x)] = y;
            if (!filled && heights[static_cast<std::size_t>(x)] != 0) ++holes;
        }
    }
    std::int32_t total = 0, bumps = 0;
    for (std::size_t x = 0; x < heights.size(); ++x) {
        total += heights[x];
        if (x + 1 < heights.size()) bumps += std::abs(heights[x] - heights[x + 1]);
    }
    // Cells in columns 1 to 4 of row 1 alone give total 4 and bumps 1, so -2.04 - 0.18 = -2.22.
    return -0.51 * total + 0.76 * cleared - 0.36 * holes - 0.18 * bumps;
}
}  // namespace

bool ChooseTarget(const frmOnePlayer& form, Target& target) {
    Rows rows{};
    for (std::int32_t y = 1; y <= kRows; ++y)
        for (std::int32_t x = 1; x <= kColumns; ++x) {
            const std::int32_t code = form.BoardAt(x, y);
            if (code >= 1 && code <= 9) rows[static_cast<std::size_t>(y)] |= 1u << (x - 1);
        }

    bool found = false;
    double best = 0;
    for (std::int32_t orientation = 1; orientation <= OrientationCount(form.PieceKind); ++orientation) {
        const Shape shape = ShapeOf(PlacementOf(form.PieceKind, orientation));
        for (std::int32_t left = 1; left + shape.width - 1 <= kColumns; ++left) {
            std::int32_t bottom = kRows - shape.height + 1;
            if (!Fits(rows, shape, left, bottom)) continue;
            while (Fits(rows, shape, left, bottom - 1)) --bottom;
            Rows after = rows;
            for (const PlacedCell& c : shape.cells)
                after[static_cast<std::size_t>(bottom + c.y)] |= 1u << (left + c.x - 1);
            const double rating = Rate(after);
            // Ratings can be negative, so found, not best, marks the first candidate. On a tie the
            // earlier orientation stays, then the column further left.
            if (!found || rating > best) {
                found = true;
                best = rating;
                target = {orientation, left};
            }
        }
    }
    return found;
}

}  // namespace kelmora::random_play
