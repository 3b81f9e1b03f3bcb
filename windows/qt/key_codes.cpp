#include "windows/qt/key_codes.h"

#include <QKeyEvent>
#include <array>

#include "game/game_keys.h"

namespace kelmora {

namespace {
struct KeyPosition {
    quint32 scanCode;  // X11 key code of the key's position on the keyboard (evdev code + 8)
    std::int32_t letter;
};
// The six keys the game reads, where a US keyboard has them: I, O, P, J, K, L.
constexpr std::array<KeyPosition, 6> kGameKeyPositions{{
    {31, kKeyRotate},
    {32, kKeyRotateOther},
    {33, kKeyPause},
    {44, kKeyLeft},
    {45, kKeySoftDrop},
    {46, kKeyRight},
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
