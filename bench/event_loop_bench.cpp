// The drop timer as the real event loop drives it: the soft-drop rate at the 1 ms interval, and
// how closely level 0's 1000 ms gravity keeps to whole seconds after Start. Each runs the game for seconds, so
// each is one iteration whose figures are counters.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_support.h"

namespace kelmora::bench {
namespace {

// Keeps the moments at which drop ticks begin. A drop tick is told by what it does, not by how
// it arrives: a delivery of the event loop after which the piece is one row lower. So the
// figures hold whatever the window's timers are built on, and the game's code stays as it ships.
class DropTickRecorder final : public DeliveryWatch {
public:
    DropTickRecorder(frmOnePlayer& form, bool keepFalling, std::size_t stopAfter, QEventLoop& loop)
        : m_form(form), m_keepFalling(keepFalling), m_stopAfter(stopAfter), m_loop(loop) {
        ticks.reserve(100000);
        BenchApplication::Instance().SetWatch(this);
    }
    ~DropTickRecorder() { BenchApplication::Instance().SetWatch(nullptr); }
    DropTickRecorder(const DropTickRecorder&) = delete;
    DropTickRecorder& operator=(const DropTickRecorder&) = delete;

    std::vector<double> ticks;

    void BeforeDelivery() override {
        m_start = MonotonicSeconds();
        m_row = m_form.PieceY[0];
    }
    void AfterDelivery() override {
        if (m_form.PieceY[0] != m_row - 1) return;
        ticks.push_back(m_start);
        // A soft drop reaches the floor in some 25 ticks; to keep the ticks coming, a piece two
        // rows above the floor goes back up with the game's own move, before a tick can land it.
        if (m_keepFalling && LowestRow() <= 2) m_form.MovePiece(0, kLiftRows);
        if (ticks.size() == m_stopAfter) m_loop.quit();
    }

private:
    static constexpr std::int32_t kLiftRows = 20;  // a piece three rows tall still ends below row 27

    std::int32_t LowestRow() const { return *std::min_element(m_form.PieceY.begin(), m_form.PieceY.end()); }

    frmOnePlayer& m_form;
    bool m_keepFalling;
    std::size_t m_stopAfter;
    QEventLoop& m_loop;
    double m_start = 0.0;
    std::int32_t m_row = 0;
};

// A held key on X11 repeats after 660 ms, 25 times a second, each repeat a release and a press
// marked as auto-repeated; the window drops the release and hands the press to the game.
class HeldKey {
public:
    HeldKey(QWidget& window, Qt::Key key, const QString& text) : m_window(window), m_key(key), m_text(text) {
        m_repeat.setInterval(kRepeatIntervalMs);
        QObject::connect(&m_repeat, &QTimer::timeout, [this] {
            QApplication::postEvent(&m_window, new QKeyEvent(QEvent::KeyRelease, m_key, Qt::NoModifier, m_text, true));
            QApplication::postEvent(&m_window, new QKeyEvent(QEvent::KeyPress, m_key, Qt::NoModifier, m_text, true));
        });
    }
    void Press() {
        QKeyEvent press(QEvent::KeyPress, m_key, Qt::NoModifier, m_text);
        QApplication::sendEvent(&m_window, &press);
        QTimer::singleShot(kRepeatDelayMs, &m_repeat, [this] { m_repeat.start(); });
    }

private:
    static constexpr int kRepeatDelayMs = 660;
    static constexpr int kRepeatIntervalMs = 40;

