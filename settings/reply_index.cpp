#include "settings/reply_index.h"

#include "platform/rounding.h"

#include <cmath>

namespace vq {

ReplyIndex replyIndex(const QString& reply, int options) {
    bool ok = false;
    const double value = reply.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return {};
    // Far-off numbers are out of range before rounding, which could not hold them.
    if (value < -1.0 || value > double(options)) return {ReplyIndex::Kind::OutOfRange};
    const auto index = int(roundHalfEven(value));
    if (index < 0 || index >= options) return {ReplyIndex::Kind::OutOfRange};
    return {ReplyIndex::Kind::InRange, index};
}

}  // namespace vq
