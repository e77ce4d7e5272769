// A settings dialog opened in the real main window while it acquires both
// channels from the paced simulator at 19200 baud, offscreen:
//   bench_dialog_open [ROUNDS]   (default 16 a dialog, after one left out as warm-up)
// Each round waits for an acquisition tick, then for a random part of the
// tick's 1200 ms, and clicks the dialog's button: about four clicks in ten
// come while a waveform block is on the line. The figure runs from the click
// until the event that painted the dialog's window has been handled, flush
// included. The dialog is then closed with Cancel once OK can be pressed,
// and the next round waits until its handler has ended. Trigger, Channel 1,
// Channel 2 and Display ask the instrument as they open; Acquire and Measure
// open from the settings table and are shown beside them, with fewer rounds.

#include "bench_application.h"
#include "bench_line.h"
#include "bench_summary.h"

#include "link/command_channel.h"
#include "measure/frm_vmeasure.h"
#include "settings/frm_acq.h"
#include "settings/frm_channel.h"
#include "settings/frm_display.h"
#include "settings/frm_trig.h"
#include "shell/frm_dso.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kBudgetMs = 100;
constexpr int kTickMs = 1200;
// A round that has not ended by then counts as failed.
constexpr int kRoundLimitMs = 10000;

struct Dialog {
    Dialog(const char* name, QPushButton* button, QDialog* window, QPushButton* ok, QPushButton* cancel)
        : name(name), button(button), window(window), ok(ok), cancel(cancel) {}
    const char* name;
    QPushButton* button;
    QDialog* window;
    QPushButton* ok;
    QPushButton* cancel;  // null: the close box closes it
    std::vector<double> ms;
    std::vector<double> filledMs;  // click to every value in, OK ready
    int duringBlock = 0;           // clicks that came while a block was on the line
};

double median(const std::vector<double>& v) {
    return vqbench::spreadOf(v).median;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Handles events until `done` holds or `ms` have passed; whether it holds.
template <typename Done>
bool waitFor(Done done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Milliseconds from the click to the dialog on screen and to every value in.
struct Times {
    double painted = -1;
    double filled = -1;
};

// One round: a tick, a random part of the tick, the click; none when the round failed.
std::optional<Times> openOnce(vq::FrmDSO& window, Dialog& d, std::mt19937& random) {
    vq::CommandChannel& channel = window.channel();
    bool ticked = false;
    const auto tick =
        QObject::connect(&channel, &vq::CommandChannel::acquisitionTick, [&] { ticked = true; });
    const bool tickCame = waitFor([&] { return ticked; }, 3 * kTickMs);
    QObject::disconnect(tick);
    if (!tickCame) return {};
    const int phase = std::uniform_int_distribution<int>(0, kTickMs - 1)(random);
    waitFor([] { return false; }, phase);

    QElapsedTimer clock;
    qint64 paintedNs = -1, filledNs = -1;
    bool closing = false;
    auto& app = vqbench::BenchApplication::instance();
    app.watchPaint(d.window, [&] {
        if (paintedNs >= 0) return;
        paintedNs = clock.nsecsElapsed();
    });
    // Closed as a user would once its values are in: with Cancel when OK can be pressed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (paintedNs < 0 || closing || !d.window->isVisible() || !d.ok->isEnabled()) return;
        filledNs = clock.nsecsElapsed();
        closing = true;
        if (d.cancel)
            d.cancel->click();
        else
            d.window->close();
    });
    closer.start(1);
    if (channel.blockInFlight()) ++d.duringBlock;
    clock.start();
    d.button->click();  // returns once the dialog has closed and its handler ended
    closer.stop();
    app.watchPaint(nullptr, {});
    const bool ended =
        waitFor([&] { return !channel.sequenceRunning() && !d.window->isVisible(); }, kRoundLimitMs);
    if (!ended || paintedNs < 0 || filledNs < 0) return {};
    return Times{double(paintedNs) / 1e6, double(filledNs) / 1e6};
}

