// The engine benchmarks' one program: the usual table, then the figures for the summary of `make bench`.
#include <benchmark/benchmark.h>

#include "bench/figure_reporter.h"

int main(int argc, char** argv) {
    // Removes the flags the library knows from argv, so whatever is left for the next check is a
    // mistyped one.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A filter on the command line can leave this benchmark out, and then its figures are skipped.
    // The time is in microseconds because the benchmark is registered with that unit: 100 us a
    // frame is 10,000 frames a second, or 167x at 60 Hz.
    if (const auto* step = reporter.Find("BM_WorldStep/2000")) {
        bench::Figure("engine: world frame of 2,000 objects", "-",
                      bench::Format("%.1f us (%.0fx real time at 60 Hz)", step->GetAdjustedRealTime(),
                                    reporter.Counter("BM_WorldStep/2000", "x_realtime_60hz")));
        bench::Figure("engine: allocations per world frame", "0",
                      bench::Format("%.4f", reporter.Counter("BM_WorldStep/2000", "allocs_per_frame")));
    }
    if (reporter.Find("BM_SynthesiseEveryContentSound"))
        bench::Figure("engine: synthesising every sound", "-",
                      bench::Format("%.0fx real time", reporter.Counter("BM_SynthesiseEveryContentSound", "sound_x")));
    return 0;
}
