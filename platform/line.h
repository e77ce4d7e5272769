#pragma once

#include "platform/serial_framing.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace vq {

// A line to the instrument, whichever kind it is: a local serial port or a
// terminal server's port on the network. These are the verbs the command
// channel uses, and all it may rely on. Received bytes are sorted by a
// LineStream on every kind, so reply lines, blocks read by count and the rest
// of an abandoned block read the same. Every wait handles user-interface
// events. Failures throw vq::Failure with the source "RS232": a read time-out
// has number 30312 (Failure::kReadTimeout), a line that cannot be reached or
// went down Failure::kLineDown, settings the far end does not keep
// Failure::kNotKept (the line works on, as it then is).
class Line : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The line settings apply at once on an open line, otherwise at the next
    // open. A value no line can use is refused before anything changes; what
    // the far end does not keep fails afterwards with kNotKept, naming what
    // the line then is, once for each change and once when the line opens.
    virtual void setBaudRate(int baud) = 0;
    virtual int baudRate() const = 0;
    virtual void setFraming(const SerialFraming& framing) = 0;
    virtual SerialFraming framing() const = 0;
    // How long a read waits at most, in program milliseconds.
    virtual void setTimeout(int ms) = 0;
    virtual int timeout() const = 0;
    // True before a command exchange, false before a block read: the cap on a
    // held reply line differs.
    virtual void setTextReply(bool on) = 0;
    virtual bool textReply() const = 0;
    // What messages call the line: a device path, a network address.
    virtual QString name() const = 0;

    // Called before every write: opens the line when it is closed (failing
    // with kLineDown when it cannot be reached, with kNotKept once it is
    // ready when the far end keeps settings of its own), drops input nobody
    // asked for and abandons a block read still pending.
    virtual void prepare() = 0;
    // The bytes go out unchanged, in order; returns once they are on their way.
    virtual void write(const QByteArray& bytes) = 0;
    // One reply line with its terminator (LF); fails with the time-out when
    // none has come within the time-out.
    virtual QByteArray read() = 0;
    // Returns at once; dataReady delivers exactly `count` bytes later, from
    // the event loop, unless the read is abandoned or the line goes silent.
    virtual void startBlockRead(int count) = 0;
    // Ends an exchange; abandons a pending block read.
    virtual void endTransfer() = 0;
    // A block read has been started and can still complete.
    virtual bool blockPending() const = 0;
    // A read or write is waiting on the line (events run meanwhile); prepare,
    // write and read refuse a nested exchange until it ends.
    virtual bool busy() const = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // Holds the channel number of the pending block read; read back unchanged.
    void setTag(const QString& tag) { tag_ = tag; }
    QString tag() const { return tag_; }

signals:
    void dataReady(const QByteArray& block);
    // The line hung up or broke between exchanges and has been closed; once
    // per failure. One noticed during an exchange fails that exchange instead.
    void portFailed(const QString& description);

private:
    QString tag_;
};

}  // namespace vq
