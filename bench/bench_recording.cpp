// A recording of 100,000 simulated blocks, written here through the recorder:
// its size against the raw samples it holds (target 1.3x), opening it and
// reading any block (the median, target 50 ms) and stepping to the next block
// (the largest step, target 16 ms). Then the CPU the recorder spends on one
// block with every commit synced to the disk of the temporary folder, held to
// a fifth of what acquiring a block costs the window (recording while
// acquiring at most 1.2x acquiring alone), beside the same blocks appended to
// a plain file with a sync each.
//
// The large recording is written in /dev/shm when there is one, where a sync
// costs nothing, so that it takes seconds; its size is the same on any disk.
#include "record/recorder.h"
#include "record/recording.h"

#include "bench_recorded_blocks.h"
#include "bench_summary.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr qint64 kBlocks = 100000;
constexpr qint64 kSampleBytes = 1000;  // 500 samples of two bytes
constexpr int kOpens = 51;
constexpr int kSteps = 2000;
constexpr qint64 kSyncedBlocks = 1000;
// What acquiring one block cost the window in CPU in the README's latest
// table (acquisition_cpu, 19200 baud); recording may add a fifth of it.
constexpr double kAcquiringCpuMs = 1.130;

vq::RecordedBlock simulated(qint64 n) {
    return vqbench::simulatedBlock(n);
}

double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "bench_recording: %s\n", qPrintable(what));
    std::exit(1);
}

void record(const QString& path, qint64 count) {
    try {
        vq::Recorder recorder(path, {});
        for (qint64 n = 0; n < count; ++n)
            if (const auto f = recorder.append(simulated(n))) fail(f->description());
        if (const auto f = recorder.finish(QDateTime::currentMSecsSinceEpoch())) fail(f->description());
    } catch (const vq::Failure& f) {
        fail(f.description());
    }
}

// CPU a block of appending it to a plain file and syncing it, as the least a
// durable recorder could do.
double plainAppendCpuMs(const QString& path, qint64 count) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot write " + path);
    const double start = cpuMs();
    for (qint64 n = 0; n < count; ++n) {
        const QByteArray raw = simulated(n).raw;
        if (::write(fd, raw.constData(), std::size_t(raw.size())) != raw.size() || ::fdatasync(fd) != 0)
            fail("cannot write " + path);
    }
    const double perBlock = (cpuMs() - start) / double(count);
    ::close(fd);
    return perBlock;
}

}  // namespace

int main() {
    using vqbench::format;
    using vqbench::times;
    const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    QTemporaryDir large(shm ? QStringLiteral("/dev/shm/bench_recording-XXXXXX") : QString());
    const QString path = large.filePath("large.vqrec");
    QElapsedTimer written;
    written.start();
    record(path, kBlocks);
    std::printf("%lld blocks recorded in %s in %.1f s\n", kBlocks, shm ? "/dev/shm" : "the temporary folder",
                double(written.elapsed()) / 1e3);
    const double bytes = double(QFileInfo(path).size());
    const double samples = double(kBlocks * kSampleBytes);

    std::mt19937 random(25);
    std::uniform_int_distribution<qint64> anyBlock(0, kBlocks - 1);
    std::vector<double> opens;
    for (int i = 0; i < kOpens; ++i) {
        QElapsedTimer t;
        t.start();
        vq::Recording recording(path);
        const vq::RecordedBlock b = recording.blockAt(anyBlock(random));
        if (b.raw.size() != 1014 || recording.blockCount() != kBlocks) fail("the recording reads back wrong");
        opens.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    std::vector<double> steps;
    {
        vq::Recording recording(path);
        const qint64 from = anyBlock(random) % (kBlocks - kSteps);
        for (qint64 i = from; i < from + kSteps; ++i) {
            QElapsedTimer t;
            t.start();
            const vq::RecordedBlock b = recording.blockAt(i + 1);
            steps.push_back(double(t.nsecsElapsed()) / 1e6);
            if (b.index != i + 1) fail("a step read the wrong block");
        }
    }
    std::printf("open and read: median %.3f ms, largest %.3f ms; next block: median %.3f ms\n", median(opens),
                *std::max_element(opens.begin(), opens.end()), median(steps));

    QTemporaryDir disk;
    const double start = cpuMs();
    QElapsedTimer synced;
    synced.start();
    record(disk.filePath("synced.vqrec"), kSyncedBlocks);
    const double recordedCpu = (cpuMs() - start) / double(kSyncedBlocks);
    std::printf("%lld blocks recorded in %s, each synced: %.3f ms a block\n", kSyncedBlocks,
                qPrintable(disk.path()), double(synced.nsecsElapsed()) / 1e6 / double(kSyncedBlocks));
    const double plainCpu = plainAppendCpuMs(disk.filePath("plain.raw"), kSyncedBlocks);
    const double budget = kAcquiringCpuMs / 5;

    const double largestStep = *std::max_element(steps.begin(), steps.end());
    vqbench::printSummary(
        "recording",
        {{"file size, 100000 blocks", format("%.1f MB", bytes / 1e6),
          format("raw samples %.1f MB", samples / 1e6), times(bytes / samples), "<= 1.30x"},
         {"open and read any block, median", format("%.3f ms", median(opens)), "budget 50 ms",
          format("%.3fx", median(opens) / 50), "<= 1.00x"},
         {"next block, largest step", format("%.3f ms", largestStep), "budget 16 ms",
          format("%.3fx", largestStep / 16), "<= 1.00x"},
         {"CPU per block recorded, synced", format("%.3f ms", recordedCpu),
          format("budget %.3f ms, a fifth of acquiring's", budget), times(recordedCpu / budget), "<= 1.00x"},
         {"CPU per block recorded, synced", format("%.3f ms", recordedCpu),
          format("plain file append + fdatasync %.3f ms", plainCpu), times(recordedCpu / plainCpu), "-"}});
    return 0;
}
