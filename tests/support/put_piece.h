#pragma once
// The tests' one way to put the falling piece where a case needs it, on the test window or the Qt window.

#include <cstddef>
#include <cstdint>

#include "game/frmOnePlayer.h"
#include "game/pieces.h"

namespace kelmora::test {

// Replaces the falling piece by one of `kind` at `cells`, and draws the cells that changed.
inline void PutPiece(frmOnePlayer& form, std::int32_t kind, const PieceCells& cells) {
    // A form that has never spawned a piece has none to lift: its cells are still (0, 0).
    if (form.PieceX[0] != 0) form.LiftPiece();
    form.PieceKind = kind;
    for (std::size_t i = 0; i < 4; ++i) {
        form.PieceX[i] = cells[i].x;
        form.PieceY[i] = cells[i].y;
    }
    form.PlacePiece();
    form.DrawChangedCells();
}

}  // namespace kelmora::test
