#include "platform/serial_port.h"

#include "platform/clock.h"
#include "platform/device_names.h"
#include "platform/failure.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTimer>

#include <poll.h>
#include <termios.h>

#include <algorithm>
#include <utility>

namespace vq {
namespace {

const QString kSource = QStringLiteral("RS232");
constexpr qsizetype kLineCap = 4096;       // a reply line longer than this is cut
constexpr qsizetype kHeldCap = 64 * 1024;  // unasked bytes kept at most
constexpr int kSliceMs = 2;                // real ms between event passes while waiting

bool passed(quint32 now, quint32 deadline) {
    return qint32(now - deadline) >= 0;
}

// Keeps every byte up to the cap and, beyond it, only what follows a line end,
// so an endless line is cut but the lines after it stay whole.
void appendBounded(QByteArray& buffer, const QByteArray& bytes, qsizetype cap) {
    const bool hasLineEnd = buffer.contains('\n');
    if (hasLineEnd || buffer.size() + bytes.size() <= cap) {
        buffer += bytes;
    } else {
        const qsizetype room = std::max<qsizetype>(0, cap - buffer.size());
        buffer += bytes.left(room);
        const qsizetype lineEnd = bytes.indexOf('\n', room);
        if (lineEnd >= 0) buffer += bytes.mid(lineEnd);
    }
    if (buffer.size() > kHeldCap) buffer.remove(0, buffer.size() - kHeldCap);
}

}  // namespace

class SerialPort::Impl {
public:
    enum class Block { Idle, Receiving, Delivering };

    explicit Impl(SerialPort* owner) : q(owner) {}

    SerialPort* q;
    QSerialPort port;
    int baud = 19200;
    QString portNumber = QStringLiteral("1");
    int dataBits = 8;
    int stopCode = 0;
    int parityCode = 0;
    int timeoutMs = 1000;
    bool textReply = true;
    QString tag;
    QString device;  // the path last opened, for messages
    int busy = 0;

    QByteArray held;  // bytes outside any block: reply lines and stale input
    Block block = Block::Idle;
    int blockCount = 0;
    QByteArray blockBytes;
    quint32 blockDeadline = 0;
    quint64 generation = 0;
    qint64 drainLeft = 0;  // bytes of abandoned blocks still on their way
    quint32 drainDeadline = 0;

    bool hungUp = false;
    bool failureReported = false;
    QString hangUpText;
    QString framingReported;

    bool open() const { return port.isOpen() && !hungUp; }

    int transferMs(qint64 bytes) const {
        const int bits = 1 + dataBits + (stopCode == 2 ? 2 : 1) + (parityCode != 0 ? 1 : 0);
        return int((bytes * bits * 1000 + baud - 1) / baud);
    }

    void requireOpen() const {
        if (!open())
            throw Failure(kSource, hungUp ? hangUpText : QStringLiteral("Port is not open"),
                          Failure::kLineDown);
    }

    void requireIdle() const {
        if (busy > 0) throw Failure(kSource, QStringLiteral("The line is busy with another exchange"));
    }