void report(const Dialog& d) {
    const vqbench::Spread painted = vqbench::spreadOf(d.ms);
    std::printf(
        "%s: click to dialog painted, %d rounds (%d with a block on the line): median %.2f ms, "
        "90th percentile %.2f ms, min %.2f, max %.2f; click to every value in: median %.1f ms, "
        "90th percentile %.1f ms\n",
        d.name, int(d.ms.size()), d.duringBlock, painted.median, percentile(d.ms, 0.9), painted.min,
        painted.max, median(d.filledMs), percentile(d.filledMs, 0.9));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vqbench::BenchApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 16;
    vqbench::ProgramFolder folder;
    vqbench::Sim sim(false);
    if (sim.path().isEmpty()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    qputenv("VQ410_COM2", sim.path().toLocal8Bit());

    vq::FrmDSO window;
    window.resize(window.sizeHint());
    window.show();
    vqbench::settle();
    vq::MainControls& c = window.controls();
    if (!c.cbCh2->isChecked()) c.cbCh2->click();
    c.cmdStart->click();
    if (!window.channel().Connected()) {
        std::fprintf(stderr, "connecting failed\n");
        return 1;
    }

    vq::WindowShelf& shelf = window.windows();
    vq::FrmTrig& trig = *shelf.window<vq::FrmTrig>(vq::WindowId::Trig);
    vq::FrmChannel& chan = *shelf.window<vq::FrmChannel>(vq::WindowId::Channel);
    vq::FrmDisplay& disp = *shelf.window<vq::FrmDisplay>(vq::WindowId::Display);
    vq::FrmAcq& acq = *shelf.window<vq::FrmAcq>(vq::WindowId::Acq);
    vq::FrmVMeasure& meas = *shelf.window<vq::FrmVMeasure>(vq::WindowId::VMeasure);
    std::vector<Dialog> asking{{"Trigger", c.cmdTrig, &trig, trig.cmdOK, trig.cmdCancel},
                               {"Channel 1", c.cmdCh1, &chan, chan.cmdOK, chan.cmdCancel},
                               {"Channel 2", c.cmdCh2, &chan, chan.cmdOK, chan.cmdCancel},
                               {"Display", c.cmdDisplay, &disp, disp.cmdOK, disp.cmdCancel}};
    std::vector<Dialog> fromTable{{"Acquire", c.cmdAcq, &acq, acq.cmdOK, nullptr},
                                  {"Measure", c.cmdVMeasure, &meas, meas.cmdOK, meas.cmdCancel}};

    std::mt19937 random(410);
    // In turn, so that what the machine does meanwhile falls on every dialog alike.
    const auto run = [&](std::vector<Dialog>& dialogs, int count) {
        for (int round = 0; round <= count; ++round) {
            for (Dialog& d : dialogs) {
                const int blocksBefore = d.duringBlock;
                const std::optional<Times> times = openOnce(window, d, random);
                if (!times) return false;
                if (round == 0) {
                    d.duringBlock = blocksBefore;  // the warm-up round is left out
                    continue;
                }
                d.ms.push_back(times->painted);
                d.filledMs.push_back(times->filled);
            }
        }
        return true;
    };
    if (!run(asking, rounds) || !run(fromTable, std::max(1, rounds / 3))) {
        std::fprintf(stderr, "a dialog was not painted, or did not close, within its round\n");
        return 1;
    }
    window.closeUnattended();

    std::printf("%d x %d main window, acquiring both channels at 19200 baud\n", window.width(),
                window.height());
    for (const Dialog& d : asking) report(d);
    for (const Dialog& d : fromTable) report(d);
    using vqbench::format;
    std::vector<vqbench::Row> rows;
    for (const Dialog& d : asking) {
        const std::string name = d.name;
        const double mid = median(d.ms), p90 = percentile(d.ms, 0.9);
        rows.push_back({name + " opened, click to dialog painted, median", format("%.1f ms", mid),
                        format("budget %g ms", kBudgetMs), vqbench::times(mid / kBudgetMs), "<= 1.00x"});
        rows.push_back({name + " opened, click to dialog painted, 90th percentile", format("%.1f ms", p90),
                        format("budget %g ms", kBudgetMs), vqbench::times(p90 / kBudgetMs), "<= 1.00x"});
    }
    vqbench::printSummary("dialog_open", rows, "ratio to budget:");
    return 0;
}
