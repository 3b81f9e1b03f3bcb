#pragma once
// How the game, its window and its controls name a colour, from the layout to the Qt side.

#include <cstdint>

namespace kelmora {

// 0x00BBGGRR (red in the low byte), or 0x800000nn for the system colour nn.
using ColourWord = std::uint32_t;

}  // namespace kelmora
