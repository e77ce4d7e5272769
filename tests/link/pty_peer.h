#pragma once

// A minimal scripted instrument on a pseudo-terminal of the test's own, for
// replies whose exact bytes the test controls.

#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace vq::test {

// A scripted instrument: answers each line it receives with the next canned
// reply (raw bytes), or nothing when the script is exhausted.
class PtyPeer : public QObject {
public:
    PtyPeer() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        path_ = QString::fromLocal8Bit(::ptsname(master_));
        termios tio{};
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
                if (::write(master_, r.constData(), size_t(r.size())) != r.size())
                    qWarning("peer write short");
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
