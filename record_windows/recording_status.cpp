#include "record_windows/recording_status.h"

#include "platform/indicator.h"

#include <QHBoxLayout>
#include <QLabel>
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
    lblRecord_ = new QLabel(this);
    lblRecord_->setObjectName(QStringLiteral("lblRecord"));
    row->addWidget(lamp_);
    row->addWidget(lblRecord_);
    setVisible(false);
}

void RecordingStatus::showText(const QString& text) {
    if (text == lblRecord_->text()) return;
    lblRecord_->setText(text);
    // Held at its widest so far: a text that fits repaints the label alone,
    // without laying out the menu bar every second.
    const QSize hint = lblRecord_->sizeHint();
    if (hint.width() <= lblRecord_->minimumWidth() && hint.height() <= lblRecord_->minimumHeight()) return;
    lblRecord_->setFixedSize(hint.expandedTo(lblRecord_->minimumSize()));
    // The menu bar places its corner widget when it is shown, not when it grows.
    if (isVisible()) {
        hide();
        show();
    }
}

}  // namespace vq
