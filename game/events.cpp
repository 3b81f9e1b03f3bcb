// The window's events. The window's event loop calls these; each names the procedure that does
// the work, so a reader finds here what every event of the window sets going.

#include "game/frmOnePlayer.h"

namespace kelmora {

void frmOnePlayer::Form_Load() { BlankScoreRow(); }
void frmOnePlayer::Form_Paint() { DrawSurface(); }
void frmOnePlayer::Form_KeyDown(std::int32_t KeyCode) { PressKey(KeyCode); }
void frmOnePlayer::Form_KeyUp(std::int32_t KeyCode) { ReleaseKey(KeyCode); }
void frmOnePlayer::cmdStart_Click() { StartGame(); }
void frmOnePlayer::timDrop_Timer() { ApplyGravity(); }
void frmOnePlayer::timWait_Timer() { EndSpawnDelay(); }

}  // namespace kelmora
