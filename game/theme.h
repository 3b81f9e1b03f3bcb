#pragma once
// The colours of each level, in a cycle of eight.

#include <array>
#include <cstddef>
#include <cstdint>

#include "window_layer/colour_word.h"

namespace kelmora {

struct LevelColours {
    ColourWord back, fore;
};
// By Level mod 8.
inline constexpr std::array<LevelColours, 8> kLevelColours{{
    {0x00000000, 0x00FFFFFF},  // black, white
    {0x00000040, 0x00FFFFBF},  // dark red, pale cyan
    {0x00002040, 0x00FFDFBF},  // dark brown, pale sky blue
    {0x00004040, 0x00FFBFBF},  // dark olive, pale blue
    {0x00004000, 0x00FFBFFF},  // dark green, pale magenta
    {0x00404000, 0x00BFBFFF},  // dark teal, pale red
    {0x00400000, 0x00BFFFFF},  // dark blue, pale yellow
    {0x00400040, 0x00BFFFBF},  // dark purple, pale green
}};

constexpr const LevelColours& ColoursOfLevel(std::int32_t level) {
    return kLevelColours[static_cast<std::size_t>(level % 8)];
}

}  // namespace kelmora
