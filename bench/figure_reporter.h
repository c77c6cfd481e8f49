// Keeps the last run of every Google Benchmark while printing the usual console table, so a program's main
// can print its figures (bench/figures.h) from the runs' times and counters afterwards.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/figures.h"

namespace bench {

class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) runs_[run.benchmark_name()] = run;
        ConsoleReporter::ReportRuns(runs);
    }
    // The run of that name ("BM_WorldStep/2000"), or null when it did not run.
    const Run* Find(const std::string& name) const {
        const auto found = runs_.find(name);
        return found == runs_.end() ? nullptr : &found->second;
    }
    // A counter of a run as reported (rates already divided by time); 0 when missing.
    double Counter(const std::string& name, const std::string& counter) const {
        const Run* run = Find(name);
        if (!run) return 0;
        const auto found = run->counters.find(counter);
        return found == run->counters.end() ? 0 : found->second.value;
    }

private:
    std::map<std::string, Run> runs_;
};

}  // namespace bench
