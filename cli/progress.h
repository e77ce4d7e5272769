#pragma once

#include <QElapsedTimer>
#include <QString>

namespace vq::cli {

// A line of progress on standard error, rewritten in place, only when
// standard error is a terminal: a script or a log file gets none.
class Progress {
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    bool shown() const { return terminal_; }
    // "12 blocks, 00:00:05" and what `more` adds, at most a few times a second.
    void blocks(qint64 count, const QString& more = {});
    // Shows the last count and ends the line, so that what follows starts on one of its own.
    void finish();
    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    void show();

    bool terminal_;
    qint64 count_ = 0;
    QString more_;
    bool behind_ = false;  // the last count is not on the line yet
    bool open_ = false;
    QElapsedTimer clock_;
    qint64 lastMs_ = -1000;
};

// "00:01:05" for 65 000 ms.
QString clockText(qint64 ms);
// "1.2 MB", "340 kB", "512 B".
QString bytesText(qint64 bytes);

}  // namespace vq::cli
