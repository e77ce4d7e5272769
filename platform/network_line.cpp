#include "platform/network_line.h"

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/line_settle.h"
#include "platform/line_stream.h"
#include "platform/tcp_socket.h"
#include "platform/telnet_codec.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QStringList>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace vq {
namespace {

const QString kSource = QStringLiteral("RS232");
constexpr int kSliceMs = 2;  // real ms between event passes while waiting
// A server that has not taken the connection by then is taken as unreachable.
constexpr int kConnectMs = 5000;
// A Telnet server answers line control and settings at once; this is ample on any network.
constexpr int kAnswerMs = 2000;
// A network that drops is noticed by the connection itself within about this
// long: keepalive probes while the line is quiet, and data left unacknowledged.
constexpr int kKeepIdleS = 4, kKeepIntervalS = 2, kKeepCount = 3;
constexpr unsigned kUnacknowledgedMs = 10000;

bool passed(quint32 now, quint32 deadline) {
    return qint32(now - deadline) >= 0;
}

QString describe(int baud, int dataBits, int parityCode, int stopCode) {
    const QString parity = parityCode == 0   ? QStringLiteral("no parity")
                           : parityCode == 1 ? QStringLiteral("even parity")
                           : parityCode == 3 ? QStringLiteral("odd parity")
                                             : QStringLiteral("mark or space parity");
    const QString stop = stopCode == 0   ? QStringLiteral("1 stop bit")
                         : stopCode == 2 ? QStringLiteral("2 stop bits")
                                         : QStringLiteral("1.5 stop bits");
    return QStringLiteral("%1 baud, %2 data bits, %3, %4").arg(baud).arg(dataBits).arg(parity, stop);
}

}  // namespace

class NetworkLine::Impl {
public:
    Impl(NetworkLine* owner, const NetworkAddress& where)
        : q(owner),
          address(where),
          name(where.text()),
          telnet(where.protocol == NetworkAddress::Protocol::Rfc2217) {
        syncTiming();
        restTimer.setSingleShot(true);
        restTimer.setTimerType(Qt::PreciseTimer);
    }

    NetworkLine* q;
    const NetworkAddress address;
    const QString name;
    const bool telnet;                  // rfc2217: Telnet with line control; otherwise raw bytes
    std::unique_ptr<TcpSocket> socket;  // made when the line first connects
    TelnetCodec codec;
    int baud = 19200;
    SerialFraming framing;
    int timeoutMs = 1000;
    int busy = 0;

    LineStream stream;
    quint64 generation = 0;   // changes whenever a block is abandoned or queued for delivery
    quint64 deliveryFor = 0;  // the generation whose complete block is queued for delivery

    // While most of a block is still on its way the socket is not read, as on
    // the serial port: its buffer is held at one byte, which stops its reading.
    QTimer restTimer;
    bool resting = false;

    bool connected = false;  // a connection was made and not closed by the program
    bool hungUp = false;
    bool failureReported = false;
    QString hangUpText;
    bool settingsUnchecked = false;  // settings were asked for but their answers not checked
    bool answersAwaited = false;     // the answers to them were waited for
    bool heard = false;              // the server has sent anything on this connection
    quint64 received = 0;            // data bytes received on this connection
    QString refusalReported;

    bool open() const {
        return connected && !hungUp && socket && socket->state() == TcpSocket::State::Connected;
    }
    bool unconnected() const { return !socket || socket->state() == TcpSocket::State::Unconnected; }

    void syncTiming() {
        const int bits =
            1 + framing.dataBits + (framing.stopCode == 2 ? 2 : 1) + (framing.parityCode != 0 ? 1 : 0);
        stream.setTiming({baud, bits, timeoutMs});
    }

    void requireOpen() const {
        if (!open())
            throw Failure(kSource, hungUp ? hangUpText : QStringLiteral("%1 is not open").arg(name),
                          Failure::kLineDown);
    }

