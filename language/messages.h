#pragma once

#include <QString>

#include <functional>

namespace vq {

// `MessageTable`: 21 run-time texts; the language's message file gives 0 to 12.
inline constexpr int kMessageTableSize = 21;
inline constexpr int kMessageFileLines = 13;

// The entries of the message table by what they are used for.
enum class Message : int {
    ClosePrompt = 0,
    Standby = 1,        // status after start-up, autoset wait text
    Disconnect = 2,     // Connect button while acquiring
    Connect = 3,        // Connect button when stopped
    Run = 5,            // Run/Stop button after ":Stop" was sent
    Stop = 6,           // Run/Stop button after ":Run" was sent
    Acquiring = 7,      // status while acquiring
    Stopped = 8,        // status when stopped
    NotResponding = 9,  // status when the instrument does not answer
    PrintCh1 = 10,      // printout captions
    PrintCh2 = 11,
    PrintTime = 12,
    // Entries the message file names by their number ("13,..."); English stands for a missing one.
    SaveFailed = 13,   // a save the user asked for failed: the lead of its message box
    ReadRefused = 14,  // a file the user chose to read was refused
    ValueNeeded = 15,  // the trigger dialog's OK with an advanced setting left empty
    PrintFailed = 16,  // a print the user asked for failed (to a printer or a PDF file)
};

// A message table entry as the window shows it now.
using MessageText = std::function<QString(Message)>;

}  // namespace vq
