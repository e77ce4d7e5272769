// Round trip of one query through SendDSOCmd, the command channel as the
// program uses it, with the port text picking the line: through a real
// ser2net on the loopback (rfc2217://), beside the same query through the
// simulator's pseudo-terminal directly (its device path). Both against
// vq410-sim, paced at 19200 baud as the instrument's line is, and again with
// --fast, where the pace hides nothing and the difference is what the server
// and the network add to each query.
#include "link/command_channel.h"
#include "link/error_log.h"

#include "bench_line.h"
#include "qt_benchmark_main.h"
#include "test_ser2net.h"

#include <benchmark/benchmark.h>

#include <QScopeGuard>

#include <cstdio>
#include <memory>
#include <tuple>

namespace {

// A query of the vocabulary with a reply of its own: the marker query takes another path after a time-out.
const QString kQuery = QStringLiteral(":TIM:SCAL?");

void measure(benchmark::State& state, const QString& port) {
    vq::ErrorLog log;
    vq::ErrorLog::install(&log);
    const auto uninstall = qScopeGuard([] { vq::ErrorLog::install(nullptr); });
    vq::CommandChannel channel(log);
    channel.applyLineSettings(QStringLiteral("19200"), port);
    channel.setReplyTimeout(1000);
    if (channel.SendDSOCmd(kQuery).isEmpty()) {
        state.SkipWithError("the simulator did not answer");
        return;
    }
    for (auto _ : state) {
        const QString reply = channel.SendDSOCmd(kQuery);
        benchmark::DoNotOptimize(reply);
        if (!channel.LinkOk()) {
            state.SkipWithError("query timed out");
            break;
        }
    }
    if (!log.text().isEmpty()) state.SkipWithError(qPrintable(log.text()));
}

void BM_PtyRoundTrip(benchmark::State& state, bool fast) {
    const vqbench::Sim sim(fast);
    measure(state, sim.path());
}

void BM_Ser2netRoundTrip(benchmark::State& state, bool fast, vq::test::Ser2net::Tuning tuning) {
    const vqbench::Sim sim(fast);
    vq::test::Ser2net server(sim.path(), QStringLiteral("127.0.0.1"), tuning);
    if (!server.ok()) {
        state.SkipWithError(qPrintable(server.error()));
        return;
    }
    measure(state, server.rfc2217());
}

using Tuning = vq::test::Ser2net::Tuning;

// Timed by the clock on the wall: the program sleeps through most of a paced query.
#define VQ_ROUND_TRIP(...)              \
    BENCHMARK_CAPTURE(__VA_ARGS__)      \
        ->Unit(benchmark::kMicrosecond) \
        ->UseRealTime()                 \
        ->Repetitions(5)                \
        ->ReportAggregatesOnly(true)
VQ_ROUND_TRIP(BM_PtyRoundTrip, paced, false);
VQ_ROUND_TRIP(BM_Ser2netRoundTrip, paced, false, Tuning::AsInstalled);
VQ_ROUND_TRIP(BM_Ser2netRoundTrip, paced_nodelay, false, Tuning::NoDelay);
VQ_ROUND_TRIP(BM_PtyRoundTrip, fast, true);
VQ_ROUND_TRIP(BM_Ser2netRoundTrip, fast, true, Tuning::AsInstalled);
VQ_ROUND_TRIP(BM_Ser2netRoundTrip, fast_nodelay, true, Tuning::NoDelay);

void summary(const vqbench::RecordingReporter& results) {
    using vqbench::format;
    std::vector<vqbench::Row> rows;
    for (const auto& [pty, network, figure, target] :
         {std::tuple{"paced", "paced", "query round trip at 19200 baud, ser2net as installed", "<= 1.3x"},
          std::tuple{"paced", "paced_nodelay", "query round trip at 19200 baud, ser2net nodelay", "<= 1.3x"},
          std::tuple{"fast", "fast", "query round trip, --fast, ser2net as installed", "-"},
          std::tuple{"fast", "fast_nodelay", "query round trip, --fast, ser2net nodelay", "-"}}) {
        const auto* peer = results.find(std::string("BM_PtyRoundTrip/") + pty);
        const auto* line = results.find(std::string("BM_Ser2netRoundTrip/") + network);
        if (!peer || !line) {
            rows.push_back({figure, "not measured", "-", "-", target});
            continue;
        }
        rows.push_back({figure, format("%.1f us", line->realTime),
                        format("pseudo-terminal %.1f us", peer->realTime),
                        vqbench::times(line->realTime / peer->realTime) +
                            format(" (%+.1f us)", line->realTime - peer->realTime),
                        target});
    }
    vqbench::printSummary("network_roundtrip", rows);
}

}  // namespace

VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)
