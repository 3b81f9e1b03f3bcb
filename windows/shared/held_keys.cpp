#include "windows/shared/held_keys.h"

namespace kelmora {

void HeldKeys::Press(std::int32_t code) {
    if (InRange(code)) m_down.set(static_cast<std::size_t>(code));
}

bool HeldKeys::Release(std::int32_t code) {
    // Choice: a key-up of a key not held here reaches no game. The key went down in another
    // window, or it was released here already when the window lost the keys and its real
    // release came back (on X11 without a window manager, keys go to the window under the
    // pointer). The game saw no key-down for it, and a key-up of the soft-drop key restarts
    // gravity's interval, which would hold the falling piece back (docs/decisions.md, 10).
    if (!InRange(code) || !m_down.test(static_cast<std::size_t>(code))) return false;
    m_down.reset(static_cast<std::size_t>(code));
    return true;
}

}  // namespace kelmora
