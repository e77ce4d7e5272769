/*
 * Carries the selection between the settings table and a MeasureSelection, one cell per channel
 * and item. Channels count from 1 in the table and from 0 in the arrays, hence the c - 1 in both
 * directions. Reading checks each cell and throws on a bad one; writing replaces them all.
 */
#include "measure/measure_selection.h"

#include "platform/failure.h"

namespace vq {
namespace {

bool storedSelection(const SettingsTable& table, MeasureGroup group, int channel, int item) {
    const QString text = measureSelectionText(table, group, channel, item);
    int value = 0;
    // Text that is no number and a number such as 2 end in the same failure.
    if (!wholeNumber(text, value) || (value != 0 && value != 1))
        throw Failure(kProgramSource, QStringLiteral("Type mismatch: %1 holds \"%2\", not 0 or 1")
                                          .arg(measureSelectionCellName(group, channel, item), text));
    return value == 1;
}

}  // namespace

MeasureSelection selectionFromTable(const SettingsTable& table) {
    // Filled locally, so a throw halfway gives the caller no partial selection.
    MeasureSelection selection;
    for (int c = 1; c <= 2; ++c) {
        for (int i = 0; i < kVoltageItemCount; ++i)
            selection.voltage[c - 1][i] = storedSelection(table, MeasureGroup::Voltage, c, i);
        for (int i = 0; i < kTimeItemCount; ++i)
            selection.time[c - 1][i] = storedSelection(table, MeasureGroup::Time, c, i);
    }
    return selection;
}

void storeSelection(SettingsTable& table, const MeasureSelection& selection) {
    for (int c = 1; c <= 2; ++c) {
        for (int i = 0; i < kVoltageItemCount; ++i)
            setMeasureSelection(table, MeasureGroup::Voltage, c, i, selection.voltage[c - 1][i]);
        for (int i = 0; i < kTimeItemCount; ++i)
            setMeasureSelection(table, MeasureGroup::Time, c, i, selection.time[c - 1][i]);
    }
}

}  // namespace vq
