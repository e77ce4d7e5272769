#pragma once

#include "link/command_channel.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vq::cli {

// The channels a command reads: channel 1, channel 2, or both in turn.
struct Channels {
    bool first = true;
    bool second = false;
    int count() const { return int(first) + int(second); }
};

// A command line, taken apart and checked.
struct CliOptions {
    QString command;    // state, capture, measure, send, record, export
    QStringList words;  // what follows the command: items, the text to send, the recording

    // The line; what is not given comes from the program folder's setup.
    std::optional<QString> port, baud, dataBits, stopBits, parity;
    QString home;  // the program folder, when given
    bool json = false;
    AcquisitionPace pace = AcquisitionPace::Tick;

    std::optional<int> count;     // -n
    std::optional<qint64> forMs;  // --for
    QString output;               // -o; "-" is standard output
    QString format = QStringLiteral("csv");
    Channels channels;
    bool channelsGiven = false;
    std::optional<qint64> maxBytes;  // --max-size
    QString from, to;                // export's range, as typed
};

struct ParsedCommandLine {
    CliOptions options;
    bool help = false;
    bool version = false;
    QString error;  // a usage error, when not empty
};

// Takes the arguments apart (the program's name first). Only what the
// command uses may be given.
ParsedCommandLine parseCommandLine(const QStringList& arguments);

// The text --help prints.
QString usageText();

// "90", "90s", "250ms", "5m", "1h30m", "2d": milliseconds; none when it is no duration.
std::optional<qint64> parseDuration(const QString& text);
// "1000", "64k", "10M", "1G" (powers of 1024, "KiB", "MB" and the like too): bytes.
std::optional<qint64> parseSize(const QString& text);
// An export bound: a time of day with its date in ISO 8601 ("2027-01-04T10:00:00Z",
// UTC unless it names its offset), or a duration after `firstMs` ("0", "90s").
std::optional<qint64> parseTimePoint(const QString& text, qint64 firstMs);

}  // namespace vq::cli
