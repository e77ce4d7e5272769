#pragma once

// Peers for the link tests: the real simulator on its pseudo-terminal, and a
// minimal scripted instrument on a pseudo-terminal of the test's own.

#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace vq::test {

// vq410-sim started with --fast and --log; its first stdout line is the device path.
class Sim {
public:
    explicit Sim(QStringList args = {}, const QString& link = QString(), bool fast = true) {
        dir_.setAutoRemove(true);
        logPath_ = dir_.filePath(QStringLiteral("sim.log"));
        const QString program = qEnvironmentVariable("VQ410_SIM");
        if (program.isEmpty()) {
            error_ = QStringLiteral("VQ410_SIM is not set; the link tests need the simulator");
            return;
        }
        if (fast) args << QStringLiteral("--fast");
        args << QStringLiteral("--exit-with-parent") << QStringLiteral("--log") << logPath_;
        if (!link.isEmpty()) args << QStringLiteral("--link") << link;
        process_.start(program, args);
        if (!process_.waitForStarted(10000)) {
            error_ = QStringLiteral("simulator did not start: ") + process_.errorString();
            return;
        }
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {}
        path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        if (path_.isEmpty()) error_ = QStringLiteral("simulator printed no device path");
    }
    ~Sim() { stop(); }

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString path() const { return path_; }

    QByteArray log() const {
        QFile f(logPath_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Waits (real time, handling events) until the log holds at least `bytes` bytes.
    bool waitForLog(qsizetype bytes, int ms = 5000) const {
        QElapsedTimer t;
        t.start();
        while (log().size() < bytes && t.elapsed() < ms) QTest::qWait(2);
        return log().size() >= bytes;
    }
    bool waitForExit(int ms = 5000) {
        return process_.state() == QProcess::NotRunning || process_.waitForFinished(ms);
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }

private:
    QTemporaryDir dir_;
    QString logPath_;
    QString path_;
    QString error_;
    QProcess process_;
};

#define VQ_REQUIRE_SIM(sim) QVERIFY2((sim).ok(), qPrintable((sim).error()))

// A scripted instrument: answers each line it receives with the next canned
// reply (raw bytes), or nothing when the script is exhausted.
class PtyPeer : public QObject {
public:
    PtyPeer() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        path_ = QString::fromLocal8Bit(::ptsname(master_));
        termios tio {};
        ::tcgetattr(master_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
        // Held open so the program closing its side never hangs the line up.
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave_ >= 0) {
            ::tcgetattr(slave_, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(slave_, TCSANOW, &tio);
        }
        notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { onReadable(); });
    }
    ~PtyPeer() override {
        delete notifier_;
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }

    bool ok() const { return slave_ >= 0; }
    QString path() const { return path_; }
    void reply(const QByteArray& bytes) { replies_.append(bytes); }
    QByteArray received() const { return received_; }

private:
    void onReadable() {
        char buf[512];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            received_.append(buf[i]);
            if (buf[i] == '\n' && !replies_.isEmpty()) {
                const QByteArray r = replies_.takeFirst();
                if (::write(master_, r.constData(), size_t(r.size())) != r.size()) qWarning("peer write short");
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
    QList<QByteArray> replies_;
    QByteArray received_;
};

}  // namespace vq::test
