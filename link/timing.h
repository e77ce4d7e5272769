#pragma once

#include <QtGlobal>

namespace vq {

// The module-wide values the time-outs are computed from.
struct LinkTiming {
    // Any baud a port supports (38400 and up too), so not 16 bits wide.
    qint32 BaudRate = 0;      // the line's; 0 while none is set
    qint16 ChannelCount = 1;  // displayed channels
};

// Time for a block exchange in program ms: 600 ms per displayed channel at
// 19200 baud, growing as the line slows. Throws vq::Failure when no baud rate is set.
int CmdTimeout(const LinkTiming& timing);
// A quarter of CmdTimeout, for single short replies.
int ShortTimeout(const LinkTiming& timing);

}  // namespace vq
