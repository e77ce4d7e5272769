// Round trip of one query through a real ser2net on the loopback (the
// network line, rfc2217://), beside the same query through the simulator's
// pseudo-terminal directly (the serial port): both against vq410-sim, paced
// at 19200 baud as the instrument's line is, and again with --fast, where the
// pace hides nothing and the difference is what the server and the network
// add to each query.
#include "platform/failure.h"
#include "platform/network_line.h"
#include "platform/port_text.h"
#include "platform/serial_port.h"

#include "bench_line.h"
#include "qt_benchmark_main.h"
#include "test_ser2net.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <tuple>

namespace {

const QByteArray kQuery = "*IDN?\r\n";

// One exchange as the command channel makes it; false when no reply came.
template <typename Line>
bool roundTrip(Line& line) {
    try {
        line.setTextReply(true);
        line.prepare();
        line.write(kQuery);
        const QByteArray reply = line.read();
        line.endTransfer();
        return reply.startsWith("VELNOR");
    } catch (const vq::Failure&) {
        return false;
    }
}

template <typename Line>
void measure(benchmark::State& state, Line& line) {
    if (!roundTrip(line)) {
        state.SkipWithError("the simulator did not answer");
        return;
    }
    for (auto _ : state) {
        if (!roundTrip(line)) {
            state.SkipWithError("query timed out");
            break;
        }
    }
}

void BM_PtyRoundTrip(benchmark::State& state, bool fast) {
    const vqbench::Sim sim(fast);
    vq::SerialPort port;
    port.setPortNumber(sim.path());
    port.setBaudRate(19200);
    port.setTimeout(1000);
    measure(state, port);
}

void BM_Ser2netRoundTrip(benchmark::State& state, bool fast, vq::test::Ser2net::Tuning tuning) {
    const vqbench::Sim sim(fast);
    vq::test::Ser2net server(sim.path(), QStringLiteral("127.0.0.1"), tuning);
    if (!server.ok()) {
        state.SkipWithError(qPrintable(server.error()));
        return;
    }
    vq::NetworkLine line(vq::parsePortText(server.rfc2217()).address);
    line.setBaudRate(19200);
    line.setTimeout(1000);
    measure(state, line);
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
          std::tuple{"paced", "paced_nodelay", "query round trip at 19200 baud, ser2net nodelay", "-"},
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
