#pragma once
// Turning a Qt key event into the key code the game reads.

#include <cstdint>

class QKeyEvent;

namespace kelmora {

// Letter keys give the code of their upper-case letter, with or without Shift or Caps Lock. On a
// layout whose letters are not Latin, the game's keys act at the positions of J, L, K, O, I and P.
std::int32_t GameKeyCode(const QKeyEvent& event);

}  // namespace kelmora
