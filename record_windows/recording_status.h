#pragma once

#include <QString>
#include <QWidget>

namespace vq {

class Indicator;
class StatusLabel;

// A running time as "h:mm:ss" ("0:00:05", "26:03:10").
QString elapsedText(qint64 ms);
// A file's size in SI units, one decimal ("58.4 kB", "1.2 MB").
QString fileSizeText(qint64 bytes);
// The status line of a recording: `format` with %1 the time it has run,
// %2 the blocks committed and %3 the file's size.
QString recordingStatusText(const QString& format, qint64 elapsedMs, qint64 blocks, qint64 bytes);

// What the main window shows while it records, at the right of its menu
// bar: a red lamp and the status line. Hidden while nothing is recorded.
class RecordingStatus : public QWidget {
    Q_OBJECT
public:
    explicit RecordingStatus(QWidget* parent = nullptr);

    Indicator& lamp() const { return *lamp_; }
    StatusLabel& lblRecord() const { return *lblRecord_; }
    // Shows the status line, with the room it needs in the menu bar.
    void showText(const QString& text);

private:
    Indicator* lamp_;
    StatusLabel* lblRecord_;
};

}  // namespace vq
