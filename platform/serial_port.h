#pragma once

#include "platform/line.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace vq {

// The one serial line to the instrument. Text replies are read line by line
// with a time-out, as soon as they arrive; waveform blocks are read by count,
// in batches (the port sleeps through most of a block's time on the line), and
// delivered through dataReady. Waits keep handling user-interface events.
// Failures throw vq::Failure with the source "RS232"; a read time-out has
// number 30312.
class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Settings apply at once when the port is open, otherwise at the next open.
    // A speed the open device refuses leaves the port as it was.
    void setBaudRate(int baud);
    int baudRate() const;
    void setPortNumber(const QString& port);  // "1"/"2" or a device path
    QString portNumber() const;
    QString deviceName() const;  // the resolved device path
    // Codes outside those above are refused before anything changes. On an
    // open device every part is applied; what it does not keep (a
    // pseudo-terminal stays at 8 data bits, no parity) fails afterwards.
    void setFraming(const SerialFraming& framing);
    SerialFraming framing() const;
    void setTimeout(int ms);  // program milliseconds
    int timeout() const;
    void setTextReply(bool on);
    bool textReply() const;

    // Opens the port when closed and discards input nobody asked for; a block
    // read still pending is abandoned.
    void prepare();
    void write(const QByteArray& bytes);
    // One reply line including its terminator (LF).
    QByteArray read();
    // Returns at once; dataReady delivers exactly `count` bytes later.
    void startBlockRead(int count);
    // Ends an exchange; abandons a pending block read.
    void endTransfer();

    void setTag(const QString& tag);
    QString tag() const;
    bool isOpen() const;
    void close();
    // A block read has been started and can still complete.
    bool blockPending() const;
    // A read or write is waiting on the line (events run meanwhile); a nested
    // exchange would break it, so prepare, write and read refuse until it ends.
    bool busy() const;

signals:
    void dataReady(const QByteArray& block);
    // The line hung up or broke; the port has been closed. Once per failure.
    void portFailed(const QString& description);

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vq
