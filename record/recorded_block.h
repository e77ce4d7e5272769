#pragma once

#include "link/line_settings.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace vq {

// The scales a block was taken at, as the window had them: both channels'
// volts/div labels and positions, the time/div label and the horizontal position.
struct RecordedScales {
    std::array<QString, 2> voltsDiv;   // channel 1, channel 2: "500.0 mV"
    std::array<double, 2> position{};  // divisions
    QString timeDiv;                   // "500.0 us"
    double timePosition = 0.0;         // divisions
    bool operator==(const RecordedScales&) const = default;
};

// One waveform block of a recording.
struct RecordedBlock {
    qint64 index = 0;   // 0 for the first block, in the order they arrived; set by the store
    qint64 timeMs = 0;  // when it arrived: UTC, milliseconds since 1970
    int channel = 1;    // 1 or 2
    QByteArray raw;     // the block as it arrived: 14 header bytes, then big-endian samples
    RecordedScales scales;
    bool operator==(const RecordedBlock&) const = default;
};

// What a recording keeps about itself.
struct RecordingInfo {
    SerialSettings line;     // port and line settings as stored
    QString settingsTable;   // the settings table at the start, as a setup file holds it
    qint64 startTimeMs = 0;  // UTC, milliseconds since 1970
    // Filled by the store when it reads a recording back:
    QString programVersion;           // of the program that recorded it
    int schemaVersion = 0;            // of the file's format
    std::optional<qint64> endTimeMs;  // unset while it is being recorded, or when it was cut off
};

}  // namespace vq
