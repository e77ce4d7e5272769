#include "link/command_channel.h"

#include "link/commands.h"
#include "link/error_log.h"
#include "link/protocol.h"
#include "platform/failure.h"

#include <utility>

namespace vq {
namespace {

const QString kLineSource = QStringLiteral("RS232");
const QString kSendPrefix = QStringLiteral("SendDSOCmd : ");

}  // namespace

// Marks the line as in use for the life of one exchange.
class CommandChannel::LineUse {
public:
    explicit LineUse(CommandChannel& channel) : channel_(channel) { ++channel_.lineUse_; }
    ~LineUse() { --channel_.lineUse_; }
    LineUse(const LineUse&) = delete;
    LineUse& operator=(const LineUse&) = delete;

private:
    CommandChannel& channel_;
};

CommandChannel::CommandChannel(ErrorLog& log, QObject* parent) : QObject(parent) {
    connect(&tmDSO_, &Ticker::tick, this, &CommandChannel::acquisitionTick);
    connect(&port_, &SerialPort::dataReady, this, &CommandChannel::onBlock);
    // A hang-up between exchanges: the port has closed itself already.
    connect(&port_, &SerialPort::portFailed, this, [this](const QString& description) {
        reportFailure(kLineSource + QStringLiteral(" : "),
                      Failure(kLineSource, description, Failure::kLineDown));
    });
    // Every logged failure halts live acquisition until the user starts it again.
    connect(&log, &ErrorLog::haltingEntry, this, [this] { setState(state_.halted()); });
}

CommandChannel::~CommandChannel() = default;

CommandChannel::Sequence::Sequence(CommandChannel& channel)
    : channel_(channel), started_(!channel.sequenceRunning_ && !channel.state_.shuttingDown) {
    if (started_) channel_.sequenceRunning_ = true;
}

CommandChannel::Sequence::~Sequence() {
    if (started_) channel_.sequenceRunning_ = false;
}

void CommandChannel::applyLineSettings(const QString& baudText, const QString& port) {
    bool ok = false;
    const int baud = baudText.trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        throw Failure(kProgramSource, QStringLiteral("Type mismatch: baud rate \"%1\"").arg(baudText));
    const QString device = port.trimmed();
    if (device.isEmpty()) throw Failure(kProgramSource, QStringLiteral("Type mismatch: no port number"));
    // The device first: a new one is opened with the new speed, and the old one never gets it.
    port_.setPortNumber(device);
    port_.setBaudRate(baud);
    timing_.BaudRate = baud;
}

void CommandChannel::applyFraming(int dataBits, int stopCode, int parityCode) {
    port_.setFraming({dataBits, stopCode, parityCode});
}

std::optional<Failure> CommandChannel::changeLine(const QString& baudText, const QString& port,
                                                  const SerialFraming& framing) {
    if (busy()) throw Failure(kLineSource, QStringLiteral("The line is busy with another exchange"));
    const int baudBefore = port_.baudRate();
    const QString portBefore = port_.portNumber();
    const SerialFraming framingBefore = port_.framing();
    const qint32 timingBefore = timing_.BaudRate;
    std::optional<Failure> refused;
    // What the device does not keep leaves it open at its own framing; every other failure closes it.
    const auto keptOpen = [&](const Failure& f) {
        if (!port_.isOpen()) return false;
        refused = f;
        return true;
    };
    try {
        applyLineSettings(baudText, port);
        try {
            port_.setFraming(framing);
        } catch (const Failure& f) {
            if (!keptOpen(f)) throw;
        }
        if (!port_.isOpen()) {
            LineUse use(*this);
            try {
                port_.prepare();
            } catch (const Failure& f) {
                if (!keptOpen(f)) throw;
            }
        }
    } catch (const Failure&) {
        // The line as it was: the same device still open, or the old one opened by the next exchange.
        try {
            port_.setPortNumber(portBefore);
            port_.setBaudRate(baudBefore);
            port_.setFraming(framingBefore);
        } catch (const Failure&) {
            // The old settings were the device's before; a framing it never kept stays as it was.
        }
        timing_.BaudRate = timingBefore;
        lineReleased();
        throw;
    }
    lineReleased();
    return refused;
}

QString CommandChannel::deviceName() const {
    return port_.deviceName();
}

void CommandChannel::setReplyTimeout(int ms) {
    port_.setTimeout(ms);
}

int CommandChannel::replyTimeout() const {
    return port_.timeout();
}

bool CommandChannel::blockInFlight() const {
    return port_.blockPending();
}

void CommandChannel::setState(const LinkState& state) {
    if (state == state_) return;
    state_ = state;
    tmDSO_.setEnabled(state_.acquiring());
    emit stateChanged(state_);
}

QString CommandChannel::exchange(const QString& command) {
    const QByteArray line = commands::line(command);
    LineUse use(*this);
    port_.setTextReply(true);
    port_.prepare();
    port_.write(line);
    QString reply = QLatin1String("");
    if (commands::isQuery(command)) reply = replyText(port_.read());
    port_.endTransfer();
    setState(state_.exchangeCompleted());
    return reply;
}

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
            setState(state_.replyTimedOut());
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
            setState(state_.replyTimedOut());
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
        setReplyTimeout(2 * ShortTimeout(timing_));
        const QString reply = SendDSOCmd(text);
        setReplyTimeout(CmdTimeout(timing_));
        return reply;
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
        port_.setTextReply(false);
        port_.prepare();
        port_.write(commands::line(commands::waveformRequest(channel)));
        port_.setTag(QString::number(channel));
        port_.startBlockRead(kBlockSize);
        setState(state_.blockRequested());
    } catch (const Failure&) {
        lineReleased();
        throw;
    }
    lineReleased();
}

void CommandChannel::onBlock(const QByteArray& block) {
    bool isNumber = false;
    const int channel = port_.tag().toInt(&isNumber);
    emit blockArrived(isNumber ? channel : 0, block);
    port_.endTransfer();
}

void CommandChannel::UnlockDSO() {
    if (!state_.panelLocked) return;
    if (busy()) {
        LogError(QStringLiteral("UnlockDSO : The line is busy with another exchange"), kLineSource);
        return;
    }
    try {
        LineUse use(*this);
        port_.setTextReply(true);
        port_.prepare();
        port_.write(commands::line(commands::kUnlock));
        port_.endTransfer();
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
    if (!flushing_ && !waitingCommands_.isEmpty()) {
        flushing_ = true;
        while (!waitingCommands_.isEmpty()) sendOnce(waitingCommands_.takeFirst());
        flushing_ = false;
    }
    if (flushing_ || idleActions_.empty()) return;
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
    setState(state_.brokenLine());
    if (!told) LogError(prefix + failure.description(), failure.source());
}

void CommandChannel::StopAcq() {
    try {
        if (state_.acqPending) port_.endTransfer();
        setState(state_.paused());
    } catch (const Failure& f) {
        reportFailure(QStringLiteral("StopAcq : "), f);
    }
}

void CommandChannel::StartAcq() {
    setState(state_.started());
}

void CommandChannel::resumeLiveDisplay() {
    setState(state_.resumed());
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
