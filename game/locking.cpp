// Locking, line clearing and game over.

#include <array>
#include <cstddef>

#include "game/frmOnePlayer.h"

namespace kelmora {

namespace {
// Row 25, columns 3..6: the part of the spawn area that must be free for the next piece.
constexpr std::int32_t kGameOverRow = 25;
constexpr std::array<std::int32_t, 4> kGameOverColumns{3, 4, 5, 6};
}  // namespace

void frmOnePlayer::LockPiece() {
    m_window.timDrop.SetEnabled(false);
    SpawnPending = true;  // before anything can yield: the move and turn keys go inert

    for (std::size_t i = 0; i < 4; ++i) BoardAt(PieceX[i], PieceY[i]) -= kFallingCodeOffset;

    // A lock completes at most four rows: the well held no full row before, and the piece
    // covers at most four.
    std::array<std::int32_t, 4> fullRows{};
    std::int32_t rowsFound = 0;
    for (std::int32_t y = kWellRows; y >= 1; --y) {
        if (!RowIsFull(y)) continue;
        FillRowBand(y);
        fullRows[static_cast<std::size_t>(rowsFound++)] = y;
    }

    if (rowsFound == 0) {
        m_window.labels[lblScoring(0)].SetCaption("");
        m_window.labels[lblScoring(1)].SetCaption("");
        ComboCount = 0;
        ComboWeight = 0;
    } else {
        m_window.events.ProcessPendingEvents();  // the game's one re-entrant point: the grey bands reach the screen
        // Choice: the second is slept on a monotonic clock, so it neither spins a core nor
        // stretches over midnight (docs/decisions.md, 4).
        m_window.clock.WaitOneSecond();

        // Highest row first, so every lower listed row is still at its recorded number. Row 27,
        // never written, is the empty row that enters at the top.
        for (std::int32_t i = 0; i < rowsFound; ++i) {
            for (std::int32_t y = fullRows[static_cast<std::size_t>(i)]; y <= kWellRows; ++y)
                for (std::int32_t x = 1; x <= kWellColumns; ++x) BoardAt(x, y) = BoardAt(x, y + 1);
        }
        ScoreLines(rowsFound);
    }

    DrawBoard();

    bool spawnAreaFree = true;
    for (std::int32_t x : kGameOverColumns) spawnAreaFree = spawnAreaFree && BoardAt(x, kGameOverRow) <= 0;
    if (spawnAreaFree)
        m_window.timWait.SetEnabled(true);
    else
        EndGame();
}

bool frmOnePlayer::RowIsFull(std::int32_t y) const {
    for (std::int32_t x = 1; x <= kWellColumns; ++x)
        if (BoardAt(x, y) == 0) return false;
    return true;
}

void frmOnePlayer::EndGame() {
    m_window.labels[lblScoring(3)].SetCaption("GAME OVER");
    m_window.timDrop.SetEnabled(false);
    GameRunning = false;
    m_window.cmdStart.SetVisible(true);
}

}  // namespace kelmora
