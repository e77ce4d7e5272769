#pragma once

namespace vq::cli {

// What vq410-cli's exit status says. A termination signal (Ctrl+C, SIGTERM)
// that ends a command before its end gives 128 + the signal's number.
enum ExitStatus : int {
    kDone = 0,
    kFailed = 1,          // anything else that went wrong; the error log says what
    kUsage = 2,           // the command line is wrong, or the command is out of range
    kPortNotOpened = 3,   // the line cannot be opened
    kNoAnswer = 4,        // the instrument does not answer
    kLineBroke = 5,       // the line broke while in use
    kFileNotWritten = 6,  // an output file cannot be written
    kFileNotRead = 7,     // an input file cannot be read (a recording, the command list)
};

inline int signalStatus(int signalNumber) {
    return 128 + signalNumber;
}

}  // namespace vq::cli
