// The serial ports of this machine: the stable name an adapter is known by.

#include "platform/serial_devices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestSerialDevices : public QObject {
    Q_OBJECT
private slots:
    void stableNameIsTheLinkThatPointsAtTheDevice();
};

void TestSerialDevices::stableNameIsTheLinkThatPointsAtTheDevice() {
    QTemporaryDir byId;
    QTemporaryDir elsewhere;
    const QString adapter = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0"));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), adapter));
    QVERIFY(QFile::link(QStringLiteral("/dev/absent-tty"), byId.filePath(QStringLiteral("usb-unplugged"))));
    // The device named through a link of its own is still the same device.
    const QString alias = elsewhere.filePath(QStringLiteral("ttyUSB0"));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), alias));

    QCOMPARE(vq::stableNameOf(QStringLiteral("/dev/null"), byId.path()), adapter);
    QCOMPARE(vq::stableNameOf(alias, byId.path()), adapter);
    QCOMPARE(vq::stableNameOf(QStringLiteral("/dev/zero"), byId.path()), QString());
    QCOMPARE(vq::stableNameOf(QStringLiteral("/dev/absent-tty"), byId.path()), QString());
    QCOMPARE(vq::stableNameOf(QStringLiteral("/dev/null"), elsewhere.filePath(QStringLiteral("none"))),
             QString());
}

QTEST_GUILESS_MAIN(TestSerialDevices)
#include "test_serial_devices.moc"
