// Turning the falling piece by its kind's offset tables.

#include <cstddef>

#include "game/frmOnePlayer.h"

namespace kelmora {

void frmOnePlayer::RotatePiece(std::int32_t direction) {
    // +1 and -1 are a key's first attempt; a blocked attempt calls again with its direction plus
    // one (2 or 0), which stands for +1 or -1 and means the cells are already lifted.
    std::int32_t a = direction;
    if (a == 1 || a == -1)
        LiftPiece();
    else
        a -= 1;

    Orientation += a;
    const CellOffsets* offsets = nullptr;
    switch (PieceKind) {
        case 1:
        case 2:
        case 7:
            if (Orientation == 3) Orientation = 1;
            if (Orientation == 0) Orientation = 2;
            offsets = &TwoWayOffsets(PieceKind, Orientation == 2 ? 2 : 1);
            break;
        case 6: Orientation = 1; break;
        default:  // kinds 3, 4 and 5
            if (a == +1 && Orientation == 5) Orientation = 1;
            if (a == -1 && Orientation == 0) Orientation = 4;
            // Any value but 2, 3 and 4 takes the offsets of the turn that reaches 1.
            offsets = &FourWayOffsets(PieceKind, a, Orientation >= 2 && Orientation <= 4 ? Orientation : 1);
            break;
    }
    if (offsets != nullptr) {
        for (std::size_t i = 0; i < 4; ++i) {
            PieceX[i] += (*offsets)[i].dx;
            PieceY[i] += (*offsets)[i].dy;
        }
    }

    for (std::size_t i = 0; i < 4; ++i) {
        const bool outside = PieceX[i] < 1 || PieceX[i] > kWellColumns;
        // Choice: a cell below the floor does not fit, exactly like a cell beyond a wall; the
        // well has no such rows to look up (docs/decisions.md, 3).
        const bool belowFloor = PieceY[i] < 1;
        if (outside || belowFloor || IsBlocked(PieceX[i], PieceY[i])) {
            RotatePiece(a + 1);
            return;
        }
    }
    PlacePiece();
    DrawChangedCells();
}

}  // namespace kelmora