    void requireIdle() const {
        if (busy > 0) throw Failure(kSource, QStringLiteral("The line is busy with another exchange"));
    }

    // Marks the line busy while it lives; a hang-up noticed meanwhile is reported once it ends.
    auto useLine() {
        ++busy;
        return qScopeGuard([this] {
            if (--busy == 0 && hungUp && !failureReported) reportWhenIdle();
        });
    }

    void makeSocket();
    void connectToServer();
    void settle();
    QString connectProblem() const;
    void keepWatch();
    void askForSettings(bool reportAlways);
    void waitForAnswers();
    QString refusal() const;
    void checkSettings(bool reportAlways);
    void checkWhenAnswered();
    void tellServerSetsTheLine() const;
    void sendProtocol();
    void fetchWaiting();
    void pump();
    void onReadyRead();
    bool restIfLong();
    void endRest();
    void wakeFromRest();
    void route(const QByteArray& bytes);
    void acknowledgeAtOnce();
    void expire();
    void abandonBlock();
    void deliverWhenComplete();
    void onBroken(const QString& why);
    bool finishHangUp(bool notify);
    void reportWhenIdle();
    void waitSlice();
};

void NetworkLine::Impl::makeSocket() {
    socket = newTcpSocket();
    QObject::connect(&socket->device(), &QIODevice::readyRead, q, [this] { onReadyRead(); });
    socket->failed = [this](TcpSocket::Error error) {
        onBroken(error == TcpSocket::Error::RemoteHostClosed
                     ? QStringLiteral("the server closed the connection")
                     : socket->device().errorString());
    };
    socket->disconnected = [this] { onBroken(QStringLiteral("the server closed the connection")); };
}

void NetworkLine::Impl::connectToServer() {
    connected = false;  // what aborting an old connection raises is no hang-up
    if (socket)
        socket->abort();
    else
        makeSocket();
    stream.reset();
    codec = TelnetCodec();
    hungUp = false;
    failureReported = false;
    settingsUnchecked = false;
    answersAwaited = false;
    heard = false;
    socket->connectToHost(address.host, address.port);
    const quint32 deadline = clock::realTickCount() + kConnectMs;
    while (socket->state() != TcpSocket::State::Connected && !unconnected()) {
        if (passed(clock::realTickCount(), deadline)) {
            socket->abort();
            throw Failure(kSource,
                          QStringLiteral("Cannot connect to %1: no answer within %2 s")
                              .arg(name)
                              .arg(kConnectMs / 1000),
                          Failure::kLineDown);
        }
        waitSlice();
    }
    if (socket->state() != TcpSocket::State::Connected)
        throw Failure(kSource, QStringLiteral("Cannot connect to %1: %2").arg(name, connectProblem()),
                      Failure::kLineDown);
    connected = true;
    keepWatch();
    if (telnet) {
        socket->device().write(codec.opening());
        codec.setLine(baud, framing);
        sendProtocol();
        settingsUnchecked = true;  // answered meanwhile; checked by the operation that opened the line
    }
    settle();
}

// The rest of a block the server kept for the next client is nobody's reply.
void NetworkLine::Impl::settle() {
    const auto done = useLine();
    settleLine({[this] { return open(); }, [this] { waitSlice(); }, [this] { return received; }}, stream,
               quint32(std::max(kAnswerMs, timeoutMs)));
}

QString NetworkLine::Impl::connectProblem() const {
    switch (socket->error()) {
        case TcpSocket::Error::HostNotFound:
            return QStringLiteral("the host name %1 is not known").arg(address.host);
        case TcpSocket::Error::ConnectionRefused:
            return QStringLiteral("connection refused; is the terminal server running, with port %1?")
                .arg(address.port);
        default:
            return socket->device().errorString();
    }
}

// Small commands go out at once, and a network that drops ends the
// connection instead of leaving the line silent for ever.
void NetworkLine::Impl::keepWatch() {
    socket->setLowDelayAndKeepAlive();
    const int fd = socket->descriptor();
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleS, sizeof kKeepIdleS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalS, sizeof kKeepIntervalS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepCount, sizeof kKeepCount);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUnacknowledgedMs, sizeof kUnacknowledgedMs);
}

