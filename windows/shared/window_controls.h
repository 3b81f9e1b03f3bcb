#pragma once
// The game window's controls, made from the layout in one place for all three windows: the Qt
// window, the web page and the test window differ only in the types of their button and labels,
// which a kit makes; every window's timers tick on its scheduler.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "controls/segment_digit/ctl_sport.h"
#include "game/frmOnePlayer.h"
#include "window_layer/layout.h"
#include "window_layer/window_layer.h"
#include "windows/shared/tick_scheduler.h"

namespace kelmora {

// What the layout stores for each digit instance, against the control's own defaults.
inline ctlSport::StoredProperties DigitStoredProperties() {
    return {.Number = kDigitStoredNumber, .ForeColor = kDigitStoredForeColor};
}

// A digit as the window's creation leaves it: its stored properties read, its size set.
inline void CreateDigit(ctlSport& digit) {
    digit.UserControl_ReadProperties(DigitStoredProperties());
    digit.UserControl_Resize(static_cast<float>(kDigitSizeTwips), static_cast<float>(kDigitSizeTwips));
}

// A kit names its control types (ButtonControl, LabelControl), makes them (MakeButton(onClick),
// MakeLabel(layout)) and gives the window's scheduler (`scheduler`).
template <typename Kit>
class WindowControls {
public:
    using ButtonControl = typename Kit::ButtonControl;
    using LabelControl = typename Kit::LabelControl;

    // The controls raise the events of `form`, which the window builds after them: nothing
    // calls it before the window is complete.
    WindowControls(Kit kit, frmOnePlayer& form)
        : timDrop(kit.scheduler, kDropDesignIntervalMs, [&form] { form.timDrop_Timer(); }),
          timWait(kit.scheduler, kWaitIntervalMs, [&form] { form.timWait_Timer(); }),
          cmdStart(kit.MakeButton([&form] { form.cmdStart_Click(); })),
          labels(MakeLabels(kit, std::make_index_sequence<kLabelCount>{})) {
        for (ctlSport& digit : ctlScore) CreateDigit(digit);
        for (ctlSport& digit : ctlScoreComma) CreateDigit(digit);
    }
    WindowControls(const WindowControls&) = delete;
    WindowControls& operator=(const WindowControls&) = delete;

    WindowLayer Layer(Surface& surface, Clock& clock, Random& random, EventPump& events) {
        return WindowLayer{
            .surface = surface,
            .timDrop = timDrop,
            .timWait = timWait,
            .cmdStart = cmdStart,
            .labels = ControlsOf<Label, LabelId>(labels),
            .ctlScore = ControlsOf<ctlSport>(ctlScore),
            .ctlScoreComma = ControlsOf<ctlSport>(ctlScoreComma),
            .clock = clock,
            .random = random,
            .events = events,
        };
    }

    LabelControl& LabelOf(LabelId id) { return labels[static_cast<std::size_t>(id)]; }
    ctlSport& DigitAt(const ScoreRowPlace& place) {
        return place.isComma ? ctlScoreComma[place.index] : ctlScore[place.index];
    }
    // The score row as it reads, for assistive technology: "1,234", "0", or "" while the row is
    // blank. A digit's Number() is 0..9 a digit, 10 the separator, anything else no character.
    std::string ScoreRowText() {
        std::string text;
        for (const ScoreRowPlace& place : kScoreRowLeftToRight) {
            const std::int32_t number = DigitAt(place).Number();
            if (number >= 0 && number <= 9) text += static_cast<char>('0' + number);
            if (number == 10) text += ',';
        }
        return text;
    }

    ScheduledTimer timDrop;
    ScheduledTimer timWait;
    ButtonControl cmdStart;
    std::array<LabelControl, kLabelCount> labels;
    std::array<ctlSport, kScoreDigitCount> ctlScore;
    std::array<ctlSport, kScoreCommaCount> ctlScoreComma;

private:
    template <std::size_t... I>
    static std::array<LabelControl, kLabelCount> MakeLabels(Kit& kit, std::index_sequence<I...>) {
        return {kit.MakeLabel(kLabels[I])...};
    }
};

}  // namespace kelmora
