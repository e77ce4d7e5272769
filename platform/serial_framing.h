#pragma once

namespace vq {

// How characters are framed on the line, in the program's codes.
struct SerialFraming {
    int dataBits = 8;    // 7 or 8
    int stopCode = 0;    // 0 one stop bit, 2 two
    int parityCode = 0;  // 0 none, 1 even, 3 odd
    bool operator==(const SerialFraming&) const = default;
};

}  // namespace vq
