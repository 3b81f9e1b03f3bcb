#pragma once
// Which of the six actions the gamepads hold, turned into the game's key-downs and key-ups: a
// press acts, a held move repeats as a held key does, a release lets go. Plain C++, no SDL and no
// Qt: the reader (windows/qt/gamepad_reader.*) gives it what the pads hold and the time.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>

#include "game/game_actions.h"

namespace kelmora {

// One bit an action, in the order of kGameActions.
using PadActions = std::bitset<kGameActions.size()>;

class GamepadActions {
public:
    // onDown(code) and onUp(code) are the game's key-down and key-up of the action's letter.
    GamepadActions(std::function<void(std::int32_t)> onDown, std::function<void(std::int32_t)> onUp)
        : m_onDown(std::move(onDown)), m_onUp(std::move(onUp)) {}

    // What every pad together holds now (any pad holding an action holds it), at `nowMs` on a
    // monotonic clock. While the window is not active nothing acts and what acted is let go; an
    // action still held when the window comes back acts again only once it is pressed again.
    void Update(PadActions held, bool active, std::int64_t nowMs);
    // The held moves' repeats that have fallen due by `nowMs`, one each.
    void Repeat(std::int64_t nowMs);
    // When the next repeat falls due, or -1 when none is held.
    std::int64_t NextRepeatMs() const;
    PadActions Acting() const { return m_acting; }

private:
    std::function<void(std::int32_t)> m_onDown;
    std::function<void(std::int32_t)> m_onUp;
    PadActions m_held;    // as last told
    PadActions m_acting;  // pressed here and not yet let go
    std::array<std::int64_t, kGameActions.size()> m_repeatDue{};
};

// What one pad holds: its buttons and its left stick, in the table's terms.
PadActions HeldByPad(const std::function<bool(PadButton)>& pressed, double stickX, double stickY);

}  // namespace kelmora
