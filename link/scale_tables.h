#pragma once

#include <QLatin1String>
#include <QString>

#include <array>

namespace vq {

// The three scales the instrument reports and the knobs set.
enum class Scale { Chan1, Chan2, Time };

inline constexpr int kVoltsDivRows = 11;
inline constexpr int kTimeDivRows = 29;

// The scale a knob row shows (label, also the form the instrument reports
// its scales in) and the value sent to the instrument for that row.
inline constexpr std::array<QLatin1String, kVoltsDivRows> VoltsDivLabel{
    QLatin1String("2.000 mV"), QLatin1String("5.000 mV"), QLatin1String("10.00 mV"),
    QLatin1String("20.00 mV"), QLatin1String("50.00 mV"), QLatin1String("100.0 mV"),
    QLatin1String("200.0 mV"), QLatin1String("500.0 mV"), QLatin1String("1.000 V"),
    QLatin1String("2.000 V"),  QLatin1String("5.000 V")};

inline constexpr std::array<QLatin1String, kVoltsDivRows> VoltsDivValue{
    QLatin1String("2E-3"), QLatin1String("5E-3"), QLatin1String("1E-2"), QLatin1String("2E-2"),
    QLatin1String("5E-2"), QLatin1String("1E-1"), QLatin1String("2E-1"), QLatin1String("5E-1"),
    QLatin1String("1"),    QLatin1String("2"),    QLatin1String("5")};

inline constexpr std::array<QLatin1String, kTimeDivRows> TimeDivLabel{
    QLatin1String("2.000 ns"), QLatin1String("5.000 ns"), QLatin1String("10.00 ns"),
    QLatin1String("20.00 ns"), QLatin1String("50.00 ns"), QLatin1String("100.0 ns"),
    QLatin1String("200.0 ns"), QLatin1String("500.0 ns"), QLatin1String("1.000 us"),
    QLatin1String("2.000 us"), QLatin1String("5.000 us"), QLatin1String("10.00 us"),
    QLatin1String("20.00 us"), QLatin1String("50.00 us"), QLatin1String("100.0 us"),
    QLatin1String("200.0 us"), QLatin1String("500.0 us"), QLatin1String("1.000 ms"),
    QLatin1String("2.000 ms"), QLatin1String("5.000 ms"), QLatin1String("10.00 ms"),
    QLatin1String("20.00 ms"), QLatin1String("50.00 ms"), QLatin1String("100.0 ms"),
    QLatin1String("200.0 ms"), QLatin1String("500.0 ms"), QLatin1String("1.000 s"),
    QLatin1String("2.000 s"),  QLatin1String("5.000 s")};

inline constexpr std::array<QLatin1String, kTimeDivRows> TimeDivValue{
    QLatin1String("2E-9"), QLatin1String("5E-9"), QLatin1String("1E-8"), QLatin1String("2E-8"),
    QLatin1String("5E-8"), QLatin1String("1E-7"), QLatin1String("2E-7"), QLatin1String("5E-7"),
    QLatin1String("1E-6"), QLatin1String("2E-6"), QLatin1String("5E-6"), QLatin1String("1E-5"),
    QLatin1String("2E-5"), QLatin1String("5E-5"), QLatin1String("1E-4"), QLatin1String("2E-4"),
    QLatin1String("5E-4"), QLatin1String("1E-3"), QLatin1String("2E-3"), QLatin1String("5E-3"),
    QLatin1String("1E-2"), QLatin1String("2E-2"), QLatin1String("5E-2"), QLatin1String("1E-1"),
    QLatin1String("2E-1"), QLatin1String("5E-1"), QLatin1String("1"),    QLatin1String("2"),
    QLatin1String("5")};

// The same by scale: the rows a knob has, the label shown and the value sent
// for a row, and the first row whose label equals `label` exactly (or -1).
int scaleRows(Scale scale);
QString scaleLabel(Scale scale, int row);
QString scaleValue(Scale scale, int row);
int findScaleRow(Scale scale, const QString& label);

// The first row whose label equals `label` exactly, or -1.
int findVoltsDivRow(const QString& label);
int findTimeDivRow(const QString& label);

// The label and value of a row; a row outside the table raises vq::Failure.
QString voltsDivLabel(int row);
QString voltsDivValue(int row);
QString timeDivLabel(int row);
QString timeDivValue(int row);

}  // namespace vq