// Sets the remote line from the program's settings and, unless an exchange
// waits on the line, waits for the server's answers and checks them.
void NetworkLine::Impl::askForSettings(bool reportAlways) {
    if (!telnet || !open()) return;
    codec.setLine(baud, framing);
    sendProtocol();
    if (busy > 0) {
        settingsUnchecked = true;
        answersAwaited = false;
        return;
    }
    waitForAnswers();
    checkSettings(reportAlways);
}

void NetworkLine::Impl::waitForAnswers() {
    const auto done = useLine();
    const quint32 deadline = clock::realTickCount() + kAnswerMs;
    pump();
    while (open() && (codec.control() == TelnetCodec::Control::Offered || codec.settingsPending()) &&
           !passed(clock::realTickCount(), deadline))
        waitSlice();
    if (!open()) {
        finishHangUp(false);
        requireOpen();
    }
}

// What the server did not do of what was asked, with what the line then is; empty when all is as asked.
QString NetworkLine::Impl::refusal() const {
    const QString keeps = QStringLiteral("the line keeps the server's settings");
    switch (codec.control()) {
        case TelnetCodec::Control::Offered:
            return QStringLiteral("%1 did not answer line control within %2 s; %3")
                .arg(name)
                .arg(kAnswerMs / 1000)
                .arg(keeps);
        case TelnetCodec::Control::Refused:
            return QStringLiteral("%1 refuses line control (it is a Telnet server without RFC 2217); %2")
                .arg(name, keeps);
        case TelnetCodec::Control::Agreed:
            break;
    }
    if (codec.settingsPending())
        return QStringLiteral("%1 did not confirm the line settings within %2 s")
            .arg(name)
            .arg(kAnswerMs / 1000);
    const RemoteLine& remote = codec.remote();
    QStringList refused;
    if (remote.baud != baud) refused << QStringLiteral("%1 baud").arg(baud);
    if (remote.dataBits != framing.dataBits) refused << QStringLiteral("%1 data bits").arg(framing.dataBits);
    if (remote.parityCode != framing.parityCode)
        refused << (framing.parityCode == 1   ? QStringLiteral("even parity")
                    : framing.parityCode == 3 ? QStringLiteral("odd parity")
                                              : QStringLiteral("no parity"));
    if (remote.stopCode != framing.stopCode)
        refused << QStringLiteral("%1 stop bits").arg(framing.stopCode == 2 ? 2 : 1);
    if (remote.flowControl != 1) refused << QStringLiteral("no flow control");
    if (refused.isEmpty()) return {};
    return QStringLiteral("%1 keeps %2; it refused %3")
        .arg(name, describe(remote.baud, remote.dataBits, remote.parityCode, remote.stopCode),
             refused.join(QStringLiteral(", ")));
}

// A refusal is told once, when the line opens or whenever the settings are changed.
void NetworkLine::Impl::checkSettings(bool reportAlways) {
    const QString text = refusal();
    if (text.isEmpty()) {
        refusalReported.clear();
        return;
    }
    if (!reportAlways && text == refusalReported) return;
    refusalReported = text;
    throw Failure(kSource, text, Failure::kNotKept);
}

// Raw bytes carry no line control: a change the user makes on a line in use
// is told, so that nobody waits for it to reach the instrument.
void NetworkLine::Impl::tellServerSetsTheLine() const {
    if (telnet || !open()) return;
    throw Failure(kSource,
                  QStringLiteral("%1 carries raw bytes, so the line keeps the terminal server's settings; "
                                 "%2 only pace the program's waits for replies. Set the line in the "
                                 "server's configuration, or use rfc2217:// to set it from here")
                      .arg(name, describe(baud, framing.dataBits, framing.parityCode, framing.stopCode)),
                  Failure::kNotKept);
}

