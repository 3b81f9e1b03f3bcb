/*
 * Runs the game without a screen or real time. What the form draws lands in a raw list of fills
 * and in two colour pictures, one of the well and one of the preview box. All timing hangs on
 * nowMs: sleeping, firing a tick and AdvanceBy push it forward, and the scheduler's due times are
 * measured against it. Random numbers and pending events come from lists that a test loads before
 * the game asks for them.
 */
#include "tests/support/test_window.h"

#include <algorithm>
#include <utility>

#include "game/well_geometry.h"
#include "tests/support/put_piece.h"

namespace kelmora::test {

namespace {
constexpr std::int64_t kNoonMs = 12LL * 3600 * 1000;
}  // namespace

void VirtualTime::SleepUntil(Instant until) {
    // Rounds up, so a wait that ends inside a millisecond does not stop short of `until`; a time
    // already past leaves the clock alone.
    nowMs = std::max(nowMs, std::chrono::ceil<std::chrono::milliseconds>(until - Instant{}).count());
}

TestWindow::TestWindow() : WindowControls(TestControlKit{scheduler}, form), form(Layer(*this, *this, *this, *this)) {
    // Both pictures are blanked before Form_Load, so that nothing it draws is wiped.
    wellPicture.fill(kWindowBackColor);
    previewPicture.fill(kWindowBackColor);
    form.Form_Load();
}

void TestWindow::Fill(float x1, float y1, float x2, float y2, ColourWord colour) {
    fills.push_back({x1, y1, x2, y2, colour});
    const float left = std::min(x1, x2), right = std::max(x1, x2);
    const float top = std::min(y1, y2), bottom = std::max(y1, y2);
    // A cell takes the colour when the fill covers its whole box.
    for (std::int32_t x = 1; x <= kWellColumns; ++x) {
        if (ColumnEdge(x - 1) < left || ColumnEdge(x) > right) continue;
        for (std::int32_t y = 1; y <= kWellRows; ++y) {
            // Rows count upwards: RowEdge(y) is the cell's upper edge and RowEdge(y - 1) its lower
            // one.
            if (RowEdge(y) < top || RowEdge(y - 1) > bottom) continue;
            wellPicture[CellIndex(x, y)] = colour;
        }
    }
    // Preview squares by their top-left corners; a square takes the colour when the fill covers it.
    if (right <= kPreviewBox.x1 || left >= kPreviewBox.x2 || bottom <= kPreviewBox.y1 || top >= kPreviewBox.y2) return;
    for (std::int32_t row = 0; row < kPreviewRows; ++row) {
        const float squareTop = kPreviewBox.y1 + static_cast<float>(row * kPreviewSquare);
        if (squareTop < top || squareTop + kPreviewSquare > bottom) continue;
        for (std::int32_t column = 0; column < kPreviewColumns; ++column) {
            const float squareLeft = kPreviewBox.x1 + static_cast<float>(column * kPreviewSquare);
            if (squareLeft < left || squareLeft + kPreviewSquare > right) continue;
            previewPicture[static_cast<std::size_t>(row * kPreviewColumns + column)] = colour;
        }
    }
}

void TestWindow::SetBackColor(ColourWord colour) {
    backColor = colour;
    wellPicture.fill(colour);
    previewPicture.fill(colour);
}

ColourWord TestWindow::CellColour(std::int32_t x, std::int32_t y) const { return wellPicture[CellIndex(x, y)]; }

ColourWord TestWindow::PreviewColour(std::int32_t column, std::int32_t row) const {
    return previewPicture[static_cast<std::size_t>(row * kPreviewColumns + column)];
}

void TestWindow::NewSurface() {
    wellPicture.fill(backColor);
    previewPicture.fill(backColor);
    form.Form_Paint();
}

float TestWindow::TimeOfDay() {
    // Seconds since midnight: at nowMs 1500 this gives 43201.5, and after twelve virtual hours it
    // wraps to 0.
    return static_cast<float>(static_cast<double>((kNoonMs + nowMs) % (24LL * 3600 * 1000)) / 1000.0);
}

void TestWindow::WaitOneSecond() {
    scheduler.Sleep(std::chrono::seconds(1));
    ++waits;
    if (duringWait) duringWait();
}

std::int64_t TestWindow::NextDueMs() const {
    const std::optional<Instant> due = scheduler.NextDue();
    return due ? std::chrono::duration_cast<std::chrono::milliseconds>(*due - Instant{}).count() : INT64_MAX;
}

std::int64_t TestWindow::DueMs(const ScheduledTimer& timer) {
    const std::optional<Instant> due = timer.Due();
    return due ? std::chrono::duration_cast<std::chrono::milliseconds>(*due - Instant{}).count() : -1;
}

bool TestWindow::FireNextTimer() {
    const std::int64_t due = NextDueMs();
    if (due == INT64_MAX) return false;
    // An overdue tick fires at the present time, as the clock must not run back.
    nowMs = std::max(nowMs, due);
    scheduler.Wake(TickScheduler::Fires::FirstDue);
    return true;
}

bool TestWindow::RunToSpawnDelay() {
    while (!timWait.Enabled())
        if (!FireNextTimer()) return false;
    return true;
}

void TestWindow::AdvanceBy(std::int64_t ms) {
    // A handler may itself move the clock: if a tick at 800 waits a second, AdvanceBy(800) from 0
    // ends at 1800, not 800.
    const std::int64_t end = nowMs + ms;
    while (NextDueMs() <= end) FireNextTimer();
    nowMs = std::max(nowMs, end);
}

float TestWindow::Next() { return randomNext < randomScript.size() ? randomScript[randomNext++] : 0.0f; }

void TestWindow::ScriptRandom(std::vector<float> numbers) {
    randomScript = std::move(numbers);
    randomNext = 0;
}

void TestWindow::ScriptKinds(const std::vector<std::int32_t>& kinds) {
    std::vector<float> numbers;
    // Aims at the middle of the kind's slice of 0 to 1, so rounding cannot tip it into a
    // neighbour: kind 6 gives 5.5 / kKinds.
    for (std::int32_t kind : kinds) numbers.push_back((static_cast<float>(kind) - 0.5f) / kKinds);
    ScriptRandom(std::move(numbers));
}

void TestWindow::ProcessPendingEvents() {
    ++passes;
    std::vector<std::function<void()>> now;
    now.swap(pending);  // events queued by these handlers wait for the next pass
    for (auto& event : now) event();
}

void TestGame::PutPiece(std::int32_t kind, const PieceCells& cells) {
    // The qualified name reaches the free function, which this member hides; the pictures keep the
    // drawn piece.
    test::PutPiece(form, kind, cells);
    window.fills.clear();
}

}  // namespace kelmora::test
