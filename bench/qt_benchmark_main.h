#pragma once

// The main function of a Google Benchmark program that needs a Qt
// application: widgets run on the offscreen platform unless one is chosen.
// The summary function reads the recorded results and prints the program's
// table rows and last line (bench_summary.h).

#include "bench_application.h"
#include "bench_summary.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#define VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)                                                   \
    int main(int argc, char** argv) {                                                                \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        vqbench::BenchApplication app(argc, argv);                                                   \
        benchmark::Initialize(&argc, argv);                                                          \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                            \
        vqbench::RecordingReporter reporter;                                                         \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                                \
        benchmark::Shutdown();                                                                       \
        summary(reporter);                                                                           \
        return 0;                                                                                    \
    }
