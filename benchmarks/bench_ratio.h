// Shared by the benchmark programs: the usual console table, with each run's time per iteration
// and its counters kept for the ratio lines that the program prints at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace ortex::bench {

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    struct TResult {
        double Time = 0;  // real time per iteration, in the run's time unit
        std::map<std::string, double> Counters;
    };
    std::map<std::string, TResult> Results;
    bool Failed = false;  // a benchmark stopped with an error; the program then fails

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                Failed = true;
                continue;
            }
            // With repetitions, the median stands for the benchmark; otherwise its one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            TResult result;
            result.Time = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) result.Counters[name] = counter.value;
            // Named without the "/real_time" mark, as the programs register them.
            std::string name = run.run_name.str();
            const std::string mark = "/real_time";
            if (const size_t at = name.find(mark); at != std::string::npos) name.erase(at, mark.size());
            Results[name] = result;
        }
    }

    const TResult* Find(const std::string& name) const {
        const auto found = Results.find(name);
        return found == Results.end() ? nullptr : &found->second;
    }
};

// Runs the benchmarks the command line selects, reporting to reporter; false, running nothing,
// when the command line holds an argument Google Benchmark does not know.
inline bool RunBenchmarks(int* argc, char** argv, TRatioReporter& reporter) {
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

}  // namespace ortex::bench
