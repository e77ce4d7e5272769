/*
 * Passes the whole Line interface on to one inner line, a SerialPort or a NetworkLine, and
 * exchanges that line when the port text calls for the other kind or another network address. The
 * constructor puts a SerialPort in place, so the forwarding methods use line_ without testing it.
 * The inner line's signals are raised again as this object's own, so receivers stay connected
 * through an exchange.
 */
#include "platform/port_line.h"

#include "platform/failure.h"
#include "platform/network_line.h"
#include "platform/port_text.h"
#include "platform/serial_port.h"

namespace vq {

PortLine::PortLine(QObject* parent) : Line(parent) {
    auto serial = std::make_unique<SerialPort>();
    // The number is read before the move, which leaves serial null.
    text_ = serial->portNumber();
    replaceLine(std::move(serial));
}

PortLine::~PortLine() {
    // Closing may raise the line's signals; they must not reach a half-destroyed holder.
    if (line_) QObject::disconnect(line_.get(), nullptr, this, nullptr);
}

void PortLine::setPortText(const QString& text) {
    const PortText parsed = parsePortText(text);
    if (parsed.kind == PortText::Kind::Network) {
        auto* network = qobject_cast<NetworkLine*>(line_.get());
        if (!network || network->address() != parsed.address)
            replaceLine(std::make_unique<NetworkLine>(parsed.address));
    } else if (parsed.kind == PortText::Kind::Invalid && text.contains(QLatin1String("://"))) {
        // Thrown before line_ or text_ is touched, so the former port stays in force.
        throw Failure(QStringLiteral("RS232"), parsed.problem);
    } else {
        auto* serial = qobject_cast<SerialPort*>(line_.get());
        if (!serial) {
            auto fresh = std::make_unique<SerialPort>();
            // The plain pointer stays good after the move: only the owner changes, not the object.
            serial = fresh.get();
            replaceLine(std::move(fresh));
        }
        serial->setPortNumber(text);
    }
    text_ = text;
}

// The new line takes the settings of the old one; both are closed, so nothing is refused.
void PortLine::replaceLine(std::unique_ptr<Line> line) {
    // Null only in the constructor's call, when there are no settings to carry over.
    if (line_) {
        // Cut off before close(), so that a signal raised by closing the old line does not reach
        // this object's receivers.
        QObject::disconnect(line_.get(), nullptr, this, nullptr);
        line_->close();
        line->setBaudRate(line_->baudRate());
        line->setFraming(line_->framing());
        line->setTimeout(line_->timeout());
        line->setTextReply(line_->textReply());
    }
    line_ = std::move(line);
    connect(line_.get(), &Line::dataReady, this, &Line::dataReady);
    connect(line_.get(), &Line::portFailed, this, &Line::portFailed);
}

void PortLine::setBaudRate(int baud) {
    line_->setBaudRate(baud);
}

int PortLine::baudRate() const {
    return line_->baudRate();
}

void PortLine::setFraming(const SerialFraming& framing) {
    line_->setFraming(framing);
}

SerialFraming PortLine::framing() const {
    return line_->framing();
}

void PortLine::setTimeout(int ms) {
    line_->setTimeout(ms);
}

int PortLine::timeout() const {
    return line_->timeout();
}

void PortLine::setTextReply(bool on) {
    line_->setTextReply(on);
}

bool PortLine::textReply() const {
    return line_->textReply();
}

QString PortLine::name() const {
    return line_->name();
}

void PortLine::prepare() {
    line_->prepare();
}

void PortLine::write(const QByteArray& bytes) {
    line_->write(bytes);
}

QByteArray PortLine::read() {
    return line_->read();
}

void PortLine::startBlockRead(int count) {
    line_->startBlockRead(count);
}

void PortLine::endTransfer() {
    line_->endTransfer();
}

bool PortLine::blockPending() const {
    return line_->blockPending();
}

bool PortLine::busy() const {
    return line_->busy();
}

bool PortLine::isOpen() const {
    return line_->isOpen();
}

void PortLine::close() {
    line_->close();
}

}  // namespace vq
