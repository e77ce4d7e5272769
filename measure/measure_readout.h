#pragma once

#include "measure/measure_query.h"
#include "settings/settings_table.h"

#include <QList>
#include <QString>

class QLabel;

namespace vq {

class CommandChannel;
class DialogHost;

// Empties the sixteen readout labels.
void ClearMeasureLabels(const QList<QLabel*>& lblMeasure);

// When the selection dialog's mark reads 1: reads every selected voltage
// and time item of channel 1, then channel 2, into the labels in turn,
// starting again at the first after the last. A reply that is empty or
// begins with "N" is asked again up to three times. Throws vq::Failure when
// the line has no baud rate to time replies by.
void ReadMeasurements(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                      const QString& dialogTag, const QList<QLabel*>& lblMeasure);

// The Time button's readout: channel 1's selected time items, each label its
// name directly followed by the reply; no second asking.
void readTimeItems(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                   const QList<QLabel*>& lblMeasure);

}  // namespace vq
