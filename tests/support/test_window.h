#pragma once
// The window layer for tests: a virtual clock whose timers the test fires in due-time order,
// recorded fills with a picture of the well's cells, scripted random numbers, and a queue of
// events that the lock's one pass over pending events delivers.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/segment_digit/ctl_sport.h"
#include "game/frmOnePlayer.h"
#include "window_layer/layout.h"
#include "window_layer/window_layer.h"
#include "windows/shared/tick_scheduler.h"
#include "windows/shared/window_controls.h"

namespace kelmora::test {

class TestWindow;

// The virtual clock, in whole milliseconds since the window was made, and the scheduler that the
// window's timers run on. A base of the window, so that both exist before its controls.
struct VirtualTime : MonotonicClock {
    Instant Now() const override { return Instant{} + std::chrono::milliseconds(nowMs); }
    // The clock moves on to `until`: no real time passes.
    void SleepUntil(Instant until) override;

    std::int64_t nowMs = 0;
    TickScheduler scheduler{*this};
};

class TestLabel final : public Label {
public:
    explicit TestLabel(const LabelLayout& layout)
        : caption(layout.caption), backColor(layout.backColor), foreColor(layout.foreColor) {}
    void SetCaption(std::string_view text) override { caption = text; }
    void SetBackColor(ColourWord colour) override { backColor = colour; }
    void SetForeColor(ColourWord colour) override { foreColor = colour; }

    std::string caption;
    ColourWord backColor, foreColor;
};

// Tests call cmdStart_Click themselves, so the button keeps no handler.
class TestButton final : public Button {
public:
    void SetVisible(bool on) override { visible = on; }
    bool visible = true;
};

// Makes the test window's controls; the test fires the timers through the window.
struct TestControlKit {
    using ButtonControl = TestButton;
    using LabelControl = TestLabel;

    TestButton MakeButton(std::function<void()>) const { return TestButton(); }
    TestLabel MakeLabel(const LabelLayout& layout) const { return TestLabel(layout); }

    TickScheduler& scheduler;
};

struct FillRecord {
    float x1, y1, x2, y2;
    ColourWord colour;
};

// The window creates its controls (timDrop, cmdStart, labels, ctlScore ...), then the game on
// them, and raises the game's Load event.
class TestWindow final : public Surface,
                         public Clock,
                         public Random,
                         public EventPump,
                         public VirtualTime,
                         public WindowControls<TestControlKit> {
public:
    TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    // Surface.
    void Fill(float x1, float y1, float x2, float y2, ColourWord colour) override;
    void SetBackColor(ColourWord colour) override;
    // The colour the picture shows at cell (x, y) of the well.
    ColourWord CellColour(std::int32_t x, std::int32_t y) const;
    // The colour the picture shows at square (column, row) of the preview box, counted from its
    // top-left square from 0. Every edge of the box and of its shapes is a whole multiple of
    // kPreviewSquare twips from the box's corner, so squares of that size hold one colour each.
    ColourWord PreviewColour(std::int32_t column, std::int32_t row) const;
    static constexpr std::int32_t kPreviewSquare = 40;
    static constexpr std::int32_t kPreviewColumns = 1400 / kPreviewSquare, kPreviewRows = 1080 / kPreviewSquare;
    // A new surface, as a window makes for another pixel ratio: blank in the back colour, then
    // the form's Paint handler.
    void NewSurface();

    // Clock: the virtual clock, which started at noon.
    float TimeOfDay() override;
    void WaitOneSecond() override;
    // Fires every timer that falls due within the next `ms`, in due-time order, then leaves the
    // clock at the end of the span.
    void AdvanceBy(std::int64_t ms);
    // The timer that falls due first (of two due together, the one scheduled first), or none.
    const ScheduledTimer* NextTimer() const { return scheduler.Next(); }
    // Moves the clock on to the next due tick, if it is later, and fires that tick alone; false
    // if no timer runs.
    bool FireNextTimer();
    // Fires the timers until the spawn delay runs: the falling piece has locked. False if the
    // timers stopped first.
    bool RunToSpawnDelay();
    // When the earliest tick falls due, in milliseconds on the clock; INT64_MAX while none does.
    std::int64_t NextDueMs() const;
    // When `timer`'s next tick falls due, in milliseconds on the clock; -1 while it does not run.
    static std::int64_t DueMs(const ScheduledTimer& timer);

    // Random: scripted numbers, then 0 once they run out.
    void Seed(float seed) override {
        lastSeed = seed;
        ++seeds;
    }
    float Next() override;
    void ScriptRandom(std::vector<float> numbers);
    // Numbers that ChooseNextPiece turns into these kinds.
    void ScriptKinds(const std::vector<std::int32_t>& kinds);

    // EventPump: delivers the queued events, once.
    void ProcessPendingEvents() override;
    void QueuePending(std::function<void()> event) { pending.push_back(std::move(event)); }

    TestLabel& lblScoring(std::size_t i) { return LabelOf(kelmora::lblScoring(i)); }

    std::vector<FillRecord> fills;
    // By CellIndex, rows 1..26.
    std::array<ColourWord, kWellColumns * kWellRows> wellPicture{};
    // Row by row from the top-left square.
    std::array<ColourWord, kPreviewColumns * kPreviewRows> previewPicture{};
    ColourWord backColor = kWindowBackColor;
    std::int32_t waits = 0;
    std::int32_t passes = 0;
    std::int32_t seeds = 0;
    float lastSeed = 0;
    std::vector<float> randomScript;
    std::size_t randomNext = 0;
    std::vector<std::function<void()>> pending;
    // Runs inside the lock's one-second wait, where a browser page may be given a new surface.
    std::function<void()> duringWait;

    frmOnePlayer form;
};

// The test window and its game.
struct TestGame {
    // Replaces the falling piece by one of `kind` at `cells`, drawn, and forgets the fills so far.
    void PutPiece(std::int32_t kind, const PieceCells& cells);
    TestWindow window;
    frmOnePlayer& form = window.form;
};

// A game that has started on two square pieces, so the level and its labels are as Start leaves
// them.
struct StartedGame : TestGame {
    StartedGame() {
        window.ScriptKinds({6, 6});
        form.cmdStart_Click();
    }
    std::int64_t Total() const { return std::int64_t{form.ScoreBillions} * 1'000'000'000 + form.Score; }
};

}  // namespace kelmora::test
