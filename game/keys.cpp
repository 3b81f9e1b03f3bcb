// The player's keys: move, soft drop, turn and pause.

#include <cstddef>

#include "game/frmOnePlayer.h"
#include "game/game_keys.h"
#include "game/scoring_tables.h"

namespace kelmora {

void frmOnePlayer::PressKey(std::int32_t KeyCode) {
    if (!GameRunning) return;

    if (!SpawnPending && !Paused) {
        if (KeyCode == KeyLeft || KeyCode == KeyRight) {
            const std::int32_t dx = KeyCode == KeyLeft ? -1 : +1;
            const std::int32_t wall = KeyCode == KeyLeft ? 1 : kWellColumns;
            for (std::size_t i = 0; i < 4; ++i)
                if (PieceX[i] == wall || IsBlocked(PieceX[i] + dx, PieceY[i])) return;
            MovePiece(dx, 0);
        } else if (KeyCode == KeySoftDrop) {
            SoftDrop = true;
            m_window.timDrop.SetEnabled(false);
            m_window.timDrop.SetInterval(kSoftDropIntervalMs);
            m_window.timDrop.SetEnabled(true);
        } else if (KeyCode == KeyRotateOther) {
            RotatePiece(+1);
        } else if (KeyCode == KeyRotate) {
            RotatePiece(-1);
        }
    }

    if (KeyCode == kKeyPause) {
        if (Paused) {
            Paused = false;
            DrawBoard();
            // Choice: a drop tick during the pause stopped gravity; a falling piece must not hang
            // after the pause until a key is touched (docs/decisions.md, 6). timDrop still holds
            // the interval to use.
            if (!SpawnPending && !m_window.timDrop.Enabled()) m_window.timDrop.SetEnabled(true);
        } else {
            Paused = true;
            FillPauseCover();
        }
    }
}

void frmOnePlayer::ReleaseKey(std::int32_t KeyCode) {
    if (KeyCode != KeySoftDrop) return;
    SoftDrop = false;
    if (GameRunning) {
        m_window.timDrop.SetEnabled(false);
        m_window.timDrop.SetInterval(DropInterval);
        m_window.timDrop.SetEnabled(true);
    }
}

}  // namespace kelmora
