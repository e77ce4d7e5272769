#pragma once

// A real ser2net (the Debian package's) as a child process on 127.0.0.1 with
// a configuration of its own, bridging network ports to a serial device (in
// the tests, vq410-sim's pseudo-terminal): one with Telnet line control
// (RFC 2217), one of raw bytes and one plain Telnet port without line control.
// It is stopped, frozen and thawed by its process id only.

#include "test_sim.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>

namespace vq::test {

class Ser2net {
public:
    // How the server passes bytes on: as installed, or with Nagle's algorithm
    // and its wait for more bytes from the device both off.
    enum class Tuning { AsInstalled, NoDelay };

    // Starts ser2net bridging to `device` at 19200 baud, 8 data bits, no
    // parity, one stop bit. `host` is where it listens: 127.0.0.1 or ::1.
    explicit Ser2net(const QString& device, const QString& host = QStringLiteral("127.0.0.1"),
                     Tuning tuning = Tuning::AsInstalled)
        : device_(device), host_(host), tuning_(tuning) {
        if (QStandardPaths::findExecutable(QStringLiteral("ser2net")).isEmpty()) {
            error_ = QStringLiteral("ser2net is not installed (scripts/install-deps installs it)");
            return;
        }
        if (!dir_.isValid()) {
            error_ = QStringLiteral("no temporary folder for ser2net's configuration");
            return;
        }
        for (quint16* port : {&rfc2217_, &tcp_, &telnet_}) {
            *port = freePort();
            if (*port == 0) {
                error_ = QStringLiteral("no free port on %1").arg(host_);
                return;
            }
        }
        writeConfiguration();
        start();
    }
    ~Ser2net() { stop(); }
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    qint64 pid() const { return process_.processId(); }

    // The port texts that reach the device through it.
    QString rfc2217() const { return url(QStringLiteral("rfc2217"), rfc2217_); }
    QString tcp() const { return url(QStringLiteral("tcp"), tcp_); }
    // Telnet without line control: the server refuses to set the line.
    QString telnetOnly() const { return url(QStringLiteral("rfc2217"), telnet_); }
    quint16 rfc2217Port() const { return rfc2217_; }

    // Ends it (SIGTERM, then SIGKILL when it does not go): its connections close.
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        sendSignal(SIGCONT);  // a frozen server handles SIGTERM only once it runs again
        process_.terminate();
        if (!waitUntil(
                [&] { return process_.state() == QProcess::NotRunning || process_.waitForFinished(0); },
                5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    // Starts it again on the same ports; true once it listens.
    bool restart() {
        stop();
        error_.clear();
        start();
        return ok();
    }
    // Stops it with SIGSTOP: connections stay open, and nothing passes.
    bool freeze() { return sendSignal(SIGSTOP); }
    bool thaw() { return sendSignal(SIGCONT); }

    // What it printed, for a failing test's message.
    QString output() { return output_ += QString::fromLocal8Bit(process_.readAll()); }

private:
    QString url(const QString& scheme, quint16 port) const {
        const QString shown = host_.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host_) : host_;
        return QStringLiteral("%1://%2:%3").arg(scheme, shown).arg(port);
    }

    // A port nothing listens on now; ser2net takes it a moment later.
    quint16 freePort() const {
        QTcpServer probe;
        if (!probe.listen(QHostAddress(host_), 0)) return 0;
        return probe.serverPort();
    }

    void writeConfiguration() {
        configPath_ = dir_.filePath(QStringLiteral("ser2net.yaml"));
        QFile file(configPath_);
        if (!file.open(QIODevice::WriteOnly)) {
            error_ = QStringLiteral("cannot write %1").arg(configPath_);
            return;
        }
        QTextStream out(&file);
        out << "%YAML 1.1\n---\n";
        const QString connector = QStringLiteral("serialdev,%1,19200n81,local").arg(device_);
        const bool noDelay = tuning_ == Tuning::NoDelay;
        const QString tcp = noDelay ? QStringLiteral("tcp(nodelay=true)") : QStringLiteral("tcp");
        const std::pair<const char*, QString> connections[] = {
            {"vq_rfc2217", QStringLiteral("telnet(rfc2217),%1,%2,%3").arg(tcp, host_).arg(rfc2217_)},
            {"vq_tcp", QStringLiteral("%1,%2,%3").arg(tcp, host_).arg(tcp_)},
            {"vq_telnet", QStringLiteral("telnet,%1,%2,%3").arg(tcp, host_).arg(telnet_)}};
        for (const auto& [name, accepter] : connections) {
            out << "connection: &" << name << "\n"
                << "  accepter: " << accepter << "\n"
                << "  connector: " << connector << "\n"
                << "  options:\n"
                << "    kickolduser: true\n";
            if (noDelay) out << "    chardelay: false\n";
        }
    }

    void start() {
        if (!error_.isEmpty()) return;
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // In the foreground, logging to standard output, without UUCP lock files.
        process_.start(QStringLiteral("ser2net"),
                       {QStringLiteral("-d"), QStringLiteral("-u"), QStringLiteral("-c"), configPath_});
        if (!process_.waitForStarted(5000)) {
            error_ = QStringLiteral("ser2net did not start: ") + process_.errorString();
            return;
        }
        const bool listening = waitUntil(
            [&] {
                return process_.state() == QProcess::NotRunning ||
                       (listens(rfc2217_) && listens(tcp_) && listens(telnet_));
            },
            10000);
        if (!listening || process_.state() == QProcess::NotRunning)
            error_ = QStringLiteral("ser2net does not listen on %1: %2").arg(host_, output());
    }

    // Whether a socket listens on `port`, from the kernel's table, so that
    // looking makes no connection ser2net would answer.
    bool listens(quint16 port) const {
        const bool v6 = host_.contains(QLatin1Char(':'));
        QFile table(v6 ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly)) return false;
        const QString local = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
        for (const QByteArray& row : table.readAll().split('\n')) {
            const QList<QByteArray> fields = row.simplified().split(' ');
            if (fields.size() > 3 && fields.at(1).endsWith(local.toLatin1()) && fields.at(3) == "0A")
                return true;
        }
        return false;
    }

    bool sendSignal(int number) {
        const qint64 id = process_.processId();
        return id > 0 && ::kill(static_cast<pid_t>(id), number) == 0;
    }

    QTemporaryDir dir_;
    QString device_;
    QString host_;
    Tuning tuning_;
    QString configPath_;
    quint16 rfc2217_ = 0;
    quint16 tcp_ = 0;
    quint16 telnet_ = 0;
    QProcess process_;
    QString error_;
    QString output_;
};

}  // namespace vq::test

#define VQ_REQUIRE_SER2NET(server) QVERIFY2((server).ok(), qPrintable((server).error()))
