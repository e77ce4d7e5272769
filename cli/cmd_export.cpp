// vq410-cli export: a time range of a recording as the CSV capture writes.
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/session.h"
#include "platform/atomic_file.h"
#include "platform/failure.h"
#include "record/recording.h"
#include "record/recording_export.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace vq::cli {
namespace {

// A termination signal ends an export between two blocks; nothing is written then.
struct Interrupted {};

}  // namespace

int runExport(const CliOptions& options) {
    std::unique_ptr<Recording> recording;
    std::optional<Recording::TimeSpan> span;
    try {
        recording = std::make_unique<Recording>(options.words.first());
        span = recording->timeSpan();
    } catch (const Failure& f) {
        Session::tell(f.description());
        return kFileNotRead;
    }
    if (!span) {
        Session::tell(QStringLiteral("%1 holds no block").arg(recording->path()));
        return kFileNotRead;
    }
    const auto bound = [&](const QString& text, qint64 otherwise,
                           const char* option) -> std::optional<qint64> {
        if (text.isEmpty()) return otherwise;
        const std::optional<qint64> ms = parseTimePoint(text, span->firstMs);
        if (!ms)
            Session::tell(QStringLiteral("--%1 %2 is no time (2027-01-04T10:00:00Z) or duration (90s)")
                              .arg(QLatin1String(option), text));
        return ms;
    };
    const std::optional<qint64> from = bound(options.from, span->firstMs, "from");
    const std::optional<qint64> to = bound(options.to, span->lastMs, "to");
    if (!from || !to) return kUsage;

    const bool toStandardOutput = options.output == QLatin1String("-");
    qint64 blocks = 0;
    try {
        std::unique_ptr<AtomicFile> file;
        if (!toStandardOutput) file = std::make_unique<AtomicFile>(options.output, Links::Follow);
        blocks = writeTimeRange(*recording, *from, *to, [&](const QByteArray& bytes) {
            // Signals are taken between two blocks, so that an export of hours can be ended.
            QCoreApplication::processEvents();
            if (terminationSignal()) throw Interrupted{};
            if (file) {
                file->write(bytes);
            } else if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) !=
                       size_t(bytes.size())) {
                throw Failure(QStringLiteral("TextFile"),
                              QStringLiteral("Standard output cannot be written"));
            }
        });
        if (file) file->commit();
        std::fflush(stdout);
    } catch (const Interrupted&) {
        return signalStatus(terminationSignal());
    } catch (const Failure& f) {
        Session::tell(f.description());
        // A range without blocks is the recording's answer, not the output's fault.
        return f.source() == QLatin1String("TextFile") ? kFileNotWritten : kFileNotRead;
    }
    if (options.json) printJson({{"file", options.output}, {"blocks", blocks}});
    return kDone;
}

}  // namespace vq::cli
