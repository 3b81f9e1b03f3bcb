/*
 * Turns the table kGameActions into ready-made text: a sentence fragment, plain help lines, roff
 * paragraphs and a JavaScript assignment. Each public function walks the table in its own order
 * and appends to one string, so a reordered table reorders all the texts alike. The helpers before
 * them translate a single field, and no state is kept between calls.
 */
#include "game/action_texts.h"

#include <algorithm>
#include <cstddef>

#include "game/game_actions.h"

namespace kelmora {
namespace {

std::string Letter(const GameAction& action) { return std::string(1, static_cast<char>(action.letter)); }

// The width is a minimum: at least two spaces follow the text even if it is too long for the
// column. With width 10, 4 characters become 10, but 9 become 11.
std::string Padded(std::string_view text, std::size_t width) {
    std::string padded(text);
    padded.resize(std::max(width, padded.size() + 2), ' ');
    return padded;
}

// A string for the page's script, in single quotes (the table's texts hold none, nor backslashes).
std::string Quoted(std::string_view text) { return '\'' + std::string(text) + '\''; }

// The gamepad's controls in the W3C standard mapping's numbers: buttons 0..3 are the bottom,
// right, left and top face buttons, 9 is Start, 13..15 the d-pad's down, left and right.
int StandardButton(PadButton button) {
    switch (button) {
        case PadButton::FaceBottom: return 0;
        case PadButton::FaceRight: return 1;
        case PadButton::FaceLeft: return 2;
        case PadButton::FaceTop: return 3;
        case PadButton::Start: return 9;
        case PadButton::DpadDown: return 13;
        case PadButton::DpadLeft: return 14;
        case PadButton::DpadRight: return 15;
        case PadButton::None: break;
    }
    // PageActionsScript skips None before calling, so -1 does not reach the script.
    return -1;
}

// The stick as [axis, sign] in the standard mapping: axis 0 is the left stick's x, 1 its y.
std::string StandardStick(PadStick stick) {
    switch (stick) {
        case PadStick::Left: return "[0, -1]";
        case PadStick::Right: return "[0, 1]";
        case PadStick::Down: return "[1, 1]";
        case PadStick::None: break;
    }
    // The result is pasted into the script unquoted, so this becomes JavaScript's null, not a
    // string.
    return "null";
}

std::string_view HeldName(HeldAction held) {
    switch (held) {
        case HeldAction::Repeats: return "repeats";
        case HeldAction::Holds: return "holds";
        case HeldAction::Once: break;
    }
    return "once";
}

}  // namespace

std::string KeyLetterList() {
    std::string list;
    for (std::size_t i = 0; i < kGameActions.size(); ++i) {
        // No separator precedes the first letter, and the last gets " and " without a comma.
        if (i > 0) list += i + 1 == kGameActions.size() ? " and " : ", ";
        list += Letter(kGameActions[i]);
    }
    return list;
}

std::string HelpKeyLines() {
    std::string lines;
    for (const GameAction& action : kGameActions)
        lines += "  " + Letter(action) + "  " + std::string(action.help) + '\n';
    return lines;
}

std::string HelpPadLines() {
    std::size_t width = 0;
    // Measured over the whole table first, so that the second column starts at the same place on
    // each line.
    for (const GameAction& action : kGameActions) width = std::max(width, action.name.size() + 2);
    std::string lines;
    for (const GameAction& action : kGameActions)
        lines += "  " + Padded(action.name, width) + std::string(action.padHelp) + '\n';
    return lines;
}

// In roff, .TP takes the next line as the tag and what follows as its indented body, so the line
// breaks matter.
std::string ManualKeyParagraphs() {
    std::string roff;
    for (const GameAction& action : kGameActions)
        roff += ".TP\n.B " + Letter(action) + '\n' + std::string(action.help) + '\n';
    return roff;
}

// Here the control is the tag and the action's name the body.
std::string ManualPadParagraphs() {
    std::string roff;
    for (const GameAction& action : kGameActions)
        roff += ".TP\n" + std::string(action.padHelp) + '\n' + std::string(action.name) + '\n';
    return roff;
}

std::string PageActionsScript() {
    // The script assigns to a property, so the page must have defined Kelmora before it runs.
    std::string script = "Kelmora.actions = {REPEAT_DELAY_MS: " + std::to_string(kHeldRepeatDelayMs) +
                         ", REPEAT_INTERVAL_MS: " + std::to_string(kHeldRepeatIntervalMs) +
                         ", STICK: " + std::to_string(kStickThreshold) + ", list: [\n";
    for (const GameAction& action : kGameActions) {
        std::string buttons;
        // Unused slots hold None and are left out; an action without buttons gets an empty list.
        for (PadButton button : action.padButtons)
            if (button != PadButton::None)
                buttons += (buttons.empty() ? "" : ", ") + std::to_string(StandardButton(button));
        // The code is written as a number: J becomes 74.
        script += "  {code: " + std::to_string(action.letter) + ", name: " + Quoted(action.touchName) +
                  ", mark: " + Quoted(action.touchMark) + ", touchGroup: " + std::to_string(action.touchGroup) +
                  ", held: " + Quoted(HeldName(action.padHeld)) + ", buttons: [" + buttons +
                  "], stick: " + StandardStick(action.padStick) + "},\n";
    }
    return script + "]};\n";
}

}  // namespace kelmora
