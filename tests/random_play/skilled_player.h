#pragma once
// A player that picks a good place for each new piece, so that the driver's games get long, clear
// rows and climb levels; the driver steers towards it with keys mixed among random ones.

#include <cstdint>

#include "game/frmOnePlayer.h"

namespace kelmora::random_play {

struct Target {
    std::int32_t orientation = 1;
    std::int32_t left = 1;  // the lowest column of the piece's cells
};

// The best resting place for the falling piece on the settled cells, by a plain heuristic: a low
// and even stack with few holes, and full rows. False if the piece fits nowhere.
bool ChooseTarget(const frmOnePlayer& form, Target& target);

}  // namespace kelmora::random_play
