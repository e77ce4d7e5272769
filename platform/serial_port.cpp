#include "platform/serial_port.h"

#include "platform/clock.h"
#include "platform/device_names.h"
#include "platform/failure.h"
#include "platform/line_settle.h"
#include "platform/line_stream.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace vq {
namespace {

const QString kSource = QStringLiteral("RS232");
constexpr int kSliceMs = 2;            // real ms between event passes while waiting
constexpr qint64 kLongestSend = 1014;  // bytes of a waveform block, the most the instrument sends at once

bool passed(quint32 now, quint32 deadline) {
    return qint32(now - deadline) >= 0;
}

}  // namespace

class SerialPort::Impl {
public:
    explicit Impl(SerialPort* owner) : q(owner) {
        syncTiming();
        restTimer.setSingleShot(true);
        restTimer.setTimerType(Qt::PreciseTimer);
    }

    SerialPort* q;
    QSerialPort port;
    int baud = 19200;
    QString portNumber = QStringLiteral("1");
    int dataBits = 8;
    int stopCode = 0;
    int parityCode = 0;
    int timeoutMs = 1000;
    QString device;  // the path last opened, for messages
    int busy = 0;

    LineStream stream;        // reply lines, the block being read, drained bytes
    quint64 generation = 0;   // changes whenever a block is abandoned or queued for delivery
    quint64 deliveryFor = 0;  // the generation whose complete block is queued for delivery

    // While most of a block is still on its way the port is not read: the
    // program sleeps through the time the bytes take on the line instead of
    // waking for every few of them, then reads them all at once.
    QTimer restTimer;
    bool resting = false;

    quint64 received = 0;  // bytes read off the line since the program started

    bool hungUp = false;
    bool failureReported = false;
    QString hangUpText;
    QString framingReported;

    bool open() const { return port.isOpen() && !hungUp; }

