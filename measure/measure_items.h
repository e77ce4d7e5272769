#pragma once

#include "settings/settings_fields.h"

#include <array>

namespace vq {

// The instrument's automatic measurements, in the order of the selection
// dialog and of the store: the name shown and the query that reads it.
inline constexpr std::array<const char*, kVoltageItemCount> VMeasName{"Vpp", "Vamp", "Vavg", "Vrms",
                                                                      "Vhi", "Vlo",  "Vmax", "Vmin"};
inline constexpr std::array<const char*, kVoltageItemCount> VMeasQuery{
    ":MEAS:VPP?", ":MEAS:VAMP?", ":MEAS:VAV?",  ":MEAS:VRMS?",
    ":MEAS:VHI?", ":MEAS:VLO?",  ":MEAS:VMAX?", ":MEAS:VMIN?"};
inline constexpr std::array<const char*, kTimeItemCount> FMeasName{
    "Freq", "Period", "Risetime", "Falltime", "+Width", "-Width", "Duty Cycle"};
inline constexpr std::array<const char*, kTimeItemCount> FMeasQuery{
    ":MEAS:FREQ?", ":MEAS:PER?", ":MEAS:RIS?", ":MEAS:FALL?", ":MEAS:PWID?", ":MEAS:NWID?", ":MEAS:PDUT?"};

// The channel the Time button reads.
inline constexpr int kFMeasureChannel = 1;

}  // namespace vq
