#pragma once

#include "link/link_state.h"
#include "link/reply_order.h"
#include "link/timing.h"
#include "platform/failure.h"
#include "platform/serial_framing.h"
#include "platform/ticker.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace vq {

class ErrorLog;
class PortLine;

// How often live acquisition asks for a block.
enum class AcquisitionPace {
    Tick,  // at every tick of the 1200 ms acquisition timer
    // As fast as the line allows: the next block is asked for as soon as the
    // last one is in; the timer's tick still asks again after a block that never came.
    Line,
};

// The one door to the instrument's line and the one owner of the link's
// state. Every command line, query and block request goes through its verbs;
// nothing else holds the line, and nothing above it learns which kind of
// line the port text named (a serial port or a network line). It owns the acquisition timer, which runs
// exactly while the state says Acquiring, and says every change of the state
// with stateChanged. A failure logged anywhere halts acquisition.
class CommandChannel : public QObject {
    Q_OBJECT
public:
    explicit CommandChannel(ErrorLog& log, QObject* parent = nullptr);
    ~CommandChannel() override;

    // The stored baud rate and port, applied to the line; raises vq::Failure
    // ("Type mismatch") when the baud text is no usable number or the port is
    // empty. A speed the far end does not keep is logged; the line works on.
    void applyLineSettings(const QString& baudText, const QString& port);
    // Data bits 7 or 8, stop-bit code 0 or 2, parity code 0 none, 1 even, 3 odd.
    void applyFraming(int dataBits, int stopCode, int parityCode);
    // Baud rate, port and framing together, with the line opened on them at
    // once. When the device cannot be opened or refuses the speed, the line is
    // left as it was and the failure raised (its kind kept). Settings the far
    // end does not keep (Failure::kNotKept) are returned once the rest applies.
    std::optional<Failure> changeLine(const QString& baudText, const QString& port,
                                      const SerialFraming& framing);
    QString deviceName() const;
    // What the reply time-outs follow: the line's baud rate, once the stored
    // settings have been applied to it (0 before), and the displayed channels.
    ReplyTiming timing() const;
    // Which channels the instrument displays (1 or 2); channel 1 alone at first.
    void setChannelDisplayed(int channel, bool on);
    bool channelDisplayed(int channel) const;
    // The standing reply time-out, CmdTimeout once the baud rate is set. A
    // burst raises or cuts it only through a ReplyTimeout.
    void setReplyTimeout(int ms);
    int replyTimeout() const;

    // A reply time-out for a burst of exchanges (twice ShortTimeout for the
    // verified sends, ShortTimeout for the time readings), in force while it
    // lives. It always puts the standing time-out back, CmdTimeout, also when
    // the burst ends by a failure: one left behind would cut later replies
    // and blocks short.
    class ReplyTimeout {
    public:
        ReplyTimeout(CommandChannel& channel, int ms);
        // Keeps the time-out as it is and puts the standing one back at the
        // end: a handler ends with it, whatever its bursts did.
        explicit ReplyTimeout(CommandChannel& channel);
        ~ReplyTimeout();
        ReplyTimeout(const ReplyTimeout&) = delete;
        ReplyTimeout& operator=(const ReplyTimeout&) = delete;

    private:
        CommandChannel& channel_;
        int before_;
    };

    // The trimmed reply of a query, "" for any other command. Never throws.
    // A command given while another exchange waits on the line is sent as
    // soon as that exchange ends; a query then is refused and logged.
    QString SendDSOCmd(const QString& command);
    // Sends typed text with the burst time-out; empty text sends nothing and gives a null string.
    QString SendCmd(const QString& text);
    // Asks for channel n's waveform block; it arrives through blockArrived.
    // Raises vq::Failure; the caller logs it through reportFailure.
    void requestBlock(int channel);
    // Hands the front panel back when a command was sent since the last hand-back.
    void UnlockDSO();

    // An exchange is waiting on the line; events (ticks, clicks) run meanwhile.
    bool busy() const { return lineUse_ > 0; }

