/*
 * Computes the next link state from the current one: each transition returns a changed copy, so
 * nothing happens until the caller stores it. Phase changes pass through withPhase, which holds
 * the shutdown rule, while the flags are set directly. brokenLine marks the line as down and
 * exchangeCompleted clears that mark; in between, started and resumed leave the phase alone.
 */
#include "link/link_state.h"

namespace vq {
namespace {

// Nothing switches acquisition on while the program ends.
LinkState withPhase(LinkState s, LinkPhase phase) {
    if (s.shuttingDown && phase == LinkPhase::Acquiring) phase = LinkPhase::Stopped;
    s.phase = phase;
    return s;
}

// A broken line stays stopped until Connect tries it again: acquiring from
// it would only show a state that is not so.
LinkState restarted(const LinkState& s) {
    return s.lineDown ? s : withPhase(s, LinkPhase::Acquiring);
}

}  // namespace

LinkState LinkState::paused() const {
    // Idle, NoAnswer and Stopped stay as they are, so resumed() cannot start them when the dialog
    // closes.
    LinkState s = withPhase(*this, phase == LinkPhase::Acquiring ? LinkPhase::Paused : phase);
    s.acqPending = false;
    return s;
}

LinkState LinkState::started() const {
    LinkState s = restarted(*this);
    // Taken from the resulting phase, since a broken line or the shutdown may have refused the
    // start.
    s.acqPending = s.acquiring();
    return s;
}

LinkState LinkState::resumed() const {
    return phase == LinkPhase::Paused ? restarted(*this) : *this;
}

LinkState LinkState::halted() const {
    // Paused counts as running; otherwise closing the dialog would resume acquisition after the
    // failure.
    const bool running = phase == LinkPhase::Acquiring || phase == LinkPhase::Paused;
    return withPhase(*this, running ? LinkPhase::Stopped : phase);
}

LinkState LinkState::brokenLine() const {
    LinkState s = halted();
    s.connected = false;
    s.linkOk = false;
    s.lineDown = true;
    return s;
}

LinkState LinkState::noAnswer() const {
    LinkState s = withPhase(*this, LinkPhase::NoAnswer);
    s.connected = false;
    return s;
}

LinkState LinkState::connectedNow() const {
    // Acquiring steps back to Paused so that a toggled() that follows switches acquisition on;
    // from Acquiring it would stop it.
    LinkState s = withPhase(*this, phase == LinkPhase::Acquiring ? LinkPhase::Paused : phase);
    s.connected = true;
    s.blocksMissed = false;
    return s;
}

LinkState LinkState::toggled() const {
    return withPhase(*this, acquiring() ? LinkPhase::Stopped : LinkPhase::Acquiring);
}

LinkState LinkState::disconnected() const {
    LinkState s = *this;
    s.connected = false;
    return s;
}

LinkState LinkState::exchangeCompleted() const {
    LinkState s = *this;
    s.linkOk = true;
    s.panelLocked = true;
    s.lineDown = false;
    return s;
}

LinkState LinkState::replyTimedOut() const {
    LinkState s = *this;
    s.linkOk = false;
    return s;
}

LinkState LinkState::panelReleased() const {
    LinkState s = *this;
    s.panelLocked = false;
    return s;
}

LinkState LinkState::blockRequested() const {
    LinkState s = *this;
    s.acqPending = true;
    return s;
}

LinkState LinkState::blockArrived() const {
    LinkState s = *this;
    s.linkOk = true;
    s.blocksMissed = false;
    return s;
}

LinkState LinkState::blocksMissedNow() const {
    LinkState s = *this;
    s.blocksMissed = true;
    return s;
}

LinkState LinkState::endingProgram() const {
    LinkState s = *this;
    // The flag is set first, so passing the unchanged phase through withPhase turns Acquiring into
    // Stopped.
    s.shuttingDown = true;
    return withPhase(s, phase);
}

}  // namespace vq
