#pragma once

#include "platform/line.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace vq {

// The local serial line to the instrument. Text replies are read line by
// line with a time-out, as soon as they arrive; waveform blocks are read by
// count, in batches (the port sleeps through most of a block's time on the
// line), and delivered through dataReady. Waits keep handling user-interface
// events. Failures throw vq::Failure with the source "RS232"; a read time-out
// has number 30312.
class SerialPort : public Line {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Settings apply at once when the port is open, otherwise at the next open.
    // A speed the open device refuses leaves the port as it was.
    void setBaudRate(int baud) override;
    int baudRate() const override;
    void setPortNumber(const QString& port);  // "1"/"2" or a device path
    QString portNumber() const;
    QString deviceName() const;  // the resolved device path
    // Codes outside those above are refused before anything changes. On an
    // open device every part is applied; what it does not keep (a
    // pseudo-terminal stays at 8 data bits, no parity) fails afterwards.
    void setFraming(const SerialFraming& framing) override;
    SerialFraming framing() const override;
    void setTimeout(int ms) override;  // program milliseconds
    int timeout() const override;
    void setTextReply(bool on) override;
    bool textReply() const override;
    QString name() const override { return deviceName(); }

    // Opens the port when closed and discards input nobody asked for; a block
    // read still pending is abandoned.
    void prepare() override;
    void write(const QByteArray& bytes) override;
    // One reply line including its terminator (LF).
    QByteArray read() override;
    // Returns at once; dataReady delivers exactly `count` bytes later.
    void startBlockRead(int count) override;
    // Ends an exchange; abandons a pending block read.
    void endTransfer() override;

    bool isOpen() const override;
    void close() override;
    // A block read has been started and can still complete.
    bool blockPending() const override;
    // A read or write is waiting on the line (events run meanwhile); a nested
    // exchange would break it, so prepare, write and read refuse until it ends.
    bool busy() const override;

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vq
