#pragma once
// What the game needs of its window, in twips, colour words and milliseconds, with no toolkit
// types. Three windows implement it: the Qt window (windows/qt/), the web page (windows/web/) and
// the test window (tests/support/).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "window_layer/colour_word.h"
#include "window_layer/layout.h"

namespace kelmora {

class ctlSport;

class Surface {
public:
    // Fills the rectangle between two opposite corners (any order), in twips from the
    // top-left of the client area. The picture persists until something is drawn over it.
    virtual void Fill(float x1, float y1, float x2, float y2, ColourWord colour) = 0;
    // The whole client area takes the colour at once; everything drawn before is erased.
    virtual void SetBackColor(ColourWord colour) = 0;

protected:
    ~Surface() = default;
};

// Fires repeatedly while enabled, the first time one full interval after it was enabled.
// Setting the interval of an enabled timer starts a fresh full interval; of a disabled one, it
// does not enable it. Enabling a timer that already runs leaves it running as it was. With an
// interval of 0 it never fires. Every window's timers are windows/shared/tick_scheduler.h's.
class Timer {
public:
    virtual void SetEnabled(bool on) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetInterval(std::int32_t milliseconds) = 0;
    virtual std::int32_t Interval() const = 0;

protected:
    ~Timer() = default;
};

class Label {
public:
    virtual void SetCaption(std::string_view text) = 0;
    virtual void SetBackColor(ColourWord colour) = 0;
    virtual void SetForeColor(ColourWord colour) = 0;

protected:
    ~Label() = default;
};

class Button {
public:
    virtual void SetVisible(bool visible) = 0;

protected:
    ~Button() = default;
};

class Clock {
public:
    // Seconds since midnight, with the fraction.
    virtual float TimeOfDay() = 0;
    // Returns one second later, handling no events meanwhile.
    virtual void WaitOneSecond() = 0;

protected:
    ~Clock() = default;
};

class Random {
public:
    virtual void Seed(float seed) = 0;
    // Uniform in [0, 1).
    virtual float Next() = 0;

protected:
    ~Random() = default;
};

class EventPump {
public:
    // Handles the events waiting at this moment, once, and returns.
    virtual void ProcessPendingEvents() = 0;

protected:
    ~EventPump() = default;
};

// The controls of an indexed group, reached by their index.
template <typename Control, std::size_t N, typename Index = std::size_t>
class ControlArray {
public:
    constexpr explicit ControlArray(const std::array<Control*, N>& members) : m_members(members) {}
    Control& operator[](Index index) const { return *m_members[static_cast<std::size_t>(index)]; }
    static constexpr std::size_t size() { return N; }

private:
    std::array<Control*, N> m_members;
};

// The group of the controls a window holds in one array.
template <typename Control, typename Index = std::size_t, typename Member, std::size_t N>
ControlArray<Control, N, Index> ControlsOf(std::array<Member, N>& controls) {
    std::array<Control*, N> members{};
    for (std::size_t i = 0; i < N; ++i) members[i] = &controls[i];
    return ControlArray<Control, N, Index>{members};
}

// Everything a window hands the game: its drawing surface, its controls, and the platform
// services of clock, random source and event loop. The window owns them all.
struct WindowLayer {
    Surface& surface;
    Timer& timDrop;
    Timer& timWait;
    Button& cmdStart;
    ControlArray<Label, kLabelCount, LabelId> labels;
    ControlArray<ctlSport, kScoreDigitCount> ctlScore;
    ControlArray<ctlSport, kScoreCommaCount> ctlScoreComma;
    Clock& clock;
    Random& random;
    EventPump& events;
};

}  // namespace kelmora