    QWidget& m_window;
    Qt::Key m_key;
    QString m_text;
    QTimer m_repeat;
};

void RunEventLoop(QEventLoop& loop, int milliseconds) {
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// K held from the first tick on: ticks are counted over three seconds that begin once the key
// repeats, so the repeated key-downs, which restart the 1 ms interval, are part of the figure.
void SoftDropRate(benchmark::State& state) {
    constexpr double kSettleSeconds = 1.0;
    constexpr double kMeasureSeconds = 3.0;
    QtGame game;
    game.form.cmdStart_Click();
    for (auto _ : state) {
        QEventLoop loop;
        DropTickRecorder recorder(game.form, true, 0, loop);
        HeldKey k(game.window, Qt::Key_K, QStringLiteral("k"));
        k.Press();
        const double start = MonotonicSeconds() + kSettleSeconds;
        const double end = start + kMeasureSeconds;
        RunEventLoop(loop, static_cast<int>((kSettleSeconds + kMeasureSeconds) * 1000.0) + 50);
        const auto ticks = std::count_if(recorder.ticks.begin(), recorder.ticks.end(),
                                         [&](double t) { return t >= start && t < end; });
        if (!game.form.GameRunning || game.form.SpawnPending) {
            state.SkipWithError("the piece locked: the ticks stopped");
            break;
        }
        state.SetIterationTime(kMeasureSeconds);
        state.counters["ticks_per_s"] = static_cast<double>(ticks) / kMeasureSeconds;
    }
}
BENCHMARK(SoftDropRate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Level 0 after Start, no key touched: tick k falls due k seconds after Start, and each tick's
// error is how far from that moment it came. A timer that counted each interval from its late
// tick would drift further with every second.
void GravityOnWholeSeconds(benchmark::State& state) {
    constexpr std::size_t kTicks = 10;
    constexpr double kDesignedSeconds = 1.0;
    QtGame game;
    for (auto _ : state) {
        QEventLoop loop;
        DropTickRecorder recorder(game.form, false, kTicks, loop);
        const double start = MonotonicSeconds();
        game.form.cmdStart_Click();
        RunEventLoop(loop, static_cast<int>((kTicks + 2) * kDesignedSeconds * 1000.0));
        state.SetIterationTime(MonotonicSeconds() - start);
        if (recorder.ticks.size() != kTicks) {
            state.SkipWithError("gravity did not tick once a second");
            break;
        }
        std::vector<double> errors;
        for (std::size_t k = 0; k < kTicks; ++k)
            errors.push_back(std::abs(recorder.ticks[k] - start - static_cast<double>(k + 1) * kDesignedSeconds) *
                             1000.0);
        state.counters["median_error_ms"] = Median(errors);
        state.counters["max_error_ms"] = *std::max_element(errors.begin(), errors.end());
    }
}
BENCHMARK(GravityOnWholeSeconds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peer of both figures: a bare precise QTimer, restarted in its own tick as the game restarts
// timDrop, doing nothing else. It shows what Qt's own timers give with no work at all: the rate
// at 1 ms, and at 1000 ms each tick's error from a whole number of intervals after the start.
void BareTimer(benchmark::State& state) {
    const int intervalMs = static_cast<int>(state.range(0));
    const std::size_t tickCount = intervalMs == 1 ? 3001 : 10;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(intervalMs);
        std::vector<double> ticks;
        ticks.reserve(tickCount);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ticks.push_back(MonotonicSeconds());
            timer.stop();
            timer.start();
            if (ticks.size() == tickCount) loop.quit();
        });
        const double start = MonotonicSeconds();
        timer.start();
        RunEventLoop(loop, static_cast<int>(tickCount) * intervalMs * 2 + 1000);
        if (ticks.size() != tickCount) {
            state.SkipWithError("the timer stopped ticking");
            break;
        }
        std::vector<double> errors;
        for (std::size_t k = 0; k < ticks.size(); ++k)
            errors.push_back(std::abs(ticks[k] - start - static_cast<double>((k + 1) * intervalMs) / 1000.0) * 1000.0);
        state.SetIterationTime(ticks.back() - start);
        state.counters["ticks_per_s"] = static_cast<double>(ticks.size() - 1) / (ticks.back() - ticks.front());
        state.counters["median_error_ms"] = Median(errors);
    }
}
BENCHMARK(BareTimer)
    ->ArgName("interval_ms")
    ->Arg(1)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmora::bench
