#pragma once
// The keys that went down in a window and have not come up: the one rule of the Qt window and
// the web page for a stray key-up and for the release of held keys when the window loses them.

#include <bitset>
#include <cstddef>
#include <cstdint>

namespace kelmora {

class HeldKeys {
public:
    // A key went down; the window then gives the game its key-down. A held key's auto-repeat
    // comes as more key-downs of a key already held, each one the game's.
    void Press(std::int32_t code);
    // A key came up: whether the window gives the game its key-up.
    [[nodiscard]] bool Release(std::int32_t code);
    // Calls onKeyUp(code) once for each key still held, and holds none after.
    template <typename OnKeyUp>
    void ReleaseAll(OnKeyUp onKeyUp);

private:
    static bool InRange(std::int32_t code) { return code >= 0 && code < kCodes; }

    static constexpr std::int32_t kCodes = 0x10000;  // the game's key codes are 16 bits
    std::bitset<kCodes> m_down;
};

template <typename OnKeyUp>
void HeldKeys::ReleaseAll(OnKeyUp onKeyUp) {
    // Choice: once the keyboard goes to another window, or this one is hidden or minimised, the
    // real release of a held key goes elsewhere. Without it a held soft drop would stay on for
    // good, so the window gives the game the key-up itself (docs/decisions.md, 10).
    if (m_down.none()) return;
    for (std::size_t code = 0; code < m_down.size(); ++code) {
        if (!m_down.test(code)) continue;
        m_down.reset(code);
        onKeyUp(static_cast<std::int32_t>(code));
    }
}

}  // namespace kelmora
