#include "link/command_channel.h"

#include "link/error_log.h"
#include "link/protocol.h"
#include "platform/blanks.h"
#include "platform/failure.h"

namespace vq {
namespace {

QByteArray commandLine(const QString& command) {
    for (const QChar c : command) {
        if (c.unicode() > 0xFF)
            throw Failure(kProgramSource,
                          QStringLiteral("Command has a character the line cannot carry: %1").arg(command));
    }
    return command.toLatin1() + kLineEnd;
}

}  // namespace

CommandChannel::CommandChannel(SerialPort& port, Ticker& acquisitionTimer, LinkTiming& timing,
                               QObject* parent)
    : QObject(parent), port_(port), timer_(acquisitionTimer), timing_(timing) {}

QString CommandChannel::exchange(const QString& command) {
    const QByteArray line = commandLine(command);
    port_.setTextReply(true);
    port_.prepare();
    port_.write(line);
    QString reply = QLatin1String("");
    if (isQuery(command)) {
        // Blanks only: the terminator survives the trim, so dropping the last
        // character removes it and nothing else.
        reply = trimBlanks(QString::fromLatin1(port_.read()));
        reply.chop(1);
    }
    port_.endTransfer();
    panelLocked_ = true;
    linkOk_ = true;
    return reply;
}

QString CommandChannel::SendDSOCmd(const QString& command) {
    try {
        return exchange(command);
    } catch (const Failure& f) {
        if (f.isTimeout()) {
            linkOk_ = false;
            return QLatin1String("");
        }
        if (!isQuery(command)) {
            LogError(QStringLiteral("SendDSOCmd : ") + f.description(), f.source());
            return QLatin1String("");
        }
    }
    // A failed query is sent once more and its reply discarded; a second
    // failure is logged instead of retried again.
    try {
        exchange(command);
    } catch (const Failure& f) {
        if (f.isTimeout())
            linkOk_ = false;
        else
            LogError(QStringLiteral("SendDSOCmd : ") + f.description(), f.source());
    }
    return QLatin1String("");
}

void CommandChannel::StopAcq() {
    try {
        timer_.setEnabled(false);
        if (acqPending_) {
            port_.endTransfer();
            acqPending_ = false;
        }
        emit acquisitionPaused();
    } catch (const Failure& f) {
        LogError(QStringLiteral("StopAcq : ") + f.description(), f.source());
    }
}

void CommandChannel::StartAcq() {
    try {
        acqPending_ = true;
        timer_.setEnabled(true);
        emit acquisitionStarted();
    } catch (const Failure& f) {
        LogError(f.source() + f.description(), f.source());
    }
}

void CommandChannel::resumeLiveDisplay() {
    timer_.setEnabled(true);
    emit acquisitionStarted();
}

void CommandChannel::UnlockDSO() {
    if (!panelLocked_) return;
    try {
        port_.setTextReply(true);
        port_.prepare();
        port_.write(commandLine(kUnlockCommand));
        port_.endTransfer();
        panelLocked_ = false;
        emit panelReleased();
    } catch (const Failure& f) {
        LogError(QStringLiteral("UnlockDSO : ") + f.description(), f.source());
    }
}

QString CommandChannel::SendCmd(const QString& text) {
    if (text.isEmpty()) return QString();
    try {
        applyTimeout(2 * ShortTimeout(timing_));
        const QString reply = SendDSOCmd(text);
        applyTimeout(CmdTimeout(timing_));
        return reply;
    } catch (const Failure& f) {
        LogError(f.source() + f.description(), f.source());
        return QLatin1String("");
    }
}

void CommandChannel::applyTimeout(int ms) { port_.setTimeout(ms); }

}  // namespace vq