    void openPort();
    void applyLineSettings();
    enum class Framing { DataBits, Parity, Both };
    void applyFraming(Framing aspects, bool reportAlways);
    void fetchWaiting();
    void pump();
    void route(const QByteArray& bytes);
    void expire();
    void abandonBlock();
    void deliver();
    void onError(QSerialPort::SerialPortError error);
    bool finishHangUp(bool notify);
    void reportWhenIdle();
    void waitSlice();
};

void SerialPort::Impl::openPort() {
    device = deviceForPort(portNumber);
    requireSerialDevice(device);
    port.setPortName(device);
    port.clearError();
    if (!port.open(QIODevice::ReadWrite))
        throw Failure(kSource, QStringLiteral("Cannot open %1: %2").arg(device, port.errorString()),
                      Failure::kLineDown);
    hungUp = false;
    failureReported = false;
    held.clear();
    block = Block::Idle;
    drainLeft = 0;
    try {
        applyLineSettings();
    } catch (const Failure&) {
        port.close();
        throw;
    }
}

void SerialPort::Impl::applyLineSettings() {
    if (!port.setBaudRate(baud))
        throw Failure(
            kSource,
            QStringLiteral("Cannot set %1 baud on %2: %3").arg(baud).arg(device, port.errorString()));
    if (!port.setStopBits(stopCode == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop))
        throw Failure(kSource,
                      QStringLiteral("Cannot set stop bits on %1: %2").arg(device, port.errorString()));
    if (!port.setFlowControl(QSerialPort::NoFlowControl))
        throw Failure(kSource,
                      QStringLiteral("Cannot set flow control on %1: %2").arg(device, port.errorString()));
}

// Data bits and parity are checked against what the device really keeps: a
// pseudo-terminal accepts the request but stays at 8 data bits, no parity.
// `aspects` says which of the two a failure may name (both when opening).
void SerialPort::Impl::applyFraming(Framing aspects, bool reportAlways) {
    const auto parity = parityCode == 1   ? QSerialPort::EvenParity
                        : parityCode == 3 ? QSerialPort::OddParity
                                          : QSerialPort::NoParity;
    bool bitsKept = port.setDataBits(dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    bool parityKept = port.setParity(parity);
    termios tio{};
    if (::tcgetattr(int(port.handle()), &tio) == 0) {
        bitsKept = bitsKept && (tio.c_cflag & CSIZE) == tcflag_t(dataBits == 7 ? CS7 : CS8);
        parityKept = parityKept && (parityCode == 0 ? !(tio.c_cflag & PARENB)
                                                    : (tio.c_cflag & PARENB) &&
                                                          bool(tio.c_cflag & PARODD) == (parityCode == 3));
    }
    QStringList refused;
    if (!bitsKept && aspects != Framing::Parity) refused << QStringLiteral("%1 data bits").arg(dataBits);
    if (!parityKept && aspects != Framing::DataBits)
        refused << (parityCode == 1   ? QStringLiteral("even parity")
                    : parityCode == 3 ? QStringLiteral("odd parity")
                                      : QStringLiteral("no parity"));
    const QString key = QStringLiteral("%1/%2").arg(dataBits).arg(parityCode);
    if (bitsKept && parityKept) framingReported.clear();
    if (refused.isEmpty() || (!reportAlways && framingReported == key)) return;
    framingReported = key;
    throw Failure(kSource, QStringLiteral("%1 cannot use %2; it keeps its own framing")
                               .arg(device, refused.join(QStringLiteral(" or "))));
}

// Moves bytes the system already holds into the buffers without running
// other events; a hung-up line is noticed here too.
void SerialPort::Impl::fetchWaiting() {
    for (int pass = 0; pass < 64 && open(); ++pass) {
        pollfd fd{int(port.handle()), POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) break;
        if (!port.waitForReadyRead(0)) break;
        pump();
    }
    pump();
}

void SerialPort::Impl::pump() {
    if (open() && port.bytesAvailable() > 0) route(port.readAll());
}

void SerialPort::Impl::expire() {
    const quint32 now = clock::realTickCount();
    if (drainLeft > 0 && passed(now, drainDeadline)) drainLeft = 0;
    // A block the line has been silent about for too long will not come whole.
    if (block == Block::Receiving && passed(now, blockDeadline)) {
        block = Block::Idle;
        blockBytes.clear();
    }
}

void SerialPort::Impl::route(const QByteArray& bytes) {
    expire();
    const quint32 now = clock::realTickCount();
    qsizetype pos = 0;
    if (drainLeft > 0) {
        const qsizetype take = std::min<qsizetype>(drainLeft, bytes.size());
        drainLeft -= take;
        pos = take;
        drainDeadline = now + quint32(transferMs(drainLeft) + timeoutMs);
    }
    if (pos < bytes.size() && block == Block::Receiving) {
        const qsizetype take = std::min<qsizetype>(blockCount - blockBytes.size(), bytes.size() - pos);
        blockBytes += bytes.mid(pos, take);
        pos += take;
        blockDeadline = now + quint32(transferMs(blockCount - blockBytes.size()) + timeoutMs);
        if (blockBytes.size() == blockCount) deliver();
    }
    if (pos < bytes.size()) appendBounded(held, bytes.mid(pos), textReply ? kLineCap : kHeldCap);
}

void SerialPort::Impl::abandonBlock() {
    expire();
    if (block == Block::Receiving) {
        drainLeft += blockCount - blockBytes.size();
        drainDeadline = clock::realTickCount() + quint32(transferMs(drainLeft) + timeoutMs);
    }
    block = Block::Idle;
    blockBytes.clear();
    ++generation;
}

// Delivered from the event loop, never from inside the port's own signal,
// so a handler may use the port again; a block abandoned meanwhile is dropped.
void SerialPort::Impl::deliver() {
    block = Block::Delivering;
    const quint64 id = ++generation;
    const QByteArray bytes = std::exchange(blockBytes, QByteArray());
    QMetaObject::invokeMethod(
        q,
        [this, id, bytes] {
            if (id != generation || block != Block::Delivering) return;
            block = Block::Idle;
            emit q->dataReady(bytes);
        },
        Qt::QueuedConnection);
}

void SerialPort::Impl::onError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    if (hungUp || !port.isOpen()) return;
    // Closing inside the port's own error signal is unsafe; it is closed
    // from the event loop or by the next operation instead.
    hungUp = true;
    hangUpText = QStringLiteral("Line to %1 broke: %2").arg(device, port.errorString());
    reportWhenIdle();
}

// A hang-up noticed between exchanges is reported by the port itself; one
// noticed during an exchange is left to that exchange, which fails with it.
void SerialPort::Impl::reportWhenIdle() {
    QMetaObject::invokeMethod(
        q,
        [this] {
            if (busy == 0) finishHangUp(true);
        },
        Qt::QueuedConnection);
}

// Closes a line that hung up. Returns true when nobody has been told of this
// hang-up yet: with `notify` the adapter tells through portFailed, otherwise
// the operation that noticed it reports it, so it is logged once either way.
bool SerialPort::Impl::finishHangUp(bool notify) {
    if (!hungUp) return false;
    if (port.isOpen()) {
        // What arrived before the line broke is kept: a whole reply may be among it.
        if (port.bytesAvailable() > 0) route(port.readAll());
        port.close();
    }
    if (block == Block::Receiving) {
        block = Block::Idle;
        blockBytes.clear();
    }
    drainLeft = 0;
    if (failureReported) return false;
    failureReported = true;
    if (notify) emit q->portFailed(hangUpText);
    return true;
}

void SerialPort::Impl::waitSlice() {
    pump();
    QEventLoop loop;
    QTimer::singleShot(kSliceMs, &loop, &QEventLoop::quit);
    QObject::connect(&port, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&port, &QSerialPort::bytesWritten, &loop, &QEventLoop::quit);
    loop.exec();
    pump();
}

SerialPort::SerialPort(QObject* parent) : QObject(parent), d_(std::make_unique<Impl>(this)) {
    connect(&d_->port, &QSerialPort::readyRead, this, [this] { d_->pump(); });
    connect(&d_->port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { d_->onError(e); });
}

SerialPort::~SerialPort() {
    // Closing may raise the port's signals; they must not reach a half-destroyed adapter.
    QObject::disconnect(&d_->port, nullptr, this, nullptr);
    if (d_->port.isOpen()) d_->port.close();
}

void SerialPort::setBaudRate(int baud) {
    if (baud <= 0) throw Failure(kSource, QStringLiteral("Baud rate %1 is not usable").arg(baud));
    d_->baud = baud;
    if (d_->open() && !d_->port.setBaudRate(baud))
        throw Failure(
            kSource,
            QStringLiteral("Cannot set %1 baud on %2: %3").arg(baud).arg(d_->device, d_->port.errorString()));
}

int SerialPort::baudRate() const {
    return d_->baud;
}

void SerialPort::setPortNumber(const QString& port) {
    const bool sameDevice = deviceForPort(port) == deviceName();
    d_->portNumber = port;
    if (!sameDevice && d_->port.isOpen()) close();  // the next prepare opens the new device
}

QString SerialPort::portNumber() const {
    return d_->portNumber;
}

QString SerialPort::deviceName() const {
    return deviceForPort(d_->portNumber);
}

void SerialPort::setDataBits(int bits) {
    if (bits != 7 && bits != 8)
        throw Failure(kSource, QStringLiteral("%1 data bits are not usable").arg(bits));
    d_->dataBits = bits;
    if (d_->open()) d_->applyFraming(Impl::Framing::DataBits, true);
}

void SerialPort::setStopBits(int code) {
    if (code != 0 && code != 2)
        throw Failure(kSource, QStringLiteral("Stop-bit code %1 is not usable").arg(code));
    d_->stopCode = code;
    if (d_->open() && !d_->port.setStopBits(code == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop))
        throw Failure(
            kSource,
            QStringLiteral("Cannot set stop bits on %1: %2").arg(d_->device, d_->port.errorString()));
}

void SerialPort::setParity(int code) {
    if (code != 0 && code != 1 && code != 3)
        throw Failure(kSource, QStringLiteral("Parity code %1 is not usable").arg(code));
    d_->parityCode = code;
    if (d_->open()) d_->applyFraming(Impl::Framing::Parity, true);
}

void SerialPort::setTimeout(int ms) {
    d_->timeoutMs = std::max(0, ms);
}

int SerialPort::timeout() const {
    return d_->timeoutMs;
}

void SerialPort::setTextReply(bool on) {
    d_->textReply = on;
}

bool SerialPort::textReply() const {
    return d_->textReply;
}

void SerialPort::prepare() {
    d_->requireIdle();
    // A line that hung up since the last exchange is noticed here and reopened.
    if (d_->open()) d_->fetchWaiting();
    const bool brokeUntold = d_->finishHangUp(false);
    const bool opening = !d_->port.isOpen();
    if (opening) {
        try {
            d_->openPort();
        } catch (const Failure& f) {
            // The operation reports the hang-up it found, with why the line stays closed.
            if (brokeUntold)
                throw Failure(kSource, d_->hangUpText + QStringLiteral("; ") + f.description(),
                              Failure::kLineDown);
            throw;
        }
        d_->fetchWaiting();
    }
    d_->finishHangUp(false);
    d_->requireOpen();
    d_->abandonBlock();
    d_->held.clear();
    if (opening) d_->applyFraming(Impl::Framing::Both, false);
}

void SerialPort::write(const QByteArray& bytes) {
    d_->requireIdle();
    d_->requireOpen();
    ++d_->busy;
    const auto done = qScopeGuard([this] {
        if (--d_->busy == 0 && d_->hungUp && !d_->failureReported) d_->reportWhenIdle();
    });
    if (d_->port.write(bytes) != bytes.size())
        throw Failure(kSource,
                      QStringLiteral("Cannot write to %1: %2").arg(d_->device, d_->port.errorString()));
    const quint32 deadline = clock::realTickCount() + quint32(d_->transferMs(bytes.size()) + d_->timeoutMs);
    d_->port.waitForBytesWritten(0);
    while (d_->open() && d_->port.bytesToWrite() > 0) {
        if (passed(clock::realTickCount(), deadline))
            throw Failure(kSource, QStringLiteral("Writing to %1 did not finish").arg(d_->device));
        d_->waitSlice();
        if (d_->open() && d_->port.bytesToWrite() > 0) d_->port.waitForBytesWritten(0);
    }
    d_->finishHangUp(false);
    d_->requireOpen();
}

QByteArray SerialPort::read() {
    d_->requireIdle();
    d_->requireOpen();
    ++d_->busy;
    const auto done = qScopeGuard([this] {
        if (--d_->busy == 0 && d_->hungUp && !d_->failureReported) d_->reportWhenIdle();
    });
    d_->pump();
    quint32 deadline = clock::realTickCount() + quint32(d_->timeoutMs);
    for (;;) {
        d_->expire();
        const qsizetype end = d_->held.indexOf('\n');
        if (end >= 0) {
            QByteArray line = d_->held.left(end + 1);
            d_->held.remove(0, end + 1);
            return line;
        }
        if (!d_->open()) {
            d_->finishHangUp(false);
            d_->requireOpen();
        }
        const quint32 now = clock::realTickCount();
        // Bytes of an abandoned block come first; the reply's time starts after them.
        if (d_->drainLeft > 0 && passed(deadline, now + quint32(d_->timeoutMs)))
            deadline = now + quint32(d_->timeoutMs);
        if (passed(now, deadline))
            throw Failure(kSource,
                          QStringLiteral("No reply from %1 within %2 ms").arg(d_->device).arg(d_->timeoutMs),
                          Failure::kReadTimeout);
        d_->waitSlice();
    }
}

void SerialPort::startBlockRead(int count) {
    d_->requireIdle();
    d_->requireOpen();
    if (count <= 0) throw Failure(kSource, QStringLiteral("Block of %1 bytes cannot be read").arg(count));
    d_->abandonBlock();
    d_->block = Impl::Block::Receiving;
    d_->blockCount = count;
    d_->blockDeadline = clock::realTickCount() + quint32(d_->transferMs(count) + d_->timeoutMs);
    // Bytes that came after the request was written are the block's start.
    d_->route(std::exchange(d_->held, QByteArray()));
}

void SerialPort::endTransfer() {
    if (d_->block != Impl::Block::Idle) d_->abandonBlock();
}

void SerialPort::setTag(const QString& tag) {
    d_->tag = tag;
}

QString SerialPort::tag() const {
    return d_->tag;
}

bool SerialPort::isOpen() const {
    return d_->open();
}

void SerialPort::close() {
    if (d_->port.isOpen()) d_->port.close();
    d_->hungUp = false;
    d_->held.clear();
    d_->block = Impl::Block::Idle;
    d_->blockBytes.clear();
    d_->drainLeft = 0;
    ++d_->generation;
}

bool SerialPort::busy() const {
    return d_->busy > 0;
}

bool SerialPort::blockPending() const {
    d_->expire();
    return d_->block != Impl::Block::Idle;
}

}  // namespace vq
