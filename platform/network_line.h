#pragma once

#include "platform/line.h"
#include "platform/port_text.h"

#include <memory>

namespace vq {

// The instrument's serial line reached through a terminal server on the
// network: rfc2217:// sets the remote line's speed and framing from the
// program's settings, and again whenever they change; tcp:// carries raw
// bytes and the line settings are the server's (the program's only pace its
// time-outs). Faults read as on a local line: a server that cannot be reached
// fails the open with kLineDown naming host and port, a connection that ends
// or breaks is a hang-up, and a stalled network is a silent instrument.
class NetworkLine : public Line {
    Q_OBJECT
public:
    explicit NetworkLine(const NetworkAddress& address, QObject* parent = nullptr);
    ~NetworkLine() override;

    const NetworkAddress& address() const;

    void setBaudRate(int baud) override;
    int baudRate() const override;
    void setFraming(const SerialFraming& framing) override;
    SerialFraming framing() const override;
    void setTimeout(int ms) override;
    int timeout() const override;
    void setTextReply(bool on) override;
    bool textReply() const override;
    QString name() const override;

    void prepare() override;
    void write(const QByteArray& bytes) override;
    QByteArray read() override;
    void startBlockRead(int count) override;
    void endTransfer() override;
    bool blockPending() const override;
    bool busy() const override;
    bool isOpen() const override;
    void close() override;

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vq
