// The network library's part of the network lines, built as a module of its
// own that the program loads when the first network line connects.

#include "platform/tcp_socket.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace vq {
namespace {

// Adapts QTcpSocket to the TcpSocket interface: the socket's signals become calls to the
// callbacks, each skipped while unset, and its states and errors are reduced to the interface's
// own.
class QtTcpSocket final : public TcpSocket {
public:
    QtTcpSocket() {
        QObject::connect(&socket_, &QAbstractSocket::stateChanged, [this] {
            if (stateChanged) stateChanged();
        });
        QObject::connect(&socket_, &QAbstractSocket::errorOccurred, [this](QAbstractSocket::SocketError e) {
            // Only the callback skips timeouts; error() still gives them as Other.
            if (e == QAbstractSocket::SocketTimeoutError || !failed) return;  // a wait that ended
            failed(kind(e));
        });
        QObject::connect(&socket_, &QAbstractSocket::disconnected, [this] {
            if (disconnected) disconnected();
        });
    }

    QIODevice& device() override { return socket_; }

    void connectToHost(const QString& host, quint16 port) override {
        // A host that parses as a numeric address is used directly; a name leaves this null and
        // goes through Qt's lookup.
        const QHostAddress ip(host);
        if (ip.isNull())
            socket_.connectToHost(host, port);
        else
            socket_.connectToHost(ip, port);
    }

    State state() const override {
        switch (socket_.state()) {
            case QAbstractSocket::UnconnectedState:
                return State::Unconnected;
            case QAbstractSocket::ConnectedState:
                return State::Connected;
            case QAbstractSocket::ClosingState:
                return State::Closing;
            // Looking up the host name counts as connecting too.
            default:
                return State::Connecting;
        }
    }

    // Before anything has failed Qt holds its unknown error, so this gives Other; that value alone
    // does not prove a failure.
    Error error() const override { return kind(socket_.error()); }
    void abort() override { socket_.abort(); }
    void disconnectFromHost() override { socket_.disconnectFromHost(); }
    bool flush() override { return socket_.flush(); }
    void setReadBufferSize(qint64 size) override { socket_.setReadBufferSize(size); }
    // Gives -1 while there is no system socket.
    int descriptor() const override { return int(socket_.socketDescriptor()); }

    void setLowDelayAndKeepAlive() override {
        // Qt ignores options set before a system socket exists, so call this once connected. The
        // first sends small writes without collecting them, the second probes an idle connection.
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    }

private:
    static Error kind(QAbstractSocket::SocketError e) {
        switch (e) {
            case QAbstractSocket::HostNotFoundError:
                return Error::HostNotFound;
            case QAbstractSocket::ConnectionRefusedError:
                return Error::ConnectionRefused;
            case QAbstractSocket::RemoteHostClosedError:
                return Error::RemoteHostClosed;
            default:
                return Error::Other;
        }
    }

    QTcpSocket socket_;
};

}  // namespace
}  // namespace vq

// C linkage keeps the symbol's name unmangled, so it can be looked up by that name. The caller
// owns the object, whose code lives in this module: the module must stay loaded until the object
// is deleted.
extern "C" Q_DECL_EXPORT vq::TcpSocket* vq410NewTcpSocket() {
    return new vq::QtTcpSocket;
}
