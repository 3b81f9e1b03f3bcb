#include "display/qt/key_codes.h"

#include <QKeyEvent>
#include <array>

namespace kelmora {

namespace {
struct KeyPosition {
    quint32 scanCode;  // X11 key code of the key's position on the keyboard (evdev code + 8)
    std::int32_t letter;
};
// The six keys the game reads, where a US keyboard has them.
constexpr std::array<KeyPosition, 6> kGameKeyPositions{{
    {31, Qt::Key_I}, {32, Qt::Key_O}, {33, Qt::Key_P}, {44, Qt::Key_J}, {45, Qt::Key_K}, {46, Qt::Key_L},
}};
}  // namespace

std::int32_t GameKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    // A Latin layout keeps its letters as labelled, wherever they stand.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isLetter()) {
        for (const KeyPosition& position : kGameKeyPositions)
            if (position.scanCode == event.nativeScanCode()) return position.letter;
    }
    // Keys outside the 16-bit range (arrows, function keys) can match nothing the game reads.
    return key >= 0 && key <= 0xFFFF ? key : 0;
}

}  // namespace kelmora
