// From the last byte of a block to its trace on screen, in the real main
// window acquiring both channels from the paced simulator, offscreen, as in
// acq_live: through a real ser2net on the loopback (rfc2217://), beside the
// same through the pseudo-terminal directly.
//   bench_acq_network [BLOCKS]   (default 12 a turn, after two left out as warm-up)
// acq_live's relay thread stands between the simulator and what reads the
// line, the window itself or ser2net, and notes when it hands over a block's
// last byte; the frame ends when the event that painted the graph after that
// block's delivery has been handled. The three ways (the pseudo-terminal,
// ser2net as installed, ser2net with Nagle's algorithm and its wait for more
// bytes off) take turns, twice each, so that a change in the machine's load
// meets all three.

#include "bench_application.h"
#include "bench_line.h"
#include "bench_relay.h"
#include "bench_summary.h"
#include "test_ser2net.h"

#include "link/command_channel.h"
#include "platform/graph.h"
#include "settings/settings_fields.h"
#include "shell/frm_dso.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using vqbench::nowNs;
using Tuning = vq::test::Ser2net::Tuning;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Whether process `pid` holds `path` open, from its descriptors in /proc.
bool holds(qint64 pid, const QString& path) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == path) return true;
    return false;
}

// The times of `blocks` blocks after two of warm-up, from a window on `port`; empty when they did not come.
std::vector<double> timeBlocks(const QString& port, const vqbench::Relay& relay, int blocks) {
    vq::FrmDSO window;
    vq::SerialSettings line = vq::serialSettings(window.settings());
    line.port = port;
    vq::setSerialSettings(window.settings(), line);
    window.resize(window.sizeHint());
    window.show();
    vqbench::settle();
    window.controls().cbCh2->click();
    window.controls().cmdStart->click();
    std::vector<double> ms;
    if (!window.channel().Connected()) return ms;

    std::int64_t lastByteAt = -1;
    QEventLoop loop;
    const auto delivered = QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, [&] {
        lastByteAt = relay.lastBlockEndNs();
        // A stamp from before the block was asked for belongs to another block: the round is not timed.
        if (lastByteAt < relay.lastRequestNs()) lastByteAt = -1;
    });
    auto& app = vqbench::BenchApplication::instance();
    app.watchPaint(window.controls().graphDSO, [&] {
        if (lastByteAt < 0) return;
        ms.push_back(double(nowNs() - lastByteAt) / 1e6);
        lastByteAt = -1;
        if (int(ms.size()) >= blocks + 2) loop.quit();
    });
    QTimer::singleShot((blocks + 4) * 2000, &loop, &QEventLoop::quit);
    loop.exec();
    app.watchPaint(nullptr, {});
    QObject::disconnect(delivered);
    window.channel().StopAcq();
    window.closeUnattended();
    if (int(ms.size()) < blocks + 2) return {};
    ms.erase(ms.begin(), ms.begin() + 2);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vqbench::BenchApplication app(argc, argv);
    const int blocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    vqbench::ProgramFolder folder;
    vqbench::Sim sim(false);
    vqbench::Relay relay(sim.path());
    if (relay.path().isEmpty()) {
        std::fprintf(stderr, "the simulator or the relay did not start\n");
        return 1;
    }
    vq::test::Ser2net asInstalled(relay.path(), QStringLiteral("127.0.0.1"), Tuning::AsInstalled);
    vq::test::Ser2net tuned(relay.path(), QStringLiteral("127.0.0.1"), Tuning::NoDelay);
    for (const vq::test::Ser2net* server : {&asInstalled, &tuned})
        if (!server->ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(server->error()));
            return 1;
        }

    struct Way {
        const char* name;
        QString port;
        std::vector<double> ms;
    };
    Way ways[] = {{"the pseudo-terminal", relay.path(), {}},
                  {"ser2net as installed", asInstalled.rfc2217(), {}},
                  {"ser2net nodelay", tuned.rfc2217(), {}}};
    for (int turn = 0; turn < 2; ++turn)
        for (Way& way : ways) {
            // Only one reader on the relay's terminal at a time: a server lets it go once its client has
            // gone.
            for (const vq::test::Ser2net* server : {&asInstalled, &tuned})
                vq::test::waitUntil([&] { return !holds(server->pid(), relay.path()); }, 5000);
            const std::vector<double> ms = timeBlocks(way.port, relay, blocks);
            if (ms.empty()) {
                std::fprintf(stderr, "%s: the graph was not painted after every block\n", way.name);
                return 1;
            }
            way.ms.insert(way.ms.end(), ms.begin(), ms.end());
        }

    const double pty = median(ways[0].ms);
    for (const Way& way : ways)
        std::printf(
            "last byte of a block to its trace on screen through %s, %d blocks at 19200 baud: median "
            "%.3f "
            "ms (min %.3f, max %.3f)\n",
            way.name, int(way.ms.size()), median(way.ms), *std::min_element(way.ms.begin(), way.ms.end()),
            *std::max_element(way.ms.begin(), way.ms.end()));
    using vqbench::format;
    std::vector<vqbench::Row> rows;
    for (const Way* way : {&ways[1], &ways[2]}) {
        const double network = median(way->ms);
        rows.push_back({std::string("last byte of a block to trace on screen, ") + way->name,
                        format("%.3f ms", network), format("pseudo-terminal %.3f ms", pty),
                        vqbench::times(network / pty) + format(" (%+.3f ms)", network - pty), "<= 1.3x"});
    }
    vqbench::printSummary("acq_network", rows);
    return 0;
}
