#pragma once

#include <QString>

// The words of a saved waveform's stored format, which the save writes and
// the browser reads back.
namespace vq {

// The data file's whole text when a displayed channel had no block yet.
inline const QString kNoMeasuredData = QStringLiteral("No Measured Data!");
// A description line of a channel that was not saved.
inline const QString kNotSaved = QStringLiteral("N");

}  // namespace vq
