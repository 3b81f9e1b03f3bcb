#pragma once
// One virtual pad of the standard layout, every button and axis of SDL's game controller, for the
// gamepad tests and the benchmark. It has no device node: `changed` (the tests touch the folder
// the window's reader watches) is called once it is plugged in and once it is pulled out.

#include <SDL2/SDL.h>

#include <functional>
#include <utility>

namespace kelmora::test {

class VirtualPad {
public:
    explicit VirtualPad(const char* name, std::function<void()> changed = {}) : m_changed(std::move(changed)) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) m_joystick = SDL_JoystickOpen(index);
        if (m_joystick != nullptr) m_id = SDL_JoystickInstanceID(m_joystick);
        if (m_changed) m_changed();
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // False where SDL could not make it: SDL_GetError() says why.
    bool Plugged() const { return m_joystick != nullptr; }
    void Unplug() {
        if (m_joystick == nullptr) return;
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == m_id) SDL_JoystickDetachVirtual(i);
        if (m_changed) m_changed();
    }
    void Button(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(m_joystick, button, down); }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }

private:
    std::function<void()> m_changed;
    SDL_Joystick* m_joystick = nullptr;
    SDL_JoystickID m_id = -1;
};

}  // namespace kelmora::test
