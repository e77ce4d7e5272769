// From the last byte of a block to its trace on screen, in the real main
// window acquiring both channels from the paced simulator, offscreen.
//   bench_acq_live [BLOCKS]   (default 16, after two left out as warm-up)
// A relay thread passes the line between the window and vq410-sim and notes
// when it hands over a block's last byte; the frame ends when the event that
// painted the graph after that block's delivery has been handled, flush
// included. The peer: a minimal QCustomPlot program's full replot of 2 x 500
// points at the graph's size, started the way a block's end starts the
// window's frame: in the quiet between two blocks another thread hands a byte
// to a pseudo-terminal the event loop watches, and the frame runs from that
// byte to the screen. The same replot timed back to back, caches warm and the
// thread never asleep, is shown beside it.

#include "bench_application.h"
#include "bench_line.h"
#include "bench_relay.h"
#include "bench_summary.h"
#include "peer_minimal_plot.h"

#include "link/command_channel.h"
#include "platform/graph.h"
#include "shell/frm_dso.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <stdlib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vqbench::nowNs;
using vqbench::Relay;

// A byte through a pseudo-terminal from another thread, on request, after a
// pause in which the event loop falls asleep: the peer's frame starts as a
// block's end does, by the system waking the program with a byte.
class Waker {
public:
    Waker() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        slave_ = vqbench::openRawLine(QString::fromLocal8Bit(ptsname(master_)));
        if (slave_ < 0) return;
        ::fcntl(slave_, F_SETFL, ::fcntl(slave_, F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }
    ~Waker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wanted_.notify_one();
        if (thread_.joinable()) thread_.join();
        for (int fd : {master_, slave_})
            if (fd >= 0) ::close(fd);
    }
    bool ready() const { return thread_.joinable(); }
    int fd() const { return slave_; }
    // A byte follows after `pauseMs`; sentNs() is when it was handed over.
    void wake(int pauseMs) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pauseMs_ = pauseMs;
        }
        wanted_.notify_one();
    }
    std::int64_t sentNs() const { return sent_.load(); }
    void drain() const {
        char buffer[16];
        while (::read(slave_, buffer, sizeof buffer) > 0) {
        }
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wanted_.wait(lock, [this] { return stopping_ || pauseMs_ >= 0; });
            if (stopping_) return;
            const int pause = std::exchange(pauseMs_, -1);
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            const char byte = 'x';
            sent_.store(nowNs());
            (void)::write(master_, &byte, 1);
            lock.lock();
        }
    }

    int master_ = -1, slave_ = -1;
    std::mutex mutex_;
    std::condition_variable wanted_;
    int pauseMs_ = -1;
    bool stopping_ = false;
    std::atomic<std::int64_t> sent_{-1};
    std::thread thread_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Full replots of the peer, each timed to the screen.
void timePeer(vqbench::MinimalPlot& peer, int frames, std::vector<double>& ms) {
    const QVector<double> x = vqbench::traceX();
    const QVector<double> y[2][2] = {{vqbench::traceY(0), vqbench::traceY(40)},
                                     {vqbench::traceY(90, 80), vqbench::traceY(130, 80)}};
    for (int i = 0; i < frames; ++i) {
        const double t =
            vqbench::msToScreen(peer.plot, [&] { peer.setDataAndReplot(x, y[0][i % 2], y[1][i % 2]); });
        if (t >= 0) ms.push_back(t);
    }
}

struct BlockTimes {
    std::vector<double> toScreen;  // last byte handed over to the graph on screen
    // Last byte handed over to the window's own handling of the block done (the
    // trace decoded and drawn into the graph, the text shown): connected after
    // the window's handler, the benchmark's runs once that has returned.
    std::vector<double> toHandled;
    std::vector<double> peer;  // the peer's byte handed over to its replot on screen
    int dropped = 0;           // blocks whose last byte was noted before they were asked for
};

// The quiet after a block in which the peer's frame is timed; the next block's
// request follows a good half second after a block's end.
constexpr int kPeerAfterBlockMs = 200;
constexpr int kPeerPauseMs = 50;

