#pragma once
// How the game, its window and its controls name a colour, from the layout to the Qt side.

#include <cstdint>

namespace kelmora {

// 0x00BBGGRR (red in the low byte), or 0x800000nn for the system colour nn.
using ColourWord = std::uint32_t;

// The one place where system colours are resolved, for every window: each becomes the standard
// appearance (docs/rules.md names the ones the game uses), and any other system colour black. The result is a plain
// 0x00BBGGRR word.
constexpr ColourWord ResolvedColour(ColourWord word) {
    constexpr ColourWord kSystemColourFlag = 0x80000000u;
    if ((word & kSystemColourFlag) == 0) return word & 0x00FFFFFFu;
    switch (word & 0xFFu) {
        case 0x09:  // text of an active title bar
        case 0x0E:  // text of a highlighted item
            return 0x00FFFFFFu;
        default:  // 0x08 window text, 0x12 button text, and any other
            return 0x00000000u;
    }
}

}  // namespace kelmora
