// vq410-cli capture: N blocks, or those of a duration, as the Export
// Waveform table (the layout of a recording's range export) or as the
// stored waveform files the Load browser loads.
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/live_blocks.h"
#include "cli/progress.h"
#include "cli/scale_report.h"
#include "cli/session.h"
#include "files/save_text.h"
#include "link/error_log.h"
#include "platform/atomic_file.h"
#include "platform/failure.h"
#include "platform/whole_file.h"
#include "record/recording_export.h"
#include "record/recording_schema.h"

#include <QDateTime>
#include <QJsonArray>

#include <cstdio>
#include <memory>

namespace vq::cli {
namespace {

const QString kCapture = QStringLiteral("capture : ");

// Where the blocks go; each says what it cannot write through the error log.
class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;
    // kDone, or the status to stop with.
    virtual int add(const RecordedBlock& block) = 0;
    // Writes what was taken; kDone or kFileNotWritten.
    virtual int finish() = 0;
    virtual QJsonArray files() const = 0;
};

int logged(const QString& prefix, const Failure& f, int status) {
    LogError(prefix + f.description(), f.source());
    return status;
}

// The blocks' tables one after another, an empty line between two, as a
// recording's range export writes them: to a file written whole once every
// block is in, or to standard output as they come.
class CsvOutput : public CaptureOutput {
public:
    explicit CsvOutput(const QString& path)
        : path_(path), csv_([this](const QByteArray& bytes) { write(bytes); }) {
        if (!toStandardOutput()) file_ = std::make_unique<AtomicFile>(path, Links::Follow);
    }
    int add(const RecordedBlock& block) override {
        QString table;
        try {
            table = RangeCsv::table(block);
        } catch (const Failure& f) {
            return logged(kCapture, f, kFailed);
        }
        csv_.append(std::move(table));
        return writeFailure_.isEmpty() ? kDone : kFileNotWritten;
    }
    int finish() override {
        if (!writeFailure_.isEmpty()) return kFileNotWritten;
        // Nothing came: no file, and an earlier one stays as it was.
        if (!file_ || csv_.count() == 0) return kDone;
        try {
            file_->commit();
        } catch (const Failure& f) {
            return logged(kCapture, f, kFileNotWritten);
        }
        return kDone;
    }
    QJsonArray files() const override {
        return csv_.count() > 0 && file_ ? QJsonArray{file_->target()} : QJsonArray{};
    }

private:
    bool toStandardOutput() const { return path_.isEmpty() || path_ == QLatin1String("-"); }
    void write(const QByteArray& bytes) {
        if (!writeFailure_.isEmpty()) return;
        try {
            if (file_) {
                file_->write(bytes);
                return;
            }
            if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
                std::fflush(stdout) != 0)
                throw Failure(QStringLiteral("TextFile"),
                              QStringLiteral("Standard output cannot be written"));
        } catch (const Failure& f) {
            writeFailure_ = f.description();
            LogError(kCapture + writeFailure_, f.source());
        }
    }

    QString path_;
    std::unique_ptr<AtomicFile> file_;
    RangeCsv csv_;
    QString writeFailure_;
};

// A description and a data file per block, as Save Waveform writes them,
// each pair written whole as its block arrives. No picture is drawn: the
// browser shows none and loads the curves.
class InfOutput : public CaptureOutput {
public:
    InfOutput(const QString& path, bool numbered) : base_(baseOf(path)), numbered_(numbered) {
        // A folder that cannot take the files is known before the instrument is asked.
        AtomicFile probe(namesFor(1).description, Links::Follow);
    }
    int add(const RecordedBlock& block) override {
        const SaveNames names = namesFor(block.index + 1);
        WaveformRecord record;
        const int c = block.channel == 2 ? 1 : 0;
        record.displayed[c] = true;
        record.blocks[c] = block.raw;
        record.positions = block.scales.position;
        record.voltsLabels = block.scales.voltsDiv;
        record.timePosition = block.scales.timePosition;
        const QString description = QStringLiteral("vq410-cli capture, channel %1, %2")
                                        .arg(block.channel)
                                        .arg(recording::isoTime(block.timeMs));
        try {
            wholefile::write(names.data, BuildCSVText(record), Links::Follow);
            wholefile::write(names.description,
                             descriptionText(names.picture, names.data, QString(), description, record),
                             Links::Follow);
        } catch (const Failure& f) {
            return logged(kCapture, f, kFileNotWritten);
        }
        files_.append(names.description);
        return kDone;
    }
    int finish() override { return kDone; }
    QJsonArray files() const override { return files_; }

private:
    struct SaveNames {
        QString picture, data, description;
    };
    static QString baseOf(const QString& path) {
        for (const char* ending : {".inf", ".csv"})
            if (path.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) return path.chopped(4);
        return path;
    }
    SaveNames namesFor(qint64 number) const {
        const QString base =
            numbered_ ? base_ + QStringLiteral("-%1").arg(number, 4, 10, QLatin1Char('0')) : base_;
        return {base + QStringLiteral(".png"), base + QStringLiteral(".csv"), base + QStringLiteral(".inf")};
    }

    QString base_;
    bool numbered_;
    QJsonArray files_;
};

}  // namespace

int runCapture(const CliOptions& options) {
    const std::optional<int> count = options.forMs ? std::nullopt : std::optional(options.count.value_or(1));
    std::unique_ptr<CaptureOutput> output;
    Session session(options);
    try {
        if (options.format == QLatin1String("inf"))
            output = std::make_unique<InfOutput>(options.output, !count || *count > 1);
        else
            output = std::make_unique<CsvOutput>(options.output);
    } catch (const Failure& f) {
        return logged(kCapture, f, kFileNotWritten);
    }
    if (const int status = session.open(options.channels); status != kDone) return status;
    ScaleReport report;
    if (const int status = session.readBack(report); status != kDone) return status;

    Progress progress;
    LiveBlocks live(session, options.channels, options.pace);
    const int status = live.run(
        [&](int channel, const QByteArray& raw) {
            const RecordedBlock block{live.arrived() - 1, QDateTime::currentMSecsSinceEpoch(), channel, raw,
                                      report.scales()};
            progress.blocks(live.arrived());
            return output->add(block);
        },
        count, options.forMs);
    progress.finish();
    // What came whole is written whole, however the capture ended.
    const int written = output->finish();
    if (written != kDone) return written;
    if (options.json)
        printJson({{"blocks", live.arrived()}, {"format", options.format}, {"files", output->files()}});
    return status;
}

}  // namespace vq::cli