    // The stream's deadlines follow the line settings as they are now.
    void syncTiming() {
        const int bits = 1 + dataBits + (stopCode == 2 ? 2 : 1) + (parityCode != 0 ? 1 : 0);
        stream.setTiming({baud, bits, timeoutMs});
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
    void onReadyRead();
    bool restIfLong();
    void endRest();
    void wakeFromRest();
    void route(const QByteArray& bytes);
    void expire();
    void abandonBlock();
    void deliverWhenComplete();
    void onError(QSerialPort::SerialPortError error);
    bool finishHangUp(bool notify);
    void reportWhenIdle();
    void writeThroughToolkit(const QByteArray& bytes);
    void waitSlice();
    void settle();
};

void SerialPort::Impl::openPort() {
    device = deviceForPort(portNumber);
    requireSerialDevice(device);
    port.setPortName(device);
    port.clearError();
    if (!port.open(QIODevice::ReadWrite)) {
        // The toolkit calls a busy device a permission error too; only a real denial gets the remedy.
        const QString denial = accessDenial(device);
        throw Failure(
            kSource,
            QStringLiteral("Cannot open %1: %2").arg(device, denial.isEmpty() ? port.errorString() : denial),
            Failure::kLineDown);
    }
    hungUp = false;
    failureReported = false;
    stream.reset();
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
    throw Failure(kSource,
                  QStringLiteral("%1 cannot use %2; it keeps its own framing")
                      .arg(device, refused.join(QStringLiteral(" or "))),
                  Failure::kNotKept);
}

// Moves bytes the system already holds into the buffers without running
// other events; a hung-up line is noticed here too.
void SerialPort::Impl::fetchWaiting() {
    for (int pass = 0; pass < 64 && open() && !resting; ++pass) {
        pollfd fd{int(port.handle()), POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) break;
        if (!port.waitForReadyRead(0)) break;
        pump();
    }
    pump();
}

void SerialPort::Impl::pump() {
    if (!resting && open() && port.bytesAvailable() > 0) route(port.readAll());
}

// The last byte the toolkit's port holds is taken after the others: when a
// rest starts it stays there, so the port's buffer is full at once.
void SerialPort::Impl::onReadyRead() {
    if (resting || !open()) return;
    const qint64 held = port.bytesAvailable();
    if (held > 1) route(port.read(held - 1));
    if (!restIfLong()) pump();
}

// A port whose read buffer is full stops watching the line, so limiting it to
// one byte keeps the program asleep until the timer. The toolkit notices the
// full buffer only when the next bytes wake it, so its read notifier is
// turned off here at once; ending the rest turns it on again.
bool SerialPort::Impl::restIfLong() {
    if (resting || busy > 0 || !open()) return false;
    const quint32 ms = stream.restMs(clock::realTickCount());
    if (ms == 0) return false;
    resting = true;
    port.setReadBufferSize(1);
    for (QSocketNotifier* notifier : port.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
        if (notifier->type() == QSocketNotifier::Read) notifier->setEnabled(false);
    restTimer.start(int(ms));
    return true;
}

// Reading resumes at once: every operation on the line ends a rest first.
void SerialPort::Impl::endRest() {
    if (!resting) return;
    resting = false;
    restTimer.stop();
    if (port.isOpen()) port.setReadBufferSize(0);
}

void SerialPort::Impl::wakeFromRest() {
    endRest();
    fetchWaiting();
    expire();
    if (!resting) restIfLong();
}

// Silence is judged only on what the system holds too: a process scheduled
// late must not give up bytes that came in time. A rest ends by the block's
// deadline and judges then.
void SerialPort::Impl::expire() {
    if (resting) return;
    if (open()) fetchWaiting();
    stream.expire(clock::realTickCount());
}

void SerialPort::Impl::route(const QByteArray& bytes) {
    received += quint64(bytes.size());
    stream.feed(bytes, clock::realTickCount());
    deliverWhenComplete();
}

void SerialPort::Impl::abandonBlock() {
    endRest();
    // What the system holds already is taken first: the block's last bytes tell whether it still comes.
    fetchWaiting();
    stream.abandonBlock(clock::realTickCount());
    ++generation;
}

// Delivered from the event loop, never from inside the port's own signal,
// so a handler may use the port again; a block abandoned meanwhile is dropped.
void SerialPort::Impl::deliverWhenComplete() {
    if (!stream.blockComplete() || deliveryFor == generation) return;
    const quint64 id = ++generation;
    deliveryFor = id;
    QMetaObject::invokeMethod(
        q,
        [this, id] {
            if (id != generation || !stream.blockComplete()) return;
            emit q->dataReady(stream.takeBlock());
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
    endRest();
    if (port.isOpen()) {
        // What arrived before the line broke is kept: a whole reply may be among it.
        if (port.bytesAvailable() > 0) route(port.readAll());
        port.close();
    }
    stream.lineLost();
    if (failureReported) return false;
    failureReported = true;
    if (notify) emit q->portFailed(hangUpText);
    return true;
}

// Queues the bytes in the toolkit's port and waits, handling events, until
// they are written or the time they take on the line has passed.
void SerialPort::Impl::writeThroughToolkit(const QByteArray& bytes) {
    if (port.write(bytes) != bytes.size())
        throw Failure(kSource, QStringLiteral("Cannot write to %1: %2").arg(device, port.errorString()));
    const quint32 deadline = clock::realTickCount() + lineWaitMs(stream.timing(), bytes.size());
    port.waitForBytesWritten(0);
    while (open() && port.bytesToWrite() > 0) {
        if (passed(clock::realTickCount(), deadline))
            throw Failure(kSource, QStringLiteral("Writing to %1 did not finish").arg(device));
        waitSlice();
        if (open() && port.bytesToWrite() > 0) port.waitForBytesWritten(0);
    }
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

// A block another program asked for before it ended may still be on its way:
// the wait for the line to fall quiet lasts at most a block's time.
void SerialPort::Impl::settle() {
    ++busy;
    const auto done = qScopeGuard([this] { --busy; });
    settleLine({[this] { return open(); }, [this] { waitSlice(); }, [this] { return received; }}, stream,
               lineWaitMs(stream.timing(), kLongestSend));
}

SerialPort::SerialPort(QObject* parent) : Line(parent), d_(std::make_unique<Impl>(this)) {
    connect(&d_->port, &QSerialPort::readyRead, this, [this] { d_->onReadyRead(); });
    connect(&d_->restTimer, &QTimer::timeout, this, [this] { d_->wakeFromRest(); });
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
    if (d_->open() && !d_->port.setBaudRate(baud))
        throw Failure(
            kSource,
            QStringLiteral("Cannot set %1 baud on %2: %3").arg(baud).arg(d_->device, d_->port.errorString()));
    d_->baud = baud;
    d_->syncTiming();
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

void SerialPort::setFraming(const SerialFraming& framing) {
    if (framing.dataBits != 7 && framing.dataBits != 8)
        throw Failure(kSource, QStringLiteral("%1 data bits are not usable").arg(framing.dataBits));
    if (framing.stopCode != 0 && framing.stopCode != 2)
        throw Failure(kSource, QStringLiteral("Stop-bit code %1 is not usable").arg(framing.stopCode));
    if (framing.parityCode != 0 && framing.parityCode != 1 && framing.parityCode != 3)
        throw Failure(kSource, QStringLiteral("Parity code %1 is not usable").arg(framing.parityCode));
    d_->dataBits = framing.dataBits;
    d_->stopCode = framing.stopCode;
    d_->parityCode = framing.parityCode;
    d_->syncTiming();
    if (!d_->open()) return;
    // Each part is tried, so one the device refuses does not keep the others back.
    QStringList refused;
    if (!d_->port.setStopBits(framing.stopCode == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop))
        refused << QStringLiteral("Cannot set stop bits on %1: %2").arg(d_->device, d_->port.errorString());
    try {
        d_->applyFraming(Impl::Framing::Both, true);
    } catch (const Failure& f) {
        refused << f.description();
    }
    if (!refused.isEmpty()) throw Failure(kSource, refused.join(QStringLiteral("; ")), Failure::kNotKept);
}

SerialFraming SerialPort::framing() const {
    return {d_->dataBits, d_->stopCode, d_->parityCode};
}

void SerialPort::setTimeout(int ms) {
    d_->timeoutMs = std::max(0, ms);
    d_->syncTiming();
}

int SerialPort::timeout() const {
    return d_->timeoutMs;
}

void SerialPort::setTextReply(bool on) {
    d_->stream.setTextReply(on);
}

bool SerialPort::textReply() const {
    return d_->stream.textReply();
}

void SerialPort::prepare() {
    d_->requireIdle();
    d_->endRest();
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
        d_->settle();
    }
    d_->finishHangUp(false);
    d_->requireOpen();
    d_->abandonBlock();
    d_->stream.discardHeld();
    if (opening) d_->applyFraming(Impl::Framing::Both, false);
}

void SerialPort::write(const QByteArray& bytes) {
    d_->requireIdle();
    d_->endRest();
    d_->requireOpen();
    ++d_->busy;
    const auto done = qScopeGuard([this] {
        if (--d_->busy == 0 && d_->hungUp && !d_->failureReported) d_->reportWhenIdle();
    });
    // Nothing queued: the bytes go straight to the device, which takes a
    // command whole, without waking the event loop for the toolkit's write
    // notifier. What it does not take, and any failure, is left to the toolkit.
    qsizetype sent = 0;
    if (d_->port.bytesToWrite() == 0) {
        const ssize_t n = ::write(int(d_->port.handle()), bytes.constData(), size_t(bytes.size()));
        if (n > 0) sent = n;
    }
    if (sent < bytes.size()) d_->writeThroughToolkit(bytes.sliced(sent));
    d_->finishHangUp(false);
    d_->requireOpen();
}

QByteArray SerialPort::read() {
    d_->requireIdle();
    d_->endRest();
    d_->requireOpen();
    ++d_->busy;
    const auto done = qScopeGuard([this] {
        if (--d_->busy == 0 && d_->hungUp && !d_->failureReported) d_->reportWhenIdle();
    });
    d_->pump();
    quint32 deadline = clock::realTickCount() + quint32(d_->timeoutMs);
    for (;;) {
        d_->expire();
        if (std::optional<QByteArray> line = d_->stream.takeLine()) return *line;
        if (!d_->open()) {
            d_->finishHangUp(false);
            d_->requireOpen();
        }
        const quint32 now = clock::realTickCount();
        // Bytes of an abandoned block come first; the reply's time starts after
        // them. A drain the line is silent about ends by itself (expire).
        if (d_->stream.draining()) deadline = now + quint32(d_->timeoutMs);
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
    // Bytes that came after the request was written are the block's start.
    d_->stream.startBlock(count, clock::realTickCount());
    d_->deliverWhenComplete();
}

void SerialPort::endTransfer() {
    if (d_->stream.blockPending()) d_->abandonBlock();
}

bool SerialPort::isOpen() const {
    return d_->open();
}

void SerialPort::close() {
    d_->endRest();
    if (d_->port.isOpen()) d_->port.close();
    d_->hungUp = false;
    d_->stream.reset();
    ++d_->generation;
}

bool SerialPort::busy() const {
    return d_->busy > 0;
}

bool SerialPort::blockPending() const {
    d_->expire();
    return d_->stream.blockPending();
}

}  // namespace vq
