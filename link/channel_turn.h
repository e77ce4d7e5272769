#pragma once

namespace vq {

// The channel the next block is asked for: with both displayed they take
// turns, with one displayed it is asked for alone, with none the channel of
// the last request is asked again.
inline int nextChannel(bool on1, bool on2, int current) {
    if (on1 && on2) return current == 1 ? 2 : 1;
    if (on1) return 1;
    if (on2) return 2;
    return current;
}

}  // namespace vq