    // One operation that exchanges a series of commands (Connect, a dialog's
    // handler) while it lives. Only one runs at a time: one begun while
    // another runs (a click handled inside its waits) is not started, and
    // none starts once the program is ending. Replies it waited for in vain
    // are logged once, when it ends.
    class Sequence {
    public:
        explicit Sequence(CommandChannel& channel);
        ~Sequence();
        Sequence(const Sequence&) = delete;
        Sequence& operator=(const Sequence&) = delete;
        bool started() const { return started_; }

    private:
        CommandChannel& channel_;
        bool started_;
    };
    bool sequenceRunning() const { return sequenceRunning_; }
    bool blockInFlight() const;
    // Runs `action` from the event loop once no exchange waits on the line.
    void whenIdle(std::function<void()> action);

    // Logs `prefix` and the failure's description; a broken line is logged
    // once and stops acquisition, and Connect then reads everything back.
    void reportFailure(const QString& prefix, const Failure& failure);

    // Why the line is down, as logged; empty while it is not.
    QString lineDownReason() const { return state_.lineDown ? lineDownReason_ : QString(); }
    const LinkState& state() const { return state_; }
    bool LinkOk() const { return state_.linkOk; }
    bool PanelLocked() const { return state_.panelLocked; }
    bool AcqPending() const { return state_.acqPending; }
    bool Connected() const { return state_.connected; }

    void StopAcq();
    // Acquisition a pause holds runs again; before Connect, after a failure
    // or a stop nothing starts.
    void StartAcq();
    // A settings dialog's end: as StartAcq, the pending flag as it was.
    void resumeLiveDisplay();
    // After the instrument was read back: acquisition starts whatever it did
    // before, unless the line is down.
    void startAcquisition();
    // The steps of the Connect button.
    void beginConnect();
    void connectFailed();
    void markConnected();
    void toggleAcquisition();
    void markDisconnected();
    // The program ends: nothing starts acquisition again and only the
    // front panel's hand-back still reaches the line.
    void beginShutdown();

    // Tick unless set; set while acquiring, the next block is asked for at once.
    void setAcquisitionPace(AcquisitionPace pace);
    AcquisitionPace acquisitionPace() const { return pace_; }

signals:
    void stateChanged(const LinkState& state);
    // Time to ask for the next block: a tick of the timer or, at the line's
    // pace, a block just handed on by blockArrived.
    void acquisitionTick();
    void blockArrived(int channel, const QByteArray& block);

private:
    class LineUse;
    QString exchange(const QString& command);
    QString sendOnce(const QString& command);
    void noteTimeout(const Failure& failure);
    void endSequence();
    void lineReleased();
    void setState(const LinkState& state);
    void onBlock(const QByteArray& block);
    void noteMissedBlock();
    void tickSoon();
    void resetOrderOnNewDevice(const QString& deviceBefore);
    std::optional<Failure> setLine(const QString& baudText, const QString& port);
    void noteNotKept(const Failure& refused);
    void prepareLine();
    std::optional<Failure> readyLine();
    void collectStrayLines();
    void writeMarkers(quint32 nowMs);
    bool readyForBlock();
    void findPlace();
    QByteArray awaitReply(bool forMarker);
    QByteArray readLineBy(quint32 deadline, int timeoutMs);

    std::unique_ptr<PortLine> line_;
    Ticker tmDSO_{1200};
    AcquisitionPace pace_ = AcquisitionPace::Tick;
    // Until the stored baud rate and port reach the line, no time-out can be reckoned.
    bool lineSettingsApplied_ = false;
    std::array<bool, 2> displayed_{true, false};
    LinkState state_;
    int lineUse_ = 0;
    bool sequenceRunning_ = false;
    bool flushing_ = false;
    ReplyOrder order_;
    QString lineDownReason_;
    int unanswered_ = 0;  // queries of the running sequence that timed out
    QString firstTimeout_;
    bool blockAwaited_ = false;  // a block was asked for and has neither come nor been abandoned
    int missedBlocks_ = 0;       // blocks asked for in a row that never came whole
    QStringList waitingCommands_;
    std::vector<std::function<void()>> idleActions_;
};

}  // namespace vq
