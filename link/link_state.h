#pragma once

namespace vq {

// What the user sees of the link:
//   Idle       after start-up: not connected, acquisition off
//   NoAnswer   the instrument did not answer Connect
//   Acquiring  the acquisition timer runs
//   Paused     a dialog holds acquisition
//   Stopped    stopped by the Connect button, a logged failure or a broken line
enum class LinkPhase { Idle, NoAnswer, Acquiring, Paused, Stopped };

// The state of the link to the instrument, owned by the command channel. The
// acquisition timer runs exactly while the phase is Acquiring. The changes
// are plain functions so that every rule can be checked without a line.
struct LinkState {
    LinkPhase phase = LinkPhase::Idle;
    bool connected = false;     // from a successful first Connect press until the press that stops
    bool linkOk = false;        // the last exchange completed
    bool panelLocked = false;   // commands were sent since the front panel was last handed back
    bool acqPending = false;    // live acquisition runs and a block may be outstanding
    bool lineDown = false;      // the line broke or cannot be opened; reported once
    bool shuttingDown = false;  // the program is ending: nothing starts again
    bool blocksMissed = false;  // the last few blocks asked for never came whole

    bool acquiring() const { return phase == LinkPhase::Acquiring; }
    // The instrument is not answering as it should: a reply did not come in
    // time, or blocks came short.
    bool failing() const { return !linkOk || blocksMissed; }

    // A dialog pauses acquisition; any pending block is abandoned.
    LinkState paused() const;
    // Acquisition starts whatever it was doing before (also before Connect),
    // unless the line is broken: for a read-back that found the instrument.
    LinkState started() const;
    // A pause ends: acquisition it held runs again, the pending flag as it
    // was, unless the line is broken. Nothing else starts: not before
    // Connect, not after a failure or a stop.
    LinkState resumed() const;
    // A logged failure: acquisition stops until the user starts it again.
    LinkState halted() const;
    // The line broke: stopped, and the next Connect reads everything back.
    LinkState brokenLine() const;
    // Connect found no instrument.
    LinkState noAnswer() const;
    // Connect read the instrument back; acquisition is off until it is switched on.
    LinkState connectedNow() const;
    // The Connect button's switch: on when off, off (stopped) when on.
    LinkState toggled() const;
    LinkState disconnected() const;
    LinkState exchangeCompleted() const;
    LinkState replyTimedOut() const;
    LinkState panelReleased() const;
    LinkState blockRequested() const;
    // A whole block came: the instrument answers.
    LinkState blockArrived() const;
    LinkState blocksMissedNow() const;
    LinkState endingProgram() const;

    friend bool operator==(const LinkState&, const LinkState&) = default;
};

}  // namespace vq
