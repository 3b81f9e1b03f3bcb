#include "windows/qt/key_codes.h"

#include <QKeyEvent>

#include "game/game_actions.h"

namespace kelmora {

std::int32_t GameKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    // A Latin layout keeps its letters as labelled, wherever they stand.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isLetter()) {
        // The game's keys where a US keyboard has them (game/game_actions.h).
        for (const GameAction& action : kGameActions)
            if (action.x11KeyCode == event.nativeScanCode()) return action.letter;
    }
    // Keys outside the 16-bit range (arrows, function keys) can match nothing the game reads.
    return key >= 0 && key <= 0xFFFF ? key : 0;
}

}  // namespace kelmora
