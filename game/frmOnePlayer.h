#pragma once
// The game window: the well, the falling piece, every game-state member and the procedures of
// play and display. It talks to its window only through the window layer.

#include <array>
#include <cstdint>

#include "game/pieces.h"
#include "window_layer/layout.h"
#include "window_layer/window_layer.h"

namespace kelmora {

// The window builds the game after its controls, and hands it them (timDrop, the labels,
// ctlScore ...) and its services through the window layer.
class frmOnePlayer {
public:
    explicit frmOnePlayer(const WindowLayer& window) : m_window(window) {}
    frmOnePlayer(const frmOnePlayer&) = delete;
    frmOnePlayer& operator=(const frmOnePlayer&) = delete;

    // The labels by their given names: lblLines, lblScoring(3) ...
    using enum LabelId;

    // Events of the window and its controls, called by the window's event loop; each is thin and
    // forwards to the procedure below that does the work.                   game/events.cpp
    void Form_Load();
    void Form_Paint();
    void Form_KeyDown(std::int32_t KeyCode);
    void Form_KeyUp(std::int32_t KeyCode);
    void cmdStart_Click();
    void timDrop_Timer();
    void timWait_Timer();

    // Start, gravity, the spawn delay and spawning.                         game/game_flow.cpp
    void StartGame();
    // The drop tick: one row down, or the lock of a piece that has landed.
    void ApplyGravity();
    void EndSpawnDelay();
    void ChooseNextPiece();
    void SpawnPiece();

    // The player's keys: move, soft drop, turn and pause.                   game/keys.cpp
    void PressKey(std::int32_t KeyCode);
    void ReleaseKey(std::int32_t KeyCode);

    // The well's one door, and moving the piece.                            game/board.cpp
    std::int32_t& BoardAt(std::int32_t x, std::int32_t y);
    std::int32_t BoardAt(std::int32_t x, std::int32_t y) const;
    std::int32_t& DrawnBoardAt(std::int32_t x, std::int32_t y);
    bool IsBlocked(std::int32_t x, std::int32_t y) const;
    void LiftPiece();
    void PlacePiece();
    // Lift, shift all four cells, place, draw the changed cells.
    void MovePiece(std::int32_t dx, std::int32_t dy);

    // Rotation.                                                             game/rotation.cpp
    void RotatePiece(std::int32_t direction);

    // Locking, line clearing and game over.                                 game/locking.cpp
    void LockPiece();
    // No cell of the row is empty.
    bool RowIsFull(std::int32_t y) const;
    // "GAME OVER", gravity off, the Start button back; the well stays as it is.
    void EndGame();

    // Scoring, combos, levels: every award times the multiplier.            game/scoring.cpp
    void AddScore(std::int64_t points);
    // The points of one row fallen under gravity, more while the soft-drop key is held.
    void AddDropPoints();
    void ScoreLines(std::int32_t rows);
    void ApplyLevel();

    // Drawing the well and the preview.                                     game/board_view.cpp
    // All the window shows of the game on a blank surface: the well, the pause cover, the grey
    // bands of a lock's second and the preview, each as it was.
    void DrawSurface();
    void DrawBoard();
    void DrawChangedCells();
    void DrawPreview();
    void FillCell(std::int32_t x, std::int32_t y, ColourWord colour);
    void FillRowBand(std::int32_t row);
    void FillPauseCover();

    // The score row.                                                        game/score_display.cpp
    void BlankScoreRow();
    void RefreshScore();

    // The level's colours.                                                  game/theme.cpp
    void ApplyTheme();

    // ---- State: every member is zero (flags false) when the window is created. -------------

    // Cell codes of the well, x fastest: 0 empty, 1..7 settled, kind + 10 falling. Row 27 is
    // never written and reads empty.
    std::array<std::int32_t, kGridCells> Board{};
    // What the drawing procedures last drew at each cell.
    std::array<std::int32_t, kGridCells> DrawnBoard{};
    // Whether the window shows the preview (a new background erases it), and the grey bands of
    // the full rows (a redraw of the well or the pause cover covers them; the game sets a new
    // background only just before a redraw of the well).
    bool PreviewShown = false;
    bool RowBandsShown = false;

    // The falling piece: its cells 1..4 are indices 0..3 here.
    std::array<std::int32_t, 4> PieceX{};
    std::array<std::int32_t, 4> PieceY{};
    std::int32_t PieceKind = 0;
    std::int32_t NextKind = 0;
    std::int32_t Orientation = 0;

    std::int32_t Score = 0;  // the part below one billion
    std::int32_t ScoreBillions = 0;
    std::int32_t Level = 0;
    std::int32_t LinesCleared = 0;
    std::int32_t NextLevelAt = 0;
    std::int32_t DropInterval = 0;
    bool SoftDrop = false;
    ColourWord LevelBackColor = 0;
    bool GameRunning = false;
    bool Paused = false;
    bool SpawnPending = false;
    std::int32_t ComboCount = 0;
    std::int32_t ComboWeight = 0;
    std::int32_t KeyLeft = 0;
    std::int32_t KeyRight = 0;
    std::int32_t KeySoftDrop = 0;
    std::int32_t KeyRotateOther = 0;
    std::int32_t KeyRotate = 0;

private:
    const WindowLayer m_window;
};

}  // namespace kelmora
