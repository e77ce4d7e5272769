#pragma once

// Simulated blocks for the recording tests: block n is the same in every
// process, so a child that records and a parent that reads agree on it.

#include "platform/failure.h"
#include "record/recorded_block.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vq::test {

inline constexpr qint64 kRecordingStart = 1798794000000;  // 2027-01-01T09:00:00Z

// A block of `samples` samples: a header that names n, then samples that
// differ from block to block and reach both ends of the 16-bit range.
inline QByteArray simulatedBlock(qint64 n, int samples = 500) {
    QByteArray b = QByteArray("hdr#") + QByteArray::number(n).rightJustified(10, '0');
    for (int k = 0; k < samples; ++k) {
        qint16 v = qint16((n * 37 + k * 11) % 401 - 200);
        if (k == 0) v = n % 2 ? -32768 : 32767;
        b.append(char(quint16(v) >> 8)).append(char(quint16(v) & 0xFF));
    }
    return b;
}

// Block n as the window would hand it on: the channels in turn, 1.2 s apart,
// channel 1's position moving.
inline RecordedBlock simulatedRecordedBlock(qint64 n) {
    RecordedBlock b;
    b.index = n;
    b.timeMs = kRecordingStart + n * 1200;
    b.channel = n % 2 ? 2 : 1;
    b.raw = simulatedBlock(n);
    b.scales.voltsDiv = {QStringLiteral("500.0 mV"), QStringLiteral("1.000 V")};
    b.scales.position = {0.25 * double(n % 8), -1.0};
    b.scales.timeDiv = QStringLiteral("500.0 us");
    b.scales.timePosition = 0.5;
    return b;
}

inline RecordingInfo simulatedInfo() {
    RecordingInfo info;
    info.line = {QStringLiteral("19200"), QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("None"),
                 QStringLiteral("/dev/pts/7")};
    info.settingsTable = QStringLiteral("RSerial,5,19200,8,1,None,2\r\nLanguage,1,1\r\n");
    info.startTimeMs = kRecordingStart - 250;
    return info;
}

// The message of the failure `action` raises; empty when it raises none.
template <typename Action>
QString failureOf(Action action) {
    try {
        action();
    } catch (const Failure& f) {
        return f.description();
    }
    return {};
}

}  // namespace vq::test
