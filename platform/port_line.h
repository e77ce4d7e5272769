#pragma once

#include "platform/line.h"

#include <memory>

namespace vq {

// The line a port text names: the serial port for a COM port number or a
// device path, a network line for rfc2217://HOST:PORT or tcp://HOST:PORT.
// A text of another kind, or another network address, puts a new line in
// place with the speed, framing and time-out of the one before; the command
// channel holds its line through this and never learns which kind it is.
class PortLine : public Line {
    Q_OBJECT
public:
    explicit PortLine(QObject* parent = nullptr);
    ~PortLine() override;

    // A network text that names no usable address raises vq::Failure and
    // changes nothing; any other text goes to the serial port as typed,
    // which refuses what is no serial device when it opens.
    void setPortText(const QString& text);
    QString portText() const { return text_; }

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
    void replaceLine(std::unique_ptr<Line> line);

    std::unique_ptr<Line> line_;
    QString text_;
};

}  // namespace vq