// The times of `blocks` blocks after two of warm-up, and between blocks the
// peer's frames woken the same way; empty on a time-out.
BlockTimes timeBlocks(vq::FrmDSO& window, const Relay& relay, vqbench::MinimalPlot& peer, Waker& waker,
                      int blocks) {
    BlockTimes times;
    std::int64_t lastByteAt = -1, peerByteAt = -1;
    int peerFrames = 0;
    const QVector<double> x = vqbench::traceX();
    const QVector<double> y[2][2] = {{vqbench::traceY(0), vqbench::traceY(40)},
                                     {vqbench::traceY(90, 80), vqbench::traceY(130, 80)}};
    QEventLoop loop;
    const auto delivered = QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, [&] {
        lastByteAt = relay.lastBlockEndNs();
        // A stamp from before the block was asked for belongs to another block: the round is not timed.
        if (lastByteAt < relay.lastRequestNs()) {
            lastByteAt = -1;
            ++times.dropped;
            return;
        }
        times.toHandled.push_back(double(nowNs() - lastByteAt) / 1e6);
    });
    QSocketNotifier byteIn(waker.fd(), QSocketNotifier::Read);
    QObject::connect(&byteIn, &QSocketNotifier::activated, [&] {
        waker.drain();
        peerByteAt = waker.sentNs();
        const int i = peerFrames++ % 2;
        peer.setDataAndReplot(x, y[0][i], y[1][i]);
    });
    auto& app = vqbench::BenchApplication::instance();
    app.watchPaint(window.controls().graphDSO, [&] {
        if (lastByteAt < 0) return;
        times.toScreen.push_back(double(nowNs() - lastByteAt) / 1e6);
        lastByteAt = -1;
        if (int(times.toScreen.size()) >= blocks + 2) {
            loop.quit();
            return;
        }
        QTimer::singleShot(kPeerAfterBlockMs, [&] { waker.wake(kPeerPauseMs); });
    });
    app.addPaintWatch(&peer.plot, [&] {
        if (peerByteAt < 0) return;
        times.peer.push_back(double(nowNs() - peerByteAt) / 1e6);
        peerByteAt = -1;
    });
    QTimer::singleShot((blocks + 4) * 2000, &loop, &QEventLoop::quit);
    loop.exec();
    app.watchPaint(nullptr, {});
    QObject::disconnect(delivered);
    if (int(times.toScreen.size()) < blocks + 2) return {};
    times.toScreen.erase(times.toScreen.begin(), times.toScreen.begin() + 2);
    times.toHandled.erase(times.toHandled.begin(), times.toHandled.begin() + 2);
    times.peer.erase(times.peer.begin(), times.peer.begin() + std::min<std::size_t>(2, times.peer.size()));
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vqbench::BenchApplication app(argc, argv);
    const int blocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 16;
    vqbench::ProgramFolder folder;
    vqbench::Sim sim(false);
    Relay relay(sim.path());
    if (relay.path().isEmpty()) {
        std::fprintf(stderr, "the simulator or the relay did not start\n");
        return 1;
    }
    qputenv("VQ410_COM2", relay.path().toLocal8Bit());

    vq::FrmDSO window;
    window.resize(window.sizeHint());
    window.show();
    vqbench::settle();
    const QWidget* plot = window.controls().graphDSO->findChild<QWidget*>();
    vqbench::MinimalPlot peer(plot ? plot->size() : window.controls().graphDSO->size());
    vqbench::settle();
    std::vector<double> peerMs;
    timePeer(peer, 100, peerMs);

    window.controls().cbCh2->click();
    window.controls().cmdStart->click();
    if (!window.channel().Connected()) {
        std::fprintf(stderr, "connecting failed\n");
        return 1;
    }
    Waker waker;
    if (!waker.ready()) {
        std::fprintf(stderr, "the pseudo-terminal of the peer could not be opened\n");
        return 1;
    }
    const BlockTimes times = timeBlocks(window, relay, peer, waker, blocks);
    const std::vector<double>& blockMs = times.toScreen;
    window.channel().StopAcq();
    timePeer(peer, 100, peerMs);
    window.closeUnattended();
    if (blockMs.empty() || peerMs.empty() || times.peer.empty()) {
        std::fprintf(stderr, "the graph was not painted after every block\n");
        return 1;
    }

    const double block = median(blockMs), woken = median(times.peer), backToBack = median(peerMs);
    std::printf(
        "last byte of a block to its trace on screen, %d blocks at 19200 baud, %d x %d window: "
        "median %.3f ms (min %.3f, 90th percentile %.3f, max %.3f)\n",
        int(blockMs.size()), window.width(), window.height(), block,
        *std::min_element(blockMs.begin(), blockMs.end()), percentile(blockMs, 0.9),
        *std::max_element(blockMs.begin(), blockMs.end()));
    if (times.dropped > 0)
        std::printf("  %d blocks left out: their last byte was noted before they were asked for\n",
                    times.dropped);
    std::printf(
        "  of which last byte to the block handled by the window (decoded, drawn into the graph): median "
        "%.3f ms (max %.3f)\n",
        median(times.toHandled), *std::max_element(times.toHandled.begin(), times.toHandled.end()));
    std::printf(
        "minimal QCustomPlot at %d x %d, 2 x 500 points replotted in full to screen, woken by a byte "
        "between blocks: median %.3f ms (min %.3f, 90th percentile %.3f), %d frames\n",
        peer.plot.width(), peer.plot.height(), woken, *std::min_element(times.peer.begin(), times.peer.end()),
        percentile(times.peer, 0.9), int(times.peer.size()));
    std::printf(
        "  the same replot back to back: median %.3f ms (min %.3f, 90th percentile %.3f), %d frames\n",
        backToBack, *std::min_element(peerMs.begin(), peerMs.end()), percentile(peerMs, 0.9),
        int(peerMs.size()));
    using vqbench::format;
    vqbench::printSummary("acq_live",
                          {{"last byte of a block to trace on screen", format("%.3f ms", block),
                            format("minimal QCustomPlot full replot, woken by a byte, %.3f ms", woken),
                            vqbench::times(block / woken), "<= 0.7x"},
                           {"last byte of a block to trace on screen, median", format("%.3f ms", block),
                            "budget 1 ms", vqbench::times(block / 1.0), "<= 1.00x"},
                           {"last byte of a block to trace on screen", format("%.3f ms", block),
                            format("the same replot back to back %.3f ms", backToBack),
                            vqbench::times(block / backToBack), "-"}});
    return 0;
}
