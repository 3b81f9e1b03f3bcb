// The well's one door, and moving the falling piece.

#include "game/frmOnePlayer.h"

#include <cstddef>

namespace kelmora {

std::int32_t& frmOnePlayer::BoardAt(std::int32_t x, std::int32_t y) { return Board[CellIndex(x, y)]; }
std::int32_t frmOnePlayer::BoardAt(std::int32_t x, std::int32_t y) const { return Board[CellIndex(x, y)]; }
std::int32_t& frmOnePlayer::DrawnBoardAt(std::int32_t x, std::int32_t y) { return DrawnBoard[CellIndex(x, y)]; }

bool frmOnePlayer::IsBlocked(std::int32_t x, std::int32_t y) const {
    const std::int32_t code = BoardAt(x, y);
    return code >= 1 && code <= 9;  // falling cells are 11..17, so a piece never blocks itself
}

void frmOnePlayer::LiftPiece() {
    for (std::size_t i = 0; i < 4; ++i) BoardAt(PieceX[i], PieceY[i]) = 0;
}

void frmOnePlayer::PlacePiece() {
    for (std::size_t i = 0; i < 4; ++i) BoardAt(PieceX[i], PieceY[i]) = PieceKind + kFallingCodeOffset;
}

void frmOnePlayer::MovePiece(std::int32_t dx, std::int32_t dy) {
    // Lifting all four cells before placing any makes the cell order irrelevant where old and
    // new cells overlap.
    LiftPiece();
    for (std::size_t i = 0; i < 4; ++i) {
        PieceX[i] += dx;
        PieceY[i] += dy;
    }
    PlacePiece();
    DrawChangedCells();
}

}  // namespace kelmora
