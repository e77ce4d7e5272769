#pragma once

#include <QtGlobal>

namespace vq {

// What the reply time-outs are reckoned from (the line paces its bytes by
// LineTiming, apart from this).
struct ReplyTiming {
    // Any baud a port supports (38400 and up too), so not 16 bits wide.
    qint32 BaudRate = 0;      // the line's; 0 while none is set
    qint16 ChannelCount = 1;  // displayed channels
};

// Time for a block exchange in program ms: 600 ms per displayed channel at
// 19200 baud, growing as the line slows. Throws vq::Failure when no baud rate is set.
int CmdTimeout(const ReplyTiming& timing);
// A quarter of CmdTimeout, for single short replies.
int ShortTimeout(const ReplyTiming& timing);

}  // namespace vq
