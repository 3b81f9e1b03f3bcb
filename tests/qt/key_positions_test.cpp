// The game's six keys where J, L, K, I, O and P stand, on layouts whose letters are not Latin.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QString>
#include <initializer_list>

#include "windows/qt/key_codes.h"

namespace kelmora {
namespace {

struct KeyCase {
    const char* name;
    int qtKey;         // what the layout's letter gives as a key
    quint32 scanCode;  // the position: the X11 key code, evdev code + 8
    const char* text;
    std::int32_t gameCode;
};

void ExpectGameCodes(std::initializer_list<KeyCase> cases) {
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QKeyEvent press(QEvent::KeyPress, c.qtKey, Qt::NoModifier, c.scanCode, 0, 0, QString::fromUtf8(c.text));
        EXPECT_EQ(GameKeyCode(press), c.gameCode);
    }
}

TEST(KeyPositions, TheSixKeysOnACyrillicLayout) {
    // The Russian layout's letters on the keys of J, L, K, I, O and P.
    ExpectGameCodes({
        {"J: о", 0x41E, 44, "\xD0\xBE", 74},             // U+043E
        {"L: д", 0x414, 46, "\xD0\xB4", 76},             // U+0434
        {"K: л", 0x41B, 45, "\xD0\xBB", 75},             // U+043B
        {"I: ш", 0x428, 31, "\xD1\x88", 73},             // U+0448
        {"O: щ", 0x429, 32, "\xD1\x89", 79},             // U+0449
        {"P: з", 0x417, 33, "\xD0\xB7", 80},             // U+0437
        {"O with Shift: Щ", 0x429, 32, "\xD0\xA9", 79},  // U+0429
    });
}

TEST(KeyPositions, TheSixKeysOnAGreekLayout) {
    ExpectGameCodes({
        {"J: ξ", 0x39E, 44, "\xCE\xBE", 74},  // U+03BE
        {"L: λ", 0x39B, 46, "\xCE\xBB", 76},  // U+03BB
        {"K: κ", 0x39A, 45, "\xCE\xBA", 75},  // U+03BA
        {"I: ι", 0x399, 31, "\xCE\xB9", 73},  // U+03B9
        {"O: ο", 0x39F, 32, "\xCE\xBF", 79},  // U+03BF
        {"P: π", 0x3A0, 33, "\xCF\x80", 80},  // U+03C0
    });
}

TEST(KeyPositions, OtherKeysAndLatinLayoutsKeepTheirOwnCodes) {
    ExpectGameCodes({
        {"Cyrillic й at the position of Q", 0x419, 24, "\xD0\xB9", 0x419},
        {"Cyrillic я at the position of Z", 0x42F, 52, "\xD1\x8F", 0x42F},
        // A Latin layout keeps its letters as labelled, wherever they stand.
        {"Dvorak H at the position of J", Qt::Key_H, 44, "h", 72},
        {"Dvorak R at the position of O", Qt::Key_R, 32, "r", 82},
        {"Latin J at another position", Qt::Key_J, 38, "j", 74},
        // The ends of the Latin letters, each where a game key stands on a US keyboard.
        {"A at the position of P", Qt::Key_A, 33, "a", 65},
        {"Z at the position of L", Qt::Key_Z, 46, "z", 90},
    });
}

}  // namespace
}  // namespace kelmora
