#include "link/protocol.h"

#include "platform/blanks.h"

#include <algorithm>

namespace vq {

QString replyText(const QByteArray& line) {
    // Only the line's last byte is a terminator; a line end the trim uncovers is data.
    const bool terminated = line.endsWith(kReplyTerminator);
    QString reply = trimBlanks(QString::fromLatin1(line));
    if (terminated) reply.chop(1);
    return reply;
}

qint16 decodeSample(quint8 hi, quint8 lo) {
    const int value = hi * 256 + lo;
    return qint16(hi < 128 ? value : value - 65536);
}

int decodeBlock(const QByteArray& block, qint16* out500) {
    const qsizetype available = std::max<qsizetype>(0, (block.size() - kHeaderSize) / 2);
    const int count = int(std::min<qsizetype>(available, kSampleCount));
    const auto* bytes = reinterpret_cast<const quint8*>(block.constData());
    for (int k = 0; k < count; ++k)
        out500[k] = decodeSample(bytes[kHeaderSize + 2 * k], bytes[kHeaderSize + 2 * k + 1]);
    return count;
}

}  // namespace vq
