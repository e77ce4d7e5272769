/*
 * Takes the selected measurements from the instrument and puts them into the readout labels, by
 * two routes. The dialog's route covers both channels through Readout, which repeats unanswered
 * queries and wraps around the labels. The Time route covers one channel, asks each query once and
 * stops when the labels run out. Both clear the labels first and set the source before querying,
 * since the queries themselves name no channel.
 */
#include "measure/measure_readout.h"

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/timing.h"
#include "measure/measure_items.h"
#include "measure/measure_query.h"
#include "settings/settings_fields.h"
#include "settings/verified_send.h"

#include <QLabel>

namespace vq {
namespace {

// Assistive tools call a readout by the item it shows ("Vrms(1)") and read the reading as its description.
void nameReading(QLabel& label, const QString& item, const QString& reading) {
    label.setAccessibleName(item);
    label.setAccessibleDescription(reading);
}

// Says which reading is being taken, so a long readout never looks hung.
void tellProgress(DialogHost& host, const QString& query, int channel, int attempt) {
    QString detail = QStringLiteral("%1 channel %2").arg(query).arg(channel);
    // The total counts the first asking too: with three retries, the first repeat reads "(attempt
    // 2 of 4)".
    if (attempt > 1) detail += QStringLiteral(" (attempt %1 of %2)").arg(attempt).arg(kMeasureRetries + 1);
    host.showWaiting(detail);
}

// One item: asked, asked again while unanswered, and shown in the next label.
class Readout {
public:
    Readout(CommandChannel& channel, DialogHost& host, const QList<QLabel*>& labels)
        : channel_(channel), host_(host), labels_(labels) {}

    void read(const char* name, const char* query, int c) {
        const QString q = QString::fromLatin1(query);
        const QString reply =
            readMeasurement(channel_, q, c, [&](int attempt) { tellProgress(host_, q, c, attempt); });
        show(QString::fromLatin1(name), c, reply);
    }

private:
    void show(const QString& name, int c, const QString& reply) {
        // With no labels the query has still gone out, but nothing is shown; the return also keeps
        // the modulo below from dividing by zero.
        if (labels_.isEmpty()) return;
        QLabel* label = labels_[next_];
        label->setText(readoutCaption(name, c, reply));
        nameReading(*label, QStringLiteral("%1(%2)").arg(name).arg(c), reply);
        label->repaint();
        // With sixteen labels, the seventeenth reading goes to index 0 again and overwrites the
        // first.
        next_ = (next_ + 1) % int(labels_.size());
    }

    CommandChannel& channel_;
    DialogHost& host_;
    // A reference, not a copy: the caller's list must outlive this object.
    const QList<QLabel*>& labels_;
    int next_ = 0;
};

bool selected(const SettingsTable& table, MeasureGroup group, int channel, int item) {
    return measureSelectionText(table, group, channel, item) == QLatin1String("1");
}

}  // namespace

void ClearMeasureLabels(const QList<QLabel*>& lblMeasure) {
    for (QLabel* label : lblMeasure) {
        label->setText(QString());
        nameReading(*label, QString(), QString());
    }
}

void ReadMeasurements(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                      const QString& dialogTag, const QList<QLabel*>& lblMeasure) {
    // Text that is not a number converts to 0, so it returns here too, with the earlier readings
    // still on the labels.
    if (dialogTag.trimmed().toInt() != 1) return;
    host.repaintHost();
    ClearMeasureLabels(lblMeasure);
    Readout readout(channel, host, lblMeasure);
    sendBurst(channel, MessageSink{}, [&] {
        for (int c = 1; c <= 2; ++c) {
            channel.SendDSOCmd(commands::measureSource(c));
            for (int i = 0; i < kVoltageItemCount; ++i)
                if (selected(table, MeasureGroup::Voltage, c, i))
                    readout.read(VMeasName[i], VMeasQuery[i], c);
            for (int i = 0; i < kTimeItemCount; ++i)
                if (selected(table, MeasureGroup::Time, c, i)) readout.read(FMeasName[i], FMeasQuery[i], c);
        }
    });
}

void readTimeItems(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                   const QList<QLabel*>& lblMeasure) {
    ClearMeasureLabels(lblMeasure);
    // Named so that it lives until the function returns; an unnamed temporary would be gone before
    // the first query.
    const CommandChannel::ReplyTimeout burst(channel, ShortTimeout(channel.timing()));
    channel.SendDSOCmd(commands::measureSource(kFMeasureChannel));
    int k = 0;
    for (int i = 0; i < kTimeItemCount && k < lblMeasure.size(); ++i) {
        if (!selected(table, MeasureGroup::Time, kFMeasureChannel, i)) continue;
        const QString query = QString::fromLatin1(FMeasQuery[i]);
        tellProgress(host, query, kFMeasureChannel, 1);
        const QString reading = channel.SendDSOCmd(query);
        lblMeasure[k]->setText(QString::fromLatin1(FMeasName[i]) + reading);
        // k moves on only here, after its last use for this item, so skipped items leave no gap:
        // items 0 and 3 fill labels 0 and 1.
        nameReading(*lblMeasure[k++], QString::fromLatin1(FMeasName[i]), reading);
        host.repaintHost();
    }
}

}  // namespace vq
