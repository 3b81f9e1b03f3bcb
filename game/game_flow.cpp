// Start, spawning, gravity and the spawn delay.

#include <cstddef>

#include "game/frmOnePlayer.h"
#include "game/game_keys.h"
#include "game/number_text.h"
#include "game/scoring_tables.h"

namespace kelmora {

void frmOnePlayer::StartGame() {
    KeyLeft = kKeyLeft;
    KeyRight = kKeyRight;
    KeySoftDrop = kKeySoftDrop;
    KeyRotateOther = kKeyRotateOther;
    KeyRotate = kKeyRotate;
    m_window.labels[lblScoring(3)].SetCaption("");
    m_window.random.Seed(m_window.clock.TimeOfDay());
    GameRunning = true;
    NextLevelAt = kLinesPerLevel;
    Level = 0;
    LinesCleared = 0;
    Score = 0;
    ScoreBillions = 0;
    m_window.labels[lblLevel].SetCaption(CountText(0));
    m_window.labels[lblLines].SetCaption(CountText(0));
    for (std::int32_t y = 1; y <= kWellRows; ++y) {
        for (std::int32_t x = 1; x <= kWellColumns; ++x) {
            BoardAt(x, y) = 0;
            DrawnBoardAt(x, y) = 0;
        }
    }
    DropInterval = kStartDropIntervalMs;
    Paused = false;
    SpawnPending = true;
    m_window.cmdStart.SetVisible(false);
    AddScore(0);
    ApplyLevel();
    DrawBoard();
    ChooseNextPiece();
    SpawnPiece();
}

void frmOnePlayer::ChooseNextPiece() {
    const float r = m_window.random.Next();
    NextKind = static_cast<std::int32_t>(r * kKinds) + 1;
    DrawPreview();
}

void frmOnePlayer::SpawnPiece() {
    // Choice: a piece that cannot enter ends the game before anything changes, and overwrites no
    // settled cell (docs/decisions.md, 8). The lock's
    // test sees only row 25, columns 3..6; the spawn cells reach into rows 24 and 26. The preview
    // keeps the kind that found no room, and SpawnPending stays true, as after the lock's game over.
    const PieceCells& cells = SpawnCellsOf(NextKind);
    for (const Cell& cell : cells) {
        if (IsBlocked(cell.x, cell.y)) {
            EndGame();
            return;
        }
    }
    PieceKind = NextKind;
    ChooseNextPiece();
    Orientation = 1;
    for (std::size_t i = 0; i < 4; ++i) {
        PieceX[i] = cells[i].x;
        PieceY[i] = cells[i].y;
    }
    PlacePiece();
    m_window.timDrop.SetInterval(DropInterval);
    m_window.timDrop.SetEnabled(true);
    DrawChangedCells();
    SpawnPending = false;
}

void frmOnePlayer::ApplyGravity() {
    if (m_window.timWait.Enabled()) return;
    // Choice: from the start of a lock to the end of the next spawn no piece falls. A tick here
    // can only come from the lock's pass over pending events (after a release of the soft-drop
    // key), and it must not act on the cells the lock has just settled (docs/decisions.md, 5).
    if (SpawnPending) return;
    m_window.timDrop.SetEnabled(false);
    if (Paused) return;

    for (std::size_t i = 0; i < 4; ++i) {
        if (PieceY[i] == 1 || IsBlocked(PieceX[i], PieceY[i] - 1)) {
            LockPiece();  // timDrop is already off
            return;
        }
    }
    // Not MovePiece: the points are added between the place and the draw.
    LiftPiece();
    for (std::size_t i = 0; i < 4; ++i) --PieceY[i];
    PlacePiece();
    AddDropPoints();
    DrawChangedCells();
    m_window.timDrop.SetEnabled(true);
}

void frmOnePlayer::EndSpawnDelay() {
    if (Paused) return;
    m_window.timWait.SetEnabled(false);
    m_window.timDrop.SetEnabled(true);
    SpawnPiece();
}

}  // namespace kelmora