// The answers are judged once they can be: a server that has said nothing
// at all yet is stalled (or its device silent), which the exchange's own
// time-out tells; it is waited for once, and judged once it speaks.
void NetworkLine::Impl::checkWhenAnswered() {
    pump();
    if (!heard && answersAwaited) return;
    waitForAnswers();
    answersAwaited = true;
    if (!heard) return;
    settingsUnchecked = false;
    checkSettings(false);
}

void NetworkLine::Impl::sendProtocol() {
    const QByteArray out = codec.takeOutput();
    if (out.isEmpty() || !socket || socket->state() != TcpSocket::State::Connected) return;
    socket->device().write(out);
    socket->flush();
}

// Moves bytes the system already holds into the stream without running
// other events; a connection that ended is noticed here too.
void NetworkLine::Impl::fetchWaiting() {
    for (int pass = 0; pass < 64 && open() && !resting; ++pass) {
        pollfd fd{socket->descriptor(), POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) break;
        if (!socket->device().waitForReadyRead(0)) break;
        pump();
    }
    pump();
}

void NetworkLine::Impl::pump() {
    if (!resting && open() && socket->device().bytesAvailable() > 0) route(socket->device().readAll());
}

// The last byte held is taken after the others: when a rest starts it stays
// there, so the socket's buffer is full at once and it stops reading.
void NetworkLine::Impl::onReadyRead() {
    if (resting || !open()) return;
    const qint64 held = socket->device().bytesAvailable();
    if (held > 1) route(socket->device().read(held - 1));
    if (!restIfLong()) pump();
}

bool NetworkLine::Impl::restIfLong() {
    if (resting || busy > 0 || !open() || socket->device().bytesAvailable() == 0) return false;
    const quint32 ms = stream.restMs(clock::realTickCount());
    if (ms == 0) return false;
    resting = true;
    socket->setReadBufferSize(1);
    restTimer.start(int(ms));
    return true;
}

// Reading resumes at once: every operation on the line ends a rest first.
void NetworkLine::Impl::endRest() {
    if (!resting) return;
    resting = false;
    restTimer.stop();
    if (socket) socket->setReadBufferSize(0);
}

void NetworkLine::Impl::wakeFromRest() {
    endRest();
    fetchWaiting();
    expire();
    if (!resting) restIfLong();
}

void NetworkLine::Impl::route(const QByteArray& bytes) {
    acknowledgeAtOnce();
    heard = heard || !bytes.isEmpty();
    if (telnet) {
        QByteArray data;
        codec.feed(bytes, data);
        sendProtocol();
        received += quint64(data.size());
        if (!data.isEmpty()) stream.feed(data, clock::realTickCount());
    } else {
        received += quint64(bytes.size());
        stream.feed(bytes, clock::realTickCount());
    }
    deliverWhenComplete();
}

