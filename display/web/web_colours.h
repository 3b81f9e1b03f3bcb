#pragma once
// The one place where the page's colour words are resolved: system colours become the
// standard black and white, as on the Qt side.

#include "window/colour_word.h"

namespace kelmora {

// A plain 0x00BBGGRR word; in memory, little-endian, its bytes read red, green, blue.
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
