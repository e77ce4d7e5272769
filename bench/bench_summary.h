#pragma once

// How every benchmark ends: one "row:" line per figure, the table row that
// scripts/bench collects (benchmark | figure | value | peer | ratio | target),
// then, as its last line, the ratios to the peers.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vqbench {

struct Row {
    std::string figure;
    std::string value;
    std::string peer;    // the peer and its figure in the same run, or the budget the figure is held to
    std::string ratio;   // e.g. "2.41x"
    std::string target;  // e.g. "<= 2.2x"
};

inline std::string format(const char* pattern, double value) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

inline std::string times(double ratio) {
    return format("%.2fx", ratio);
}

// How a figure spreads over the runs of one benchmark: its median and quartiles.
struct Spread {
    double median = 0, lower = 0, upper = 0;  // lower and upper quartile
    double min = 0, max = 0;
    std::size_t runs = 0;
};

inline Spread spreadOf(std::vector<double> values) {
    Spread s;
    s.runs = values.size();
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    // Linear between the nearest ranks, so that 15 runs give the 4th and 12th as quartiles.
    const auto at = [&values](double q) {
        const double rank = q * double(values.size() - 1);
        const std::size_t below = std::size_t(rank);
        const double above = below + 1 < values.size() ? values[below + 1] : values[below];
        return values[below] + (rank - double(below)) * (above - values[below]);
    };
    s.median = at(0.5);
    s.lower = at(0.25);
    s.upper = at(0.75);
    s.min = values.front();
    s.max = values.back();
    return s;
}

// "12.3 ms (quartiles 11.8–13.0)" with `pattern` for each number.
inline std::string withQuartiles(const char* pattern, const Spread& s, const char* unit) {
    return format(pattern, s.median) + unit + " (quartiles " + format(pattern, s.lower) + "–" +
           format(pattern, s.upper) + ")";
}

inline void printSummary(const char* benchmark, const std::vector<Row>& rows,
                         const char* lastLine = "ratio to peer:") {
    for (const Row& r : rows)
        std::printf("row: %s | %s | %s | %s | %s | %s\n", benchmark, r.figure.c_str(), r.value.c_str(),
                    r.peer.c_str(), r.ratio.c_str(), r.target.c_str());
    std::string last = lastLine;
    for (std::size_t i = 0; i < rows.size(); ++i)
        last += (i ? "; " : " ") + rows[i].figure + " " + rows[i].ratio + " (target " + rows[i].target + ")";
    std::printf("%s\n", last.c_str());
    std::fflush(stdout);
}

// The console report as usual, and each run's real time per iteration (in the
// run's own unit) and counters kept by name for the summary. With
// repetitions, the median aggregate is kept.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double realTime = 0;
        std::string unit;
        std::map<std::string, double> counters;
    };

    // In colour on a terminal only, so that a saved report reads as text.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string& args = run.run_name.args;
            Result& r = results_[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
            r.realTime = run.GetAdjustedRealTime();
            r.unit = benchmark::GetTimeUnitString(run.time_unit);
            for (const auto& [key, counter] : run.counters) r.counters[key] = counter.value;
        }
    }

    // By the benchmark's name with its arguments, e.g. "BM_Replot/2"; null when it did not run.
    const Result* find(const std::string& name) const {
        const auto it = results_.find(name);
        return it == results_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Result> results_;
};

// A figure with no peer program is held to its budget; its ratio is to the budget.
struct Budget {
    const char* run;     // the benchmark's name with its arguments
    const char* figure;  // what the row calls it
    double budget;       // in the run's own time unit
};

inline void printBudgetSummary(const char* benchmark, const RecordingReporter& results,
                               const std::vector<Budget>& budgets) {
    std::vector<Row> rows;
    for (const Budget& b : budgets) {
        const RecordingReporter::Result* r = results.find(b.run);
        if (!r) {
            rows.push_back({b.figure, "not measured", "-", "-", "<= 1.00x"});
            continue;
        }
        rows.push_back({b.figure, format("%.2f ", r->realTime) + r->unit,
                        format("budget %g ", b.budget) + r->unit, times(r->realTime / b.budget), "<= 1.00x"});
    }
    printSummary(benchmark, rows, "ratio to budget:");
}

}  // namespace vqbench