// A terminal server that keeps Nagle's algorithm (ser2net does unless told
// otherwise) holds the rest of a reply until its first part is acknowledged,
// and the system delays acknowledgements by up to 40 ms: a paced reply would
// take four times as long. Acknowledging what came at once keeps it flowing.
void NetworkLine::Impl::acknowledgeAtOnce() {
    const int on = 1;
    ::setsockopt(socket->descriptor(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// Silence is judged only on what the system holds too: a process scheduled
// late must not give up bytes that came in time. A rest ends by the block's
// deadline and judges then.
void NetworkLine::Impl::expire() {
    if (resting) return;
    if (open()) fetchWaiting();
    stream.expire(clock::realTickCount());
}

void NetworkLine::Impl::abandonBlock() {
    endRest();
    // What the system holds already is taken first: the block's last bytes tell whether it still comes.
    fetchWaiting();
    stream.abandonBlock(clock::realTickCount());
    ++generation;
}

// Delivered from the event loop, never from inside the socket's own signal,
// so a handler may use the line again; a block abandoned meanwhile is dropped.
void NetworkLine::Impl::deliverWhenComplete() {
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

void NetworkLine::Impl::onBroken(const QString& why) {
    if (!connected || hungUp) return;
    hungUp = true;
    hangUpText = QStringLiteral("Line to %1 broke: %2").arg(name, why);
    reportWhenIdle();
}

// A hang-up noticed between exchanges is reported by the line itself; one
// noticed during an exchange is left to that exchange, which fails with it.
void NetworkLine::Impl::reportWhenIdle() {
    QMetaObject::invokeMethod(
        q,
        [this] {
            if (busy == 0) finishHangUp(true);
        },
        Qt::QueuedConnection);
}

// Closes a connection that broke. Returns true when nobody has been told of
// it yet: with `notify` the line tells through portFailed, otherwise the
// operation that noticed it reports it, so it is logged once either way.
bool NetworkLine::Impl::finishHangUp(bool notify) {
    if (!hungUp) return false;
    endRest();
    if (!unconnected()) {
        // What arrived before the connection ended is kept: a whole reply may be among it.
        if (socket->device().bytesAvailable() > 0) route(socket->device().readAll());
        socket->abort();
    }
    stream.lineLost();
    if (failureReported) return false;
    failureReported = true;
    if (notify) emit q->portFailed(hangUpText);
    return true;
}

void NetworkLine::Impl::waitSlice() {
    pump();
    QEventLoop loop;
    QTimer::singleShot(kSliceMs, &loop, &QEventLoop::quit);
    QObject::connect(&socket->device(), &QIODevice::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket->device(), &QIODevice::bytesWritten, &loop, &QEventLoop::quit);
    const auto outer = std::exchange(socket->stateChanged, [&loop] { loop.quit(); });
    loop.exec();
    socket->stateChanged = outer;
    pump();
}

NetworkLine::NetworkLine(const NetworkAddress& address, QObject* parent)
    : Line(parent), d_(std::make_unique<Impl>(this, address)) {
    connect(&d_->restTimer, &QTimer::timeout, this, [this] { d_->wakeFromRest(); });
}

NetworkLine::~NetworkLine() {
    if (!d_->socket) return;
    // Closing may raise the socket's signals; they must not reach a half-destroyed line.
    QObject::disconnect(&d_->socket->device(), nullptr, this, nullptr);
    d_->socket->stateChanged = nullptr;
    d_->socket->failed = nullptr;
    d_->socket->disconnected = nullptr;
    d_->socket->abort();
}

const NetworkAddress& NetworkLine::address() const {
    return d_->address;
}

void NetworkLine::setBaudRate(int baud) {
    if (baud <= 0) throw Failure(kSource, QStringLiteral("Baud rate %1 is not usable").arg(baud));
    if (baud == d_->baud) return;
    d_->baud = baud;
    d_->syncTiming();
    d_->askForSettings(true);
    d_->tellServerSetsTheLine();
}

int NetworkLine::baudRate() const {
    return d_->baud;
}

void NetworkLine::setFraming(const SerialFraming& framing) {
    if (framing.dataBits != 7 && framing.dataBits != 8)
        throw Failure(kSource, QStringLiteral("%1 data bits are not usable").arg(framing.dataBits));
    if (framing.stopCode != 0 && framing.stopCode != 2)
        throw Failure(kSource, QStringLiteral("Stop-bit code %1 is not usable").arg(framing.stopCode));
    if (framing.parityCode != 0 && framing.parityCode != 1 && framing.parityCode != 3)
        throw Failure(kSource, QStringLiteral("Parity code %1 is not usable").arg(framing.parityCode));
    if (framing == d_->framing) return;
    d_->framing = framing;
    d_->syncTiming();
    d_->askForSettings(true);
    d_->tellServerSetsTheLine();
}

SerialFraming NetworkLine::framing() const {
    return d_->framing;
}

void NetworkLine::setTimeout(int ms) {
    d_->timeoutMs = std::max(0, ms);
    d_->syncTiming();
}

int NetworkLine::timeout() const {
    return d_->timeoutMs;
}

void NetworkLine::setTextReply(bool on) {
    d_->stream.setTextReply(on);
}

bool NetworkLine::textReply() const {
    return d_->stream.textReply();
}

QString NetworkLine::name() const {
    return d_->name;
}

void NetworkLine::prepare() {
    d_->requireIdle();
    d_->endRest();
    // A connection that ended since the last exchange is noticed here and made again.
    if (d_->open()) d_->fetchWaiting();
    const bool brokeUntold = d_->finishHangUp(false);
    const bool opening = !d_->open();
    if (opening) {
        try {
            const auto done = d_->useLine();
            d_->connectToServer();
        } catch (const Failure& f) {
            // The operation reports the hang-up it found, with why the line stays closed.
            if (brokeUntold && f.isLineDown())
                throw Failure(kSource, d_->hangUpText + QStringLiteral("; ") + f.description(),
                              Failure::kLineDown);
            throw;
        }
        d_->fetchWaiting();
    }
    d_->finishHangUp(false);
    d_->requireOpen();
    d_->abandonBlock();
    d_->stream.discardHeld();
    if (d_->settingsUnchecked) d_->checkWhenAnswered();
}

void NetworkLine::write(const QByteArray& bytes) {
    d_->requireIdle();
    d_->endRest();
    d_->requireOpen();
    const auto done = d_->useLine();
    const QByteArray wire = d_->telnet ? TelnetCodec::escape(bytes) : bytes;
    if (d_->socket->device().write(wire) != wire.size())
        throw Failure(
            kSource,
            QStringLiteral("Cannot write to %1: %2").arg(d_->name, d_->socket->device().errorString()));
    d_->socket->flush();
    const quint32 deadline = clock::realTickCount() + lineWaitMs(d_->stream.timing(), bytes.size());
    while (d_->open() && d_->socket->device().bytesToWrite() > 0) {
        if (passed(clock::realTickCount(), deadline))
            throw Failure(kSource, QStringLiteral("Writing to %1 did not finish").arg(d_->name));
        d_->waitSlice();
        d_->socket->flush();
    }
    d_->finishHangUp(false);
    d_->requireOpen();
}

QByteArray NetworkLine::read() {
    d_->requireIdle();
    d_->endRest();
    d_->requireOpen();
    const auto done = d_->useLine();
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
        // Bytes of an abandoned block come first; the reply's time starts after them.
        if (d_->stream.draining()) deadline = now + quint32(d_->timeoutMs);
        if (passed(now, deadline))
            throw Failure(kSource,
                          QStringLiteral("No reply from %1 within %2 ms").arg(d_->name).arg(d_->timeoutMs),
                          Failure::kReadTimeout);
        d_->waitSlice();
    }
}

void NetworkLine::startBlockRead(int count) {
    d_->requireIdle();
    d_->requireOpen();
    if (count <= 0) throw Failure(kSource, QStringLiteral("Block of %1 bytes cannot be read").arg(count));
    d_->abandonBlock();
    // Bytes that came after the request was written are the block's start.
    d_->stream.startBlock(count, clock::realTickCount());
    d_->deliverWhenComplete();
}

void NetworkLine::endTransfer() {
    if (d_->stream.blockPending()) d_->abandonBlock();
}

bool NetworkLine::blockPending() const {
    d_->expire();
    return d_->stream.blockPending();
}

bool NetworkLine::busy() const {
    return d_->busy > 0;
}

bool NetworkLine::isOpen() const {
    return d_->open();
}

void NetworkLine::close() {
    d_->endRest();
    d_->connected = false;  // what closing raises is no hang-up
    if (!d_->unconnected()) {
        d_->socket->disconnectFromHost();
        if (!d_->unconnected()) d_->socket->abort();
    }
    d_->hungUp = false;
    d_->stream.reset();
    ++d_->generation;
}

}  // namespace vq
