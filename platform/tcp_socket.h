#pragma once

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace vq {

// A TCP connection to a terminal server. The toolkit's network library
// behind it, with the libraries it brings, is loaded only when the first
// network line connects: a program that never uses one does not carry it.
class TcpSocket {
public:
    enum class State { Unconnected, Connecting, Connected, Closing };
    enum class Error { HostNotFound, ConnectionRefused, RemoteHostClosed, Other };

    virtual ~TcpSocket() = default;

    // The connection's bytes, with their readyRead and bytesWritten signals and errorString.
    virtual QIODevice& device() = 0;
    // `host` is an IP address or a name for the name service.
    virtual void connectToHost(const QString& host, quint16 port) = 0;
    virtual State state() const = 0;
    // Why the last connection failed or ended.
    virtual Error error() const = 0;
    virtual void abort() = 0;
    virtual void disconnectFromHost() = 0;
    // Writes what it can of the bytes queued, without waiting.
    virtual bool flush() = 0;
    // Bytes the connection holds unread at most; 0 for no limit.
    virtual void setReadBufferSize(qint64 size) = 0;
    virtual int descriptor() const = 0;
    // No delay for small writes (no Nagle), and keepalive probes.
    virtual void setLowDelayAndKeepAlive() = 0;

    // Called on every change of state, and on every failure of the
    // connection (a wait that timed out is none).
    std::function<void()> stateChanged;
    std::function<void(Error)> failed;
    std::function<void()> disconnected;
};

// A new, unconnected socket; throws a Failure (line down) when the network
// library cannot be loaded.
std::unique_ptr<TcpSocket> newTcpSocket();

}  // namespace vq
