// The six actions as every input names them, all made from one table (game/game_actions.h): the
// keyboard's letters and positions, the help, the manual page, and the page's script that the
// touch keys and the gamepad read.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QString>
#include <fstream>
#include <sstream>
#include <string>

#include "game/action_texts.h"
#include "game/game_actions.h"
#include "windows/qt/key_codes.h"

namespace kelmora {
namespace {

struct ExpectedAction {
    char letter;
    quint32 x11KeyCode;
    const char* cyrillic;  // what a Russian layout types at that position
    const char* help;
    const char* touchName;
    const char* padButtons;  // the W3C standard mapping's numbers
    const char* padStick;
    const char* padHeld;
    const char* padHelp;
};

// Typed here, not read from the table: the order of the help, the manual and the touch keys.
constexpr ExpectedAction kExpected[] = {
    {'J', 44, "о", "move left", "move left", "[14]", "[0, -1]", "repeats", "d-pad left, or the left stick left"},
    {'L', 46, "д", "move right", "move right", "[15]", "[0, 1]", "repeats", "d-pad right, or the left stick right"},
    {'K', 45, "л", "soft drop while held (five times the points per row)", "drop", "[13]", "[1, 1]", "holds",
     "d-pad down, or the left stick down"},
    {'I', 31, "ш", "turn one way", "turn", "[0, 2]", "null", "once", "bottom or left face button"},
    {'O', 32, "щ", "turn the other way", "turn the other way", "[1, 3]", "null", "once", "right or top face button"},
    {'P', 33, "з", "pause and resume", "pause", "[9]", "null", "once", "Start"},
};

std::string ManualPage() {
    std::ifstream in(KELMORA_MANUAL_PAGE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GameActions, EveryInputNamesTheSameSixActionsInOneOrder) {
    ASSERT_EQ(kGameActions.size(), std::size(kExpected));
    const std::string help = HelpKeyLines();
    const std::string padHelp = HelpPadLines();
    const std::string manual = ManualPage();
    ASSERT_FALSE(manual.empty()) << KELMORA_MANUAL_PAGE;
    const std::string page = PageActionsScript();
    std::size_t helpAt = 0, padAt = 0, manualKeyAt = 0, manualPadAt = 0, pageAt = 0;
    for (std::size_t i = 0; i < kGameActions.size(); ++i) {
        const ExpectedAction& e = kExpected[i];
        SCOPED_TRACE(std::string(1, e.letter));
        EXPECT_EQ(kGameActions[i].letter, e.letter);
        // The keyboard: the letter as labelled, and its position on a layout without Latin letters.
        const QKeyEvent latin(QEvent::KeyPress, e.letter, Qt::NoModifier, e.x11KeyCode, 0, 0, QString(QChar(e.letter)));
        EXPECT_EQ(GameKeyCode(latin), e.letter);
        const QKeyEvent cyrillic(QEvent::KeyPress, 0x0400, Qt::NoModifier, e.x11KeyCode, 0, 0,
                                 QString::fromUtf8(e.cyrillic));
        EXPECT_EQ(GameKeyCode(cyrillic), e.letter);
        // The help and the manual page, each line after the one before.
        const std::string helpLine = std::string("  ") + e.letter + "  " + e.help + "\n";
        helpAt = help.find(helpLine, helpAt);
        EXPECT_NE(helpAt, std::string::npos) << helpLine;
        padAt = padHelp.find(e.padHelp, padAt);
        EXPECT_NE(padAt, std::string::npos) << e.padHelp;
        const std::string manualKey = std::string(".TP\n.B ") + e.letter + "\n" + e.help + "\n";
        manualKeyAt = manual.find(manualKey, manualKeyAt);
        EXPECT_NE(manualKeyAt, std::string::npos) << manualKey;
        manualPadAt = manual.find(std::string(".TP\n") + e.padHelp, manualPadAt);
        EXPECT_NE(manualPadAt, std::string::npos) << e.padHelp;
        // The page's touch keys and gamepad.
        const std::string pageRow = "{code: " + std::to_string(e.letter) + ", name: '" + e.touchName + "'";
        pageAt = page.find(pageRow, pageAt);
        ASSERT_NE(pageAt, std::string::npos) << pageRow;
        const std::string row = page.substr(pageAt, page.find('\n', pageAt) - pageAt);
        EXPECT_NE(row.find(std::string("held: '") + e.padHeld + "', buttons: " + e.padButtons +
                           ", stick: " + e.padStick + "}"),
                  std::string::npos)
            << row;
    }
    EXPECT_EQ(KeyLetterList(), "J, L, K, I, O and P");
    EXPECT_NE(manual.find("where J, L, K, I, O and P stand"), std::string::npos);
    // No placeholder is left unfilled.
    EXPECT_EQ(manual.find("@KELMORA"), std::string::npos);
}

// The README's tables of keys and gamepad controls are written by hand: they must say what the
// table does.
TEST(GameActions, TheReadmeListsEachActionsKeyAndGamepadControls) {
    std::ifstream in(KELMORA_README);
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    ASSERT_FALSE(readme.empty()) << KELMORA_README;
    for (const GameAction& action : kGameActions) {
        const std::string keyRow = "| " + std::string(1, static_cast<char>(action.letter)) + " | " +
                                   std::string(action.help.substr(0, action.help.find(" (")));
        EXPECT_NE(readme.find(keyRow), std::string::npos) << keyRow;
        const std::string padRow = "| " + std::string(action.padHelp) + " | " + std::string(action.name);
        EXPECT_NE(readme.find(padRow), std::string::npos) << padRow;
    }
}

TEST(GameActions, EachGamepadControlBelongsToOneAction) {
    for (PadButton button : {PadButton::FaceBottom, PadButton::FaceRight, PadButton::FaceLeft, PadButton::FaceTop,
                             PadButton::Start, PadButton::DpadDown, PadButton::DpadLeft, PadButton::DpadRight}) {
        int actions = 0;
        for (const GameAction& action : kGameActions)
            for (PadButton b : action.padButtons) actions += b == button;
        EXPECT_EQ(actions, 1) << static_cast<int>(button);
    }
    for (PadStick stick : {PadStick::Left, PadStick::Right, PadStick::Down}) {
        int actions = 0;
        for (const GameAction& action : kGameActions) actions += action.padStick == stick;
        EXPECT_EQ(actions, 1) << static_cast<int>(stick);
    }
}

TEST(GameActions, HeldMovesRepeatAtTheTouchKeysPace) {
    EXPECT_EQ(kHeldRepeatDelayMs, 400);
    EXPECT_EQ(kHeldRepeatIntervalMs, 40);
    EXPECT_NE(PageActionsScript().find("REPEAT_DELAY_MS: 400, REPEAT_INTERVAL_MS: 40,"), std::string::npos);
}

}  // namespace
}  // namespace kelmora
