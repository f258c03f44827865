#pragma once

// Every benchmark program here compares one measurement with a baseline taken in the same run
// and prints the ratio against its goal after the usual table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run &run : reports) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    // Adjusted real time per iteration of `name`, in its own unit; nothing when it was not run.
    std::optional<double> timeOf(const std::string &name) const
    {
        const auto it = times.find(name);
        if (it == times.end())
            return std::nullopt;
        return it->second;
    }

    // Prints "ratio A / B = r (goal <= g)"; nothing when either was not run.
    void printRatio(const std::string &measured, const std::string &baseline, double goal) const
    {
        const auto m = timeOf(measured);
        const auto b = timeOf(baseline);
        if (!m || !b || *b <= 0)
            return;
        std::printf("ratio %s / %s = %.2f (goal <= %.2f)\n", measured.c_str(), baseline.c_str(), *m / *b, goal);
    }

    // Prints "<label>: <time> <unitAndGoal>" with `decimals` places, for a goal that is a fixed
    // time rather than a baseline; nothing when `name` was not run.
    void printTime(const std::string &name, const std::string &label, int decimals,
                   const std::string &unitAndGoal) const
    {
        const auto t = timeOf(name);
        if (!t)
            return;
        std::printf("%s: %.*f %s\n", label.c_str(), decimals, *t, unitAndGoal.c_str());
    }

    std::map<std::string, double> times; // adjusted real time per iteration, by function name
};

// Runs the registered benchmarks with a RatioReporter and hands it to `report` afterwards.
template <typename Report>
int runWithRatios(int argc, char **argv, Report report)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    report(reporter);
    return 0;
}
