// vq410-cli capture -n 1 from its start to the file written, against the
// time the simulator takes to deliver one block at the line's pace (a plain
// client's request until the block's last byte), the two measured in turn
// in the same run against the same simulator, at 19200 and 115200 baud.
//   bench_cli_capture [ROUNDS]   (default 7; the medians are compared)
// The tool's time holds its start, the read-back of the scales as Connect
// does it (six queries), the block and the file's writing.

#include "bench_cli.h"
#include "bench_summary.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
    vqbench::ProgramFolder folder;
    QTemporaryDir out;
    std::vector<vqbench::Row> rows;
    for (const int baud : {19200, 115200}) {
        vqbench::Sim sim(false);
        if (sim.path().isEmpty()) {
            std::fprintf(stderr, "the simulator did not start\n");
            return 1;
        }
        const QStringList capture{QStringLiteral("--port"),
                                  sim.path(),
                                  QStringLiteral("--baud"),
                                  QString::number(baud),
                                  QStringLiteral("capture"),
                                  QStringLiteral("-n"),
                                  QStringLiteral("1"),
                                  QStringLiteral("-o"),
                                  out.filePath(QStringLiteral("c.csv"))};
        std::vector<double> tool, block;
        for (int i = 0; i < rounds; ++i) {
            tool.push_back(vqbench::cliMs(capture));
            block.push_back(vqbench::simBlockMs(sim.path(), baud, 1));
            if (tool.back() < 0 || block.back() <= 0) {
                std::fprintf(stderr, "round %d at %d baud failed\n", i, baud);
                return 1;
            }
        }
        std::sort(tool.begin(), tool.end());
        std::sort(block.begin(), block.end());
        const double t = tool[tool.size() / 2], b = block[block.size() / 2];
        std::printf(
            "%d baud: vq410-cli capture -n 1 %.1f ms (%.1f to %.1f), one block from the simulator %.1f ms\n",
            baud, t, tool.front(), tool.back(), b);
        rows.push_back({vqbench::format("capture -n 1, start to file written, %.0f baud", double(baud)),
                        vqbench::format("%.1f ms", t), vqbench::format("one block from vq410-sim %.1f ms", b),
                        vqbench::times(t / b), "<= 1.5x"});
    }
    vqbench::printSummary("cli_capture", rows);
    return 0;
}
