/*
 * Turns snapshots of what the pads hold into key events. HeldByPad reduces one pad to a bit set,
 * Update sends the differences from the previous set as key-ups and key-downs, and Repeat and
 * NextRepeatMs work from the due times Update stores. All times passed in must come from one
 * clock.
 */
#include "windows/qt/gamepad_actions.h"

#include <cstddef>

namespace kelmora {

PadActions HeldByPad(const std::function<bool(PadButton)>& pressed, double stickX, double stickY) {
    PadActions held;
    for (std::size_t i = 0; i < kGameActions.size(); ++i) {
        const GameAction& action = kGameActions[i];
        bool on = false;
        for (PadButton button : action.padButtons) on = on || (button != PadButton::None && pressed(button));
        switch (action.padStick) {
            // The comparisons are strict: a stick exactly at the threshold holds nothing.
            case PadStick::Left: on = on || stickX < -kStickThreshold; break;
            case PadStick::Right: on = on || stickX > kStickThreshold; break;
            case PadStick::Down: on = on || stickY > kStickThreshold; break;
            case PadStick::None: break;
        }
        held[i] = on;
    }
    return held;
}

void GamepadActions::Update(PadActions held, bool active, std::int64_t nowMs) {
    const PadActions pressed = held & ~m_held;
    const PadActions letGo = active ? m_acting & ~held : m_acting;
    // Recorded even while inactive, so a button held across the window's return is not in
    // `pressed`.
    m_held = held;
    // Key-ups go first: a pad going from left to right in one update lets go of left before right
    // acts.
    for (std::size_t i = 0; i < kGameActions.size(); ++i) {
        if (!letGo[i]) continue;
        m_acting[i] = false;
        m_onUp(kGameActions[i].letter);
    }
    if (!active) return;
    for (std::size_t i = 0; i < kGameActions.size(); ++i) {
        if (!pressed[i]) continue;
        m_acting[i] = true;
        m_repeatDue[i] = nowMs + kHeldRepeatDelayMs;
        m_onDown(kGameActions[i].letter);
    }
}

void GamepadActions::Repeat(std::int64_t nowMs) {
    for (std::size_t i = 0; i < kGameActions.size(); ++i) {
        if (!m_acting[i] || kGameActions[i].padHeld != HeldAction::Repeats || m_repeatDue[i] > nowMs) continue;
        // Choice: a late wake repeats once and counts the next from now, as a keyboard's repeat
        // does not pile up either.
        m_repeatDue[i] = nowMs + kHeldRepeatIntervalMs;
        m_onDown(kGameActions[i].letter);
    }
}

std::int64_t GamepadActions::NextRepeatMs() const {
    std::int64_t next = -1;
    // A negative `next` means none found yet; dues of 120 and 90 give 90.
    for (std::size_t i = 0; i < kGameActions.size(); ++i)
        if (m_acting[i] && kGameActions[i].padHeld == HeldAction::Repeats && (next < 0 || m_repeatDue[i] < next))
            next = m_repeatDue[i];
    return next;
}

}  // namespace kelmora
