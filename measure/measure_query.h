#pragma once

#include <QString>

#include <functional>

namespace vq {

class CommandChannel;

// A reply that is empty or begins with "N" ("Null") is asked again this many times.
inline constexpr int kMeasureRetries = 3;

// One automatic measurement of the instrument as the readout asks for it:
// the query, and while its reply is empty or begins with "N" up to
// kMeasureRetries more times, each after the source and "*IDN?" when the
// instrument did reply (it may have lost the source). `attempt` hears of
// each asking (1 for the first) before it goes out. Returns the last reply
// as received.
QString readMeasurement(CommandChannel& channel, const QString& query, int sourceChannel,
                        const std::function<void(int attempt)>& attempt = {});

// A reading as its readout label shows it: the item's name and "(channel)",
// filled with blanks to 10 characters (never cut), ": " and the reply as received.
QString readoutCaption(const QString& name, int channel, const QString& reply);

}  // namespace vq
