/*
 * Asks the instrument for one measurement, repeating while no usable reply comes, and lays the
 * last reply out as a readout line.
 */
#include "measure/measure_query.h"

#include "link/command_channel.h"
#include "link/commands.h"

namespace vq {
namespace {

constexpr int kCaptionWidth = 10;

bool unanswered(const QString& reply) {
    return reply.isEmpty() || reply.startsWith(QLatin1Char('N'));
}

}  // namespace

QString readMeasurement(CommandChannel& channel, const QString& query, int sourceChannel,
                        const std::function<void(int attempt)>& attempt) {
    if (attempt) attempt(1);
    QString reply = channel.SendDSOCmd(query);
    // With three retries the query goes out at most four times, and `attempt` hears 2, 3 and 4
    // here. An empty reply skips the source setting below and is simply asked again.
    for (int retry = 1; retry <= kMeasureRetries && unanswered(reply); ++retry) {
        // A reply the instrument gave ("Null") may mean it lost the source: set it again.
        if (!reply.isEmpty()) {
            channel.SendDSOCmd(commands::measureSource(sourceChannel));
            channel.SendDSOCmd(commands::kIdentify);
        }
        if (attempt) attempt(retry + 1);
        reply = channel.SendDSOCmd(query);
    }
    return reply;
}

QString readoutCaption(const QString& name, int channel, const QString& reply) {
    const QString title = QStringLiteral("%1(%2)").arg(name).arg(channel);
    return title.leftJustified(kCaptionWidth, QLatin1Char(' ')) + QStringLiteral(": ") + reply;
}

}  // namespace vq
