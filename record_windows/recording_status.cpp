#include "record_windows/recording_status.h"

#include "platform/indicator.h"
#include "platform/status_label.h"

#include <QHBoxLayout>
#include <QLocale>

namespace vq {

QString elapsedText(qint64 ms) {
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString fileSizeText(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString recordingStatusText(const QString& format, qint64 elapsedMs, qint64 blocks, qint64 bytes) {
    return format.arg(elapsedText(elapsedMs), QString::number(blocks), fileSizeText(bytes));
}

RecordingStatus::RecordingStatus(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fraRecord"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    lamp_ = new Indicator(this);
    lamp_->setObjectName(QStringLiteral("spRecord"));
    lamp_->setFillColor(QColor(255, 0, 0));
    lblRecord_ = new StatusLabel(this);
    lblRecord_->setObjectName(QStringLiteral("lblRecord"));
    row->addWidget(lamp_);
    row->addWidget(lblRecord_);
    setVisible(false);
}

void RecordingStatus::showText(const QString& text) {
    // The label keeps its widest size so far: a text that fits repaints the label alone.
    if (!lblRecord_->setText(text)) return;
    // The menu bar places its corner widget when it is shown, not when it grows.
    if (isVisible()) {
        hide();
        show();
    }
}

}  // namespace vq
