/*
 * Finds a row from its label and a label or value from its row. Two templates serve tables of
 * either length, the volts and time functions bind them to one table each, and the functions
 * taking a Scale pick between those. Both channels share the volts table.
 */
#include "link/scale_tables.h"

#include "platform/failure.h"

namespace vq {
namespace {

template <std::size_t N>
int findRow(const std::array<QLatin1String, N>& labels, const QString& label) {
    // The match is character for character: "500 mV" does not find "500.0 mV", and surrounding
    // blanks must be trimmed beforehand.
    for (std::size_t i = 0; i < N; ++i)
        if (label == labels[i]) return int(i);
    return -1;
}

template <std::size_t N>
QString rowText(const std::array<QLatin1String, N>& column, int row) {
    // Checked before the cast to an unsigned index, since -1 from a failed search would become a
    // huge one.
    if (row < 0 || row >= int(N))
        throw Failure(kProgramSource, QStringLiteral("Scale row %1 is out of range").arg(row));
    return QString(column[std::size_t(row)]);
}

}  // namespace

int findVoltsDivRow(const QString& label) {
    return findRow(VoltsDivLabel, label);
}
int findTimeDivRow(const QString& label) {
    return findRow(TimeDivLabel, label);
}

QString voltsDivLabel(int row) {
    return rowText(VoltsDivLabel, row);
}
QString voltsDivValue(int row) {
    return rowText(VoltsDivValue, row);
}
QString timeDivLabel(int row) {
    return rowText(TimeDivLabel, row);
}
QString timeDivValue(int row) {
    return rowText(TimeDivValue, row);
}

int scaleRows(Scale scale) {
    return scale == Scale::Time ? kTimeDivRows : kVoltsDivRows;
}

QString scaleLabel(Scale scale, int row) {
    return scale == Scale::Time ? timeDivLabel(row) : voltsDivLabel(row);
}

QString scaleValue(Scale scale, int row) {
    return scale == Scale::Time ? timeDivValue(row) : voltsDivValue(row);
}

int findScaleRow(Scale scale, const QString& label) {
    return scale == Scale::Time ? findTimeDivRow(label) : findVoltsDivRow(label);
}

}  // namespace vq
