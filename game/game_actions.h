#pragma once
// The six actions of the player, and what every input calls each one: the key's letter and its
// place on the keyboard, the touch key's name and mark, the gamepad's buttons and stick, and the
// words of the help and the manual page. Every input takes what it needs from here, so a new
// action is one row (and its rule in game/keys.cpp). The game itself reads only the letter codes
// of game/game_keys.h.

#include <array>
#include <cstdint>
#include <string_view>

#include "game/game_keys.h"

namespace kelmora {

// A gamepad's controls in the standard layout's terms (the W3C Gamepad API's "standard" mapping
// and SDL's game controller both name them so): face buttons by where they sit, whatever is
// printed on them.
enum class PadButton : std::uint8_t {
    None,
    FaceBottom,
    FaceRight,
    FaceLeft,
    FaceTop,
    Start,
    DpadDown,
    DpadLeft,
    DpadRight
};
// The left stick pushed past half its travel one way (y grows downwards, as in both APIs).
enum class PadStick : std::uint8_t { None, Left, Right, Down };

// What holding the control does. Repeats: acts at once, then again after a delay at a steady rate,
// as a keyboard's held key does; Holds: down until released (the soft drop); Once: acts once a press.
enum class HeldAction : std::uint8_t { Repeats, Holds, Once };

// Choice: a held move repeats after 400 ms, then every 40 ms (25 a second), the touch keys' and a
// common keyboard's pace; the desktop's keyboard repeats at the desktop's own settings.
inline constexpr int kHeldRepeatDelayMs = 400;
inline constexpr int kHeldRepeatIntervalMs = 40;
// Choice: a stick acts past half its travel, and lets go below that (both APIs give -1..1 or
// -32768..32767; half leaves room for a worn stick's drift and for a diagonal push).
inline constexpr double kStickThreshold = 0.5;

struct GameAction {
    std::int32_t letter;         // the key code the game reads (game/game_keys.h)
    std::uint32_t x11KeyCode;    // where a US keyboard has the letter (evdev code + 8), for any layout
    std::string_view name;       // the action, beside the gamepad's controls in the help and the manual page
    std::string_view help;       // what the key does, in the help and the manual page
    std::string_view touchName;  // the touch key's name for assistive technology
    // The touch key's mark, in a box of 24 units: filled paths, and stroked ones after a '|'.
    std::string_view touchMark;
    std::uint8_t touchGroup;  // the thumb whose group of three holds the touch key: 0 left, 1 right
    // What holding it does, on a gamepad and on a touch key alike. Choice: a turn and the pause act
    // once a press, as no finger or thumb held on them means to turn or pause again; the drop
    // holds, as a held K does.
    HeldAction padHeld;
    std::array<PadButton, 2> padButtons;  // PadButton::None where there is no second one
    PadStick padStick;
    std::string_view padHelp;  // the gamepad's controls, in the help and the manual page
};

// In the order of the help, the manual page and the touch keys (two groups of three).
// Choice: both the bottom and the left face button turn as I does, the right and the top one as O
// does, so either thumb position works and a pad that swaps its labels (A/B) still has both turns.
inline constexpr std::array<GameAction, 6> kGameActions{{
    {kKeyLeft,
     44,
     "move left",
     "move left",
     "move left",
     "M15 5L7 12L15 19Z",
     0,
     HeldAction::Repeats,
     {PadButton::DpadLeft, PadButton::None},
     PadStick::Left,
     "d-pad left, or the left stick left"},
    {kKeyRight,
     46,
     "move right",
     "move right",
     "move right",
     "M9 5L17 12L9 19Z",
     0,
     HeldAction::Repeats,
     {PadButton::DpadRight, PadButton::None},
     PadStick::Right,
     "d-pad right, or the left stick right"},
    {kKeySoftDrop,
     45,
     "soft drop",
     "soft drop while held (five times the points per row)",
     "drop",
     "M5 9L12 17L19 9Z",
     0,
     HeldAction::Holds,
     {PadButton::DpadDown, PadButton::None},
     PadStick::Down,
     "d-pad down, or the left stick down"},
    // I turns the piece anticlockwise, O clockwise.
    {kKeyRotate,
     31,
     "turn one way",
     "turn one way",
     "turn",
     "M15.5 13L19 8L22.5 13Z|M12 5A7 7 0 1 0 19 12",
     1,
     HeldAction::Once,
     {PadButton::FaceBottom, PadButton::FaceLeft},
     PadStick::None,
     "bottom or left face button (A or X; cross or square)"},
    {kKeyRotateOther,
     32,
     "turn the other way",
     "turn the other way",
     "turn the other way",
     "M1.5 13L5 8L8.5 13Z|M12 5A7 7 0 1 1 5 12",
     1,
     HeldAction::Once,
     {PadButton::FaceRight, PadButton::FaceTop},
     PadStick::None,
     "right or top face button (B or Y; circle or triangle)"},
    {kKeyPause,
     33,
     "pause and resume",
     "pause and resume",
     "pause",
     "M7 6h3.5v12H7zM13.5 6H17v12h-3.5z",
     1,
     HeldAction::Once,
     {PadButton::Start, PadButton::None},
     PadStick::None,
     "Start, which starts a game while Start shows"},
}};

}  // namespace kelmora
