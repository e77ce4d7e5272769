/*
 * Keeps one status line on standard error, made of a count, the elapsed time and an optional extra
 * text. A new count is stored at once but drawn only when 200 ms have passed since the last
 * drawing. The destructor calls finish, which draws a count still held back and ends the line.
 */
#include "cli/progress.h"

#include <cstdio>

#include <unistd.h>

namespace vq::cli {

Progress::Progress() : terminal_(::isatty(STDERR_FILENO) == 1) {
    clock_.start();
}

Progress::~Progress() {
    finish();
}

void Progress::blocks(qint64 count, const QString& more) {
    if (!terminal_) return;
    count_ = count;
    more_ = more;
    behind_ = true;
    // lastMs_ starts at -1000, so the first count is drawn without waiting.
    if (clock_.elapsed() - lastMs_ >= 200) show();
}

void Progress::show() {
    lastMs_ = clock_.elapsed();
    behind_ = false;
    QString text =
        QStringLiteral("%1 %2, %3")
            .arg(count_)
            .arg(count_ == 1 ? QLatin1String("block") : QLatin1String("blocks"), clockText(lastMs_));
    if (!more_.isEmpty()) text += QStringLiteral(", ") + more_;
    // Back to the line's start and cleared to its end, so a shorter text leaves nothing behind.
    std::fprintf(stderr, "\r%s\033[K", text.toLocal8Bit().constData());
    std::fflush(stderr);
    open_ = true;
}

void Progress::finish() {
    if (behind_) show();
    if (!open_) return;
    std::fputs("\n", stderr);
    std::fflush(stderr);
    open_ = false;
}

QString clockText(qint64 ms) {
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Kilobytes are cut, not rounded: 999 999 bytes give "999 kB".
QString bytesText(qint64 bytes) {
    if (bytes >= 1000 * 1000) return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 1);
    if (bytes >= 1000) return QStringLiteral("%1 kB").arg(bytes / 1000);
    return QStringLiteral("%1 B").arg(bytes);
}

}  // namespace vq::cli
