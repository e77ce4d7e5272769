#include "link/command_channel.h"

#include "link/commands.h"
#include "link/error_log.h"
#include "link/protocol.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/port_line.h"

#include <QScopeGuard>

#include <algorithm>

#include <utility>

namespace vq {
namespace {

const QString kLineSource = QStringLiteral("RS232");
const QString kSendPrefix = QStringLiteral("SendDSOCmd : ");
// Blocks asked for in a row that never come whole before the link is shown failing.
constexpr int kMissedBlocksShown = 3;

bool isMarkerQuery(const QString& command) {
    return command.trimmed().compare(commands::kIdentify, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Marks the line as in use for the life of one exchange.
class CommandChannel::LineUse {
public:
    // The destructor lowers the count on an exception as well, so a failed exchange cannot leave
    // busy() true.
    explicit LineUse(CommandChannel& channel) : channel_(channel) { ++channel_.lineUse_; }
    ~LineUse() { --channel_.lineUse_; }
    LineUse(const LineUse&) = delete;
    LineUse& operator=(const LineUse&) = delete;

private:
    CommandChannel& channel_;
};

CommandChannel::CommandChannel(ErrorLog& log, QObject* parent)
    : QObject(parent), line_(std::make_unique<PortLine>()) {
    connect(&tmDSO_, &Ticker::tick, this, &CommandChannel::acquisitionTick);
    connect(line_.get(), &Line::dataReady, this, &CommandChannel::onBlock);
    // A hang-up between exchanges: the port has closed itself already.
    connect(line_.get(), &Line::portFailed, this, [this](const QString& description) {
        reportFailure(kLineSource + QStringLiteral(" : "),
                      Failure(kLineSource, description, Failure::kLineDown));
    });
    // Every logged failure halts live acquisition until the user starts it again.
    connect(&log, &ErrorLog::haltingEntry, this, [this] { setState(state_.halted()); });
}

CommandChannel::~CommandChannel() = default;

CommandChannel::Sequence::Sequence(CommandChannel& channel)
    : channel_(channel), started_(!channel.sequenceRunning_ && !channel.state_.shuttingDown) {
    if (!started_) return;
    channel_.sequenceRunning_ = true;
    channel_.unanswered_ = 0;
}

CommandChannel::Sequence::~Sequence() {
    if (!started_) return;
    channel_.sequenceRunning_ = false;
    channel_.endSequence();
}

// One entry for the whole operation: a silent instrument makes every one of its queries wait in vain.
void CommandChannel::endSequence() {
    if (unanswered_ == 0) return;
    QString message = kSendPrefix + firstTimeout_;
    if (unanswered_ > 1) message += QStringLiteral(" (%1 replies did not come)").arg(unanswered_);
    unanswered_ = 0;
    LogNotice(message, kLineSource);
}

void CommandChannel::noteTimeout(const Failure& failure) {
    setState(state_.replyTimedOut());
    if (!sequenceRunning_) return;
    if (unanswered_++ == 0) firstTimeout_ = failure.description();
}

void CommandChannel::applyLineSettings(const QString& baudText, const QString& port) {
    if (const std::optional<Failure> refused = setLine(baudText, port)) noteNotKept(*refused);
}

std::optional<Failure> CommandChannel::setLine(const QString& baudText, const QString& port) {
    bool ok = false;
    const int baud = baudText.trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        throw Failure(kProgramSource, QStringLiteral("Type mismatch: baud rate \"%1\"").arg(baudText));
    const QString device = port.trimmed();
    if (device.isEmpty()) throw Failure(kProgramSource, QStringLiteral("Type mismatch: no port number"));
    // The device first: a new one is opened with the new speed, and the old one never gets it.
    const QString deviceBefore = line_->name();
    line_->setPortText(device);
    resetOrderOnNewDevice(deviceBefore);
    std::optional<Failure> refused;
    try {
        line_->setBaudRate(baud);
    } catch (const Failure& f) {
        if (!f.isNotKept()) throw;
        refused = f;  // the program's speed stands: its time-outs follow it
    }
    lineSettingsApplied_ = true;
    return refused;
}

ReplyTiming CommandChannel::timing() const {
    const qint16 channels = qint16(std::count(displayed_.begin(), displayed_.end(), true));
    return {lineSettingsApplied_ ? line_->baudRate() : 0, channels};
}

void CommandChannel::setChannelDisplayed(int channel, bool on) {
    displayed_[channel == 2 ? 1 : 0] = on;
}

bool CommandChannel::channelDisplayed(int channel) const {
    return displayed_[channel == 2 ? 1 : 0];
}

// The line works on as the far end keeps it: told once, acquisition untouched.
void CommandChannel::noteNotKept(const Failure& refused) {
    LogNotice(kLineSource + QStringLiteral(" : ") + refused.description(), refused.source());
}

void CommandChannel::applyFraming(int dataBits, int stopCode, int parityCode) {
    line_->setFraming({dataBits, stopCode, parityCode});
}

std::optional<Failure> CommandChannel::changeLine(const QString& baudText, const QString& port,
                                                  const SerialFraming& framing) {
    if (busy()) throw Failure(kLineSource, QStringLiteral("The line is busy with another exchange"));
    const int baudBefore = line_->baudRate();
    const QString portBefore = line_->portText();
    const SerialFraming framingBefore = line_->framing();
    const bool appliedBefore = lineSettingsApplied_;
    const ReplyOrder orderBefore = order_;
    std::optional<Failure> refused;
    // What the far end does not keep leaves the line working as it is; every other failure closes it.
    const auto keep = [&](std::optional<Failure> notKept) {
        if (notKept) refused = std::move(notKept);
    };
    try {
        keep(setLine(baudText, port));
        try {
            line_->setFraming(framing);
        } catch (const Failure& f) {
            if (!f.isNotKept()) throw;
            refused = f;
        }
        if (!line_->isOpen()) {
            LineUse use(*this);
            collectStrayLines();
            keep(readyLine());
            blockAwaited_ = false;
        }
    } catch (const Failure&) {
        // The line as it was: the same device still open, or the old one opened by the next exchange.
        // The old settings were the device's before; one it never kept stays as it was.
        const auto restore = [](const std::function<void()>& step) {
            try {
                step();
            } catch (const Failure&) {
            }
        };
        restore([&] { line_->setPortText(portBefore); });
        restore([&] { line_->setBaudRate(baudBefore); });
        restore([&] { line_->setFraming(framingBefore); });
        lineSettingsApplied_ = appliedBefore;
        order_ = orderBefore;
        lineReleased();
        throw;
    }
    lineReleased();
    return refused;
}

// Nothing a device said before can come from another one.
void CommandChannel::resetOrderOnNewDevice(const QString& deviceBefore) {
    if (line_->name() != deviceBefore) order_.reset();
}

QString CommandChannel::deviceName() const {
    return line_->name();
}

void CommandChannel::setReplyTimeout(int ms) {
    line_->setTimeout(ms);
}

int CommandChannel::replyTimeout() const {
    return line_->timeout();
}

CommandChannel::ReplyTimeout::ReplyTimeout(CommandChannel& channel, int ms)
    : channel_(channel), before_(channel.replyTimeout()) {
    channel_.setReplyTimeout(ms);
}

CommandChannel::ReplyTimeout::ReplyTimeout(CommandChannel& channel)
    : channel_(channel), before_(channel.replyTimeout()) {}

CommandChannel::ReplyTimeout::~ReplyTimeout() {
    try {
        channel_.setReplyTimeout(CmdTimeout(channel_.timing()));
    } catch (const Failure&) {
        channel_.setReplyTimeout(before_);  // no baud rate: the time-out the burst found
    }
}

bool CommandChannel::blockInFlight() const {
    return line_->blockPending();
}

void CommandChannel::setState(const LinkState& state) {
    if (state == state_) return;
    const bool started = state.acquiring() && !state_.acquiring();
    state_ = state;
    tmDSO_.setEnabled(state_.acquiring());
    // At the line's pace nothing waits for the timer's first tick.
    if (started && pace_ == AcquisitionPace::Line) tickSoon();
    emit stateChanged(state_);
}

void CommandChannel::setAcquisitionPace(AcquisitionPace pace) {
    if (pace == pace_) return;
    pace_ = pace;
    if (pace_ == AcquisitionPace::Line && state_.acquiring()) tickSoon();
}

// From the event loop, so that whoever switched acquisition on has finished first.
void CommandChannel::tickSoon() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (state_.acquiring()) emit acquisitionTick();
        },
        Qt::QueuedConnection);
}

QString CommandChannel::exchange(const QString& command) {
    const QByteArray line = commands::line(command);
    LineUse use(*this);
    line_->setTextReply(true);
    prepareLine();
    QString reply = QLatin1String("");
    if (commands::isQuery(command)) {
        // A query goes out only where its reply can be told: a setting has none and may go anywhere.
        findPlace();
        line_->write(line);
        const bool marker = isMarkerQuery(command);
        order_.queryWritten(marker);
        reply = replyText(awaitReply(marker));
    } else {
        line_->write(line);
    }
    line_->endTransfer();
    setState(state_.exchangeCompleted());
    return reply;
}

// Late replies are recognised by the markers' answers, not by waiting for a
// quiet line: the instrument can be late by any amount, and waiting longer
// for a silent one would make every query cost more than its time-out. So
// the line as the instrument sees it only changes after a time-out: two
// marker queries go out before the next query, and each query then waits at
// most its own time-out, as before.
void CommandChannel::prepareLine() {
    collectStrayLines();
    const std::optional<Failure> refused = readyLine();
    blockAwaited_ = false;  // a block pending is abandoned, not lost
    if (refused) noteNotKept(*refused);
}

// Settings the far end does not keep leave the line ready; they are handed back.
std::optional<Failure> CommandChannel::readyLine() {
    try {
        line_->prepare();
    } catch (const Failure& f) {
        if (!f.isNotKept()) throw;
        return f;
    }
    return std::nullopt;
}

// Lines that came while nobody read are sorted before the port drops them,
// so a marker's reply that came meanwhile still counts.
void CommandChannel::collectStrayLines() {
    const quint32 now = clock::realTickCount();
    if (order_.settled(now, quint32(line_->timeout())) || !line_->isOpen()) return;
    const int timeout = line_->timeout();
    const auto restore = qScopeGuard([&] { line_->setTimeout(timeout); });
    line_->setTimeout(0);
    try {
        for (;;) order_.sort(line_->read(), false, clock::realTickCount());
    } catch (const Failure& f) {
        if (!f.isTimeout()) throw;
    }
}

// Three, so that two answer in a row even when junk without a line end
// (noise, a reply cut off) glues itself to the first.
void CommandChannel::writeMarkers(quint32 nowMs) {
    const QByteArray marker = commands::line(commands::kIdentify);
    line_->write(marker + marker + marker);
    order_.markersWritten(3, nowMs);
}

// Out of step, the markers go out when due and their replies are awaited
// for the query's own time-out; when they do not come the query is not sent
// and times out as it would have.
void CommandChannel::findPlace() {
    if (order_.inStep()) return;
    const int timeout = line_->timeout();
    const quint32 start = clock::realTickCount();
    // A window that passes in silence makes the next one send them again.
    if (order_.markersDue(start, quint32(timeout))) writeMarkers(start);
    const quint32 deadline = start + quint32(timeout);
    while (!order_.inStep()) order_.sort(readLineBy(deadline, timeout), false, clock::realTickCount());
}

QByteArray CommandChannel::awaitReply(bool forMarker) {
    const int timeout = line_->timeout();
    const quint32 deadline = clock::realTickCount() + quint32(timeout);
    for (;;) {
        QByteArray line;
        try {
            line = readLineBy(deadline, timeout);
        } catch (const Failure& f) {
            if (f.isTimeout()) order_.replyGivenUp();
            throw;
        }
        if (order_.sort(line, forMarker, clock::realTickCount()) == ReplyOrder::Kind::Reply) return line;
    }
}

// The next line, by `deadline`; a time-out names the whole wait.
QByteArray CommandChannel::readLineBy(quint32 deadline, int timeoutMs) {
    const auto timedOut = [&] {
        return Failure(kLineSource,
                       QStringLiteral("No reply from %1 within %2 ms").arg(line_->name()).arg(timeoutMs),
                       Failure::kReadTimeout);
    };
    const qint32 left = qint32(deadline - clock::realTickCount());
    if (left <= 0) throw timedOut();
    const auto restore = qScopeGuard([&] { line_->setTimeout(timeoutMs); });
    line_->setTimeout(left);
    try {
        return line_->read();
    } catch (const Failure& f) {
        if (f.isTimeout()) throw timedOut();
        throw;
    }
}

// For a deferred command the empty result comes back before anything was sent, so it says nothing
// about success. A query cannot be deferred this way because its caller needs the reply at once.
QString CommandChannel::SendDSOCmd(const QString& command) {
    if (state_.shuttingDown) return QLatin1String("");
    if (busy()) {
        // A control changed while a reply is awaited: its command follows that exchange.
        if (!commands::isQuery(command)) {
            waitingCommands_ << command;
            return QLatin1String("");
        }
        LogError(kSendPrefix + QStringLiteral("The line is busy with another exchange"), kLineSource);
        return QLatin1String("");
    }
    const QString reply = sendOnce(command);
    lineReleased();
    return reply;
}

QString CommandChannel::sendOnce(const QString& command) {
    try {
        commands::line(command);
    } catch (const Failure& f) {
        LogError(kSendPrefix + f.description(), f.source());
        return QLatin1String("");
    }
    try {
        return exchange(command);
    } catch (const Failure& f) {
        if (f.isTimeout()) {
            noteTimeout(f);
            return QLatin1String("");
        }
        if (f.isLineDown() || !commands::isQuery(command)) {
            reportFailure(kSendPrefix, f);
            return QLatin1String("");
        }
    }
    // A failed query is sent once more and its reply discarded; a second
    // failure is logged instead of retried again.
    try {
        exchange(command);
    } catch (const Failure& f) {
        if (f.isTimeout()) {
            noteTimeout(f);
        } else {
            // No reply came: the link is not known to work.
            setState(state_.replyTimedOut());
            reportFailure(kSendPrefix, f);
        }
    }
    return QLatin1String("");
}

QString CommandChannel::SendCmd(const QString& text) {
    if (text.isEmpty()) return QString();
    try {
        const ReplyTimeout burst(*this, 2 * ShortTimeout(timing()));
        return SendDSOCmd(text);
    } catch (const Failure& f) {
        LogError(f.source() + f.description(), f.source());
        return QLatin1String("");
    }
}

void CommandChannel::requestBlock(int channel) {
    if (state_.shuttingDown) return;
    if (busy()) throw Failure(kLineSource, QStringLiteral("The line is busy with another exchange"));
    try {
        LineUse use(*this);
        noteMissedBlock();
        if (readyForBlock()) {
            line_->setTextReply(false);
            prepareLine();
            line_->write(commands::line(commands::waveformRequest(channel)));
            line_->setTag(QString::number(channel));
            line_->startBlockRead(kBlockSize);
            blockAwaited_ = true;
            setState(state_.blockRequested());
        }
    } catch (const Failure&) {
        lineReleased();
        throw;
    }
    lineReleased();
}

// A stray line would become a block's first bytes: while one may still come
// no block is asked for. A tick then only sends the markers when they are
// due and sorts what came since the last one; a later tick asks again.
bool CommandChannel::readyForBlock() {
    const quint32 patience = 2 * quint32(line_->timeout());
    if (order_.settled(clock::realTickCount(), patience)) return true;
    line_->setTextReply(true);
    collectStrayLines();
    const quint32 now = clock::realTickCount();
    if (order_.markersDue(now, quint32(line_->timeout()))) {
        if (const std::optional<Failure> refused = readyLine()) noteNotKept(*refused);
        writeMarkers(now);
    }
    return order_.settled(clock::realTickCount(), patience);
}

// A block asked for that neither came nor was abandoned came short or not at
// all; a few in a row show the link failing, as a time-out does.
void CommandChannel::noteMissedBlock() {
    if (!std::exchange(blockAwaited_, false)) return;
    if (++missedBlocks_ != kMissedBlocksShown) return;
    setState(state_.blocksMissedNow());
    LogNotice(QStringLiteral("AcqDSO : %1 waveform blocks in a row from %2 came short or not at all")
                  .arg(kMissedBlocksShown)
                  .arg(line_->name()),
              kLineSource);
}

void CommandChannel::onBlock(const QByteArray& block) {
    blockAwaited_ = false;
    missedBlocks_ = 0;
    setState(state_.blockArrived());
    bool isNumber = false;
    const int channel = line_->tag().toInt(&isNumber);
    emit blockArrived(isNumber ? channel : 0, block);
    line_->endTransfer();
    // The line is free from now on: at its pace the next block is asked for
    // before anything else runs, and its bytes come while this one is used.
    if (pace_ == AcquisitionPace::Line && state_.acquiring()) emit acquisitionTick();
}

void CommandChannel::UnlockDSO() {
    if (!state_.panelLocked) return;
    if (busy()) {
        LogError(QStringLiteral("UnlockDSO : The line is busy with another exchange"), kLineSource);
        return;
    }
    try {
        LineUse use(*this);
        line_->setTextReply(true);
        prepareLine();
        line_->write(commands::line(commands::kUnlock));
        line_->endTransfer();
        setState(state_.panelReleased());
    } catch (const Failure& f) {
        reportFailure(QStringLiteral("UnlockDSO : "), f);
    }
    lineReleased();
}

// Called when a verb is done with the line: the commands that waited for it
// go out in order, then whoever waits for an idle line is told.
void CommandChannel::lineReleased() {
    if (busy()) return;
    // flushing_ keeps a command sent by a slot during the flush from starting a second flush.
    // Commands queued meanwhile are taken by the running loop: with A and B waiting and C added
    // during A, the order is A, B, C.
    if (!flushing_ && !waitingCommands_.isEmpty()) {
        flushing_ = true;
        while (!waitingCommands_.isEmpty()) sendOnce(waitingCommands_.takeFirst());
        flushing_ = false;
    }
    if (flushing_ || idleActions_.empty()) return;
    // The list is emptied before the actions are posted, and each runs later from the event loop,
    // not inside the call that released the line.
    for (auto& action : std::exchange(idleActions_, {}))
        QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

void CommandChannel::whenIdle(std::function<void()> action) {
    if (busy()) {
        idleActions_.push_back(std::move(action));
        return;
    }
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

void CommandChannel::reportFailure(const QString& prefix, const Failure& failure) {
    if (!failure.isLineDown()) {
        LogError(prefix + failure.description(), failure.source());
        return;
    }
    const bool told = state_.lineDown;
    if (!told) lineDownReason_ = failure.description();
    // The line is opened afresh: nothing said on it before can come.
    order_.reset();
    blockAwaited_ = false;
    setState(state_.brokenLine());
    if (!told) LogError(prefix + failure.description(), failure.source());
}

void CommandChannel::StopAcq() {
    try {
        if (state_.acqPending) line_->endTransfer();
        blockAwaited_ = false;
        setState(state_.paused());
    } catch (const Failure& f) {
        reportFailure(QStringLiteral("StopAcq : "), f);
    }
}

void CommandChannel::StartAcq() {
    LinkState s = state_.resumed();
    if (s.acquiring()) s.acqPending = true;
    setState(s);
}

void CommandChannel::resumeLiveDisplay() {
    setState(state_.resumed());
}

void CommandChannel::startAcquisition() {
    setState(state_.started());
}

void CommandChannel::beginConnect() {
    // A press tries a broken line again, and its own failure is reported.
    LinkState s = state_;
    s.lineDown = false;
    setState(s);
}

void CommandChannel::connectFailed() {
    setState(state_.noAnswer());
}

void CommandChannel::markConnected() {
    missedBlocks_ = 0;
    setState(state_.connectedNow());
}

void CommandChannel::toggleAcquisition() {
    setState(state_.toggled());
}

void CommandChannel::markDisconnected() {
    setState(state_.disconnected());
}

void CommandChannel::beginShutdown() {
    setState(state_.endingProgram());
}

}  // namespace vq
