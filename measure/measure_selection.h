#pragma once

#include "settings/settings_fields.h"
#include "settings/settings_table.h"

#include <array>

namespace vq {

// Which measurement items are selected, per channel (index 0 is channel 1).
struct MeasureSelection {
    std::array<std::array<bool, kVoltageItemCount>, 2> voltage{};
    std::array<std::array<bool, kTimeItemCount>, 2> time{};

    friend bool operator==(const MeasureSelection&, const MeasureSelection&) = default;
};

// The selections as the store holds them. A cell that is not the whole
// number 0 or 1 raises vq::Failure naming it, so nothing is half-filled.
MeasureSelection selectionFromTable(const SettingsTable& table);
// Writes every selection back as "1" or "0".
void storeSelection(SettingsTable& table, const MeasureSelection& selection);

}  // namespace vq
