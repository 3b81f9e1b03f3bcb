// One QApplication for the whole run, on the offscreen platform unless the caller chose
// another: run.sh runs the event-loop benchmarks on a real X server as well.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_application.h"
#include "tests/support/offscreen.h"

int main(int argc, char** argv) {
    kelmora::harness::DefaultToOffscreen();
    kelmora::bench::BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
