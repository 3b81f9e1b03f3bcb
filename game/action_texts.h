#pragma once
// The six actions of game/game_actions.h as each text names them: the help, the manual page and
// the page's script, so that none of them lists the keys or buttons on its own.

#include <string>

namespace kelmora {

// "J, L, K, I, O and P".
std::string KeyLetterList();
// The help's lines of keys and of gamepad controls, each line ending in a newline.
std::string HelpKeyLines();
std::string HelpPadLines();
// The manual page's paragraphs (roff) of keys and of gamepad controls.
std::string ManualKeyParagraphs();
std::string ManualPadParagraphs();
// The page's script line that gives the touch keys and the gamepad the table (Kelmora.actions).
std::string PageActionsScript();

}  // namespace kelmora
