/*
 * Checks the pure parts of the link: decoding sample blocks, building command text and turning
 * port names into devices. Nothing is sent to an instrument here; the device checks look only at
 * what stands under a path. Most tests are tables of input and expected result, with the limits of
 * each range as rows. Input that cannot be used shows up as a Failure exception, except for short
 * blocks, which give fewer samples.
 */
#include "link/commands.h"
#include "link/protocol.h"
#include "platform/device_names.h"
#include "platform/failure.h"

#include <QtTest>

using namespace vq;

class ProtocolTest : public QObject {
    Q_OBJECT
private slots:
    // A sample is two bytes, high byte first, in two's complement: 0x00 0xC8 is 200 and 0xFF 0xFF
    // is -1. The last row, 10 * 256 + 10 = 2570, shows that line feed bytes get no special
    // treatment.
    void decodesSamples_data() {
        QTest::addColumn<int>("hi");
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("value");
        QTest::newRow("most negative") << 0x80 << 0x00 << -32768;
        QTest::newRow("minus one") << 0xFF << 0xFF << -1;
        QTest::newRow("200") << 0x00 << 0xC8 << 200;
        QTest::newRow("most positive") << 0x7F << 0xFF << 32767;
        QTest::newRow("zero") << 0x00 << 0x00 << 0;
        QTest::newRow("line feed bytes are data") << 0x0A << 0x0A << 2570;
    }
    void decodesSamples() {
        QFETCH(int, hi);
        QFETCH(int, lo);
        QFETCH(int, value);
        QCOMPARE(int(decodeSample(quint8(hi), quint8(lo))), value);
    }

    void decodesAFullBlockInOrder() {
        // The header is filled with a letter, so a decoder that began too early would return
        // values that do not fit the series.
        QByteArray block(kHeaderSize, 'H');
        for (int k = 0; k < kSampleCount; ++k) {
            // Steps of 127 change both bytes along the series, so swapped bytes or a shifted start
            // would show. For k = 1 the value is -31873, sent as 0x83 0x7F.
            const qint16 v = qint16(k * 127 - 32000);
            // The value is made unsigned before the shift, so the high byte comes out without sign
            // bits.
            block.append(char(quint16(v) >> 8)).append(char(quint16(v) & 0xFF));
        }
        QCOMPARE(block.size(), kBlockSize);
        qint16 out[kSampleCount] = {};
        QCOMPARE(decodeBlock(block, out), kSampleCount);
        for (int k = 0; k < kSampleCount; ++k) QCOMPARE(int(out[k]), k * 127 - 32000);
    }

    void shortBlocksAreNeverReadPastTheirEnd_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("samples");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("header only") << kHeaderSize << 0;
        // Seven bytes are three whole samples and one byte left over, which is dropped. In the
        // next row, too, the last sample lacks a byte; in the last row the 40 extra bytes are
        // ignored.
        QTest::newRow("odd byte left over") << kHeaderSize + 7 << 3;
        QTest::newRow("one short of full") << kBlockSize - 1 << kSampleCount - 1;
        QTest::newRow("longer than a block") << kBlockSize + 40 << kSampleCount;
    }
    void shortBlocksAreNeverReadPastTheirEnd() {
        QFETCH(int, size);
        QFETCH(int, samples);
        // The block lives in its own allocation so that a read past its end shows under sanitizers.
        auto storage = std::make_unique<char[]>(size_t(std::max(size, 1)));
        // With 0x01 in each byte, a sample is 0x0101 wherever the decoder starts, so this test is
        // about counts and limits, not position.
        std::fill_n(storage.get(), size, char(0x01));
        // fromRawData makes no copy: the decoder reads the allocation itself, which must therefore
        // outlive the array.
        const QByteArray block = QByteArray::fromRawData(storage.get(), size);
        qint16 out[kSampleCount + 1];
        // The array has one element more than a full block and starts out at -7, so the element
        // after the last sample can be checked even when the block is full.
        std::fill_n(out, kSampleCount + 1, qint16(-7));
        QCOMPARE(decodeBlock(block, out), samples);
        for (int k = 0; k < samples; ++k) QCOMPARE(int(out[k]), 0x0101);
        QCOMPARE(int(out[samples]), -7);  // nothing written beyond the samples held
    }

    void buildsCommands() {
        QCOMPARE(commands::waveformRequest(2), QStringLiteral(":ACQ2:POIN"));
        QCOMPARE(commands::scaleQuery(Scale::Chan2), QStringLiteral(":CHAN2:SCAL?"));
        QCOMPARE(commands::scaleQuery(Scale::Time), QStringLiteral(":TIM:SCAL?"));
        // The second argument is a position in a list of scales, not a value: 7 stands for 5E-1 on
        // a channel and 28 for 5 on the time base.
        QCOMPARE(commands::setScale(Scale::Chan1, 7), QStringLiteral(":CHAN1:SCAL 5E-1"));
        QCOMPARE(commands::setScale(Scale::Time, 28), QStringLiteral(":TIM:SCAL 5"));
        // A position beyond the channel's list is refused with an exception and is not brought
        // back into range.
        QVERIFY_THROWS_EXCEPTION(Failure, commands::setScale(Scale::Chan2, 11));
        // This query goes out without a leading colon, although the command that sets the same
        // offset has one.
        QCOMPARE(commands::offsetQuery(1), QStringLiteral("CHAN1:OFFS?"));
        QCOMPARE(commands::setOffset(2, 1.0), QStringLiteral(":CHAN2:OFFS 1E0"));
        // Numbers are written as a short mantissa and a plain exponent, without plus sign or
        // padding: 0.0015 becomes 1.5E-3, -12 becomes -1.2E1 and 1.0 becomes 1E0.
        QCOMPARE(commands::setDelay(0.0015), QStringLiteral(":TIM:DEL 1.5E-3"));
        QCOMPARE(commands::setTriggerLevel(-12), QStringLiteral(":TRIG:LEV -1.2E1"));
        QCOMPARE(commands::setDisplay(2, false), QStringLiteral(":CHAN2:DISP 0"));
        QCOMPARE(commands::setMath(2), QStringLiteral("CHAN2:MATH 2"));
        QVERIFY_THROWS_EXCEPTION(Failure, commands::setMath(4));
        QCOMPARE(commands::setting(QStringLiteral("DISP:BRIG:WAV"), QStringLiteral("1")),
                 QStringLiteral("DISP:BRIG:WAV 1"));
        QCOMPARE(commands::query(QStringLiteral(":TRIG:SOUR")), QStringLiteral(":TRIG:SOUR?"));
        QCOMPARE(commands::measureSource(2), QStringLiteral(":MEAS:SOUR 2"));
        QVERIFY(commands::isQuery(QStringLiteral(":TIM:SCAL?")));
        QVERIFY(!commands::isQuery(QStringLiteral(":Run")));
        // An empty text has no last character to look at and counts as no query.
        QVERIFY(!commands::isQuery(QString()));
    }

    // A line is the text and CR LF; text that would split into two commands
    // or that the line cannot carry is refused before anything is sent.
    void linesRefuseWhatWouldChangeTheCommand_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("plain") << QStringLiteral(":CHAN1:INV 1") << true;
        // The accented letter has a one-byte code in Latin-1, so it can be sent; the euro sign in
        // the last row has none and would not arrive as written.
        QTest::newRow("Latin-1 text") << QStringLiteral("caf\u00e9") << true;
        QTest::newRow("line feed inside") << QStringLiteral("0\n:AUT") << false;
        QTest::newRow("carriage return inside") << QStringLiteral(":Run\r") << false;
        // A tab would not split the command, but it is refused like the other control characters.
        QTest::newRow("tab") << QStringLiteral(":TRIG:ADV:EVEN\t1") << false;
        QTest::newRow("escape") << QStringLiteral("\x1b[2J") << false;
        QTest::newRow("delete") << QStringLiteral(":Run\x7f") << false;
        QTest::newRow("beyond Latin-1") << QStringLiteral(":CHAN1:OFFS 1\u20ac") << false;
    }
    void linesRefuseWhatWouldChangeTheCommand() {
        QFETCH(QString, command);
        QFETCH(bool, sendable);
        if (sendable) {
            // The sendable text passes unchanged, with CR LF added once at the end.
            QCOMPARE(commands::line(command), command.toLatin1() + "\r\n");
        } else {
            QVERIFY_THROWS_EXCEPTION(Failure, commands::line(command));
        }
    }

    void mapsComPortsToDevices() {
        // Cleared first, as a value set on the machine running the test would take the place of
        // the default device.
        qunsetenv("VQ410_COM1");
        qputenv("VQ410_COM2", "/tmp/vq410-com2");
        // Port numbers start at 1 and device numbers at 0, so port 1 is ttyS0 and port 4 is ttyS3.
        // A variable set for a port takes precedence, as for port 2.
        QCOMPARE(deviceForPort(QStringLiteral("1")), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(deviceForPort(QStringLiteral("2")), QStringLiteral("/tmp/vq410-com2"));
        QCOMPARE(deviceForPort(QStringLiteral("4")), QStringLiteral("/dev/ttyS3"));
        QCOMPARE(deviceForPort(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
        // Only a bare number is mapped. Another name without a slash is placed under /dev, and
        // text with a slash is left as it is.
        QCOMPARE(deviceForPort(QStringLiteral("COM3")), QStringLiteral("/dev/COM3"));
        QCOMPARE(deviceForPort(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(deviceForPort(QStringLiteral("../../etc/passwd")), QStringLiteral("../../etc/passwd"));
        // Removing the variable brings the default back, so the environment is read at each call.
        // It also keeps the setting from later tests.
        qunsetenv("VQ410_COM2");
        QCOMPARE(deviceForPort(QStringLiteral("2")), QStringLiteral("/dev/ttyS1"));
    }

    // Only a character device is opened: a relative path is never resolved
    // under /dev, a regular file is no port.
    void onlySerialDevicesAreOpened_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("lineDown");
        // The check goes by the kind of file, so the null device passes although no serial line is
        // behind it.
        QTest::newRow("a character device") << QStringLiteral("/dev/null") << true << false;
        QTest::newRow("a relative path") << QStringLiteral("../../etc/passwd") << false << false;
        QTest::newRow("a regular file") << QStringLiteral("/etc/passwd") << false << false;
        QTest::newRow("a folder") << QStringLiteral("/dev") << false << false;
        // A missing device counts as a line that is down, which may come back; a path of the wrong
        // kind does not.
        QTest::newRow("nothing there: unplugged") << QStringLiteral("/dev/ttyUSB97") << false << true;
    }
    void onlySerialDevicesAreOpened() {
        QFETCH(QString, device);
        QFETCH(bool, accepted);
        QFETCH(bool, lineDown);
        try {
            requireSerialDevice(device);
            // Reached only when no exception was thrown, so a device that should be refused fails
            // the test here.
            QVERIFY(accepted);
        } catch (const Failure& f) {
            QVERIFY2(!accepted, qPrintable(f.description()));
            QCOMPARE(f.isLineDown(), lineDown);
            QVERIFY2(f.description().contains(device), qPrintable(f.description()));
            // For a path of the wrong kind the message also names an example of a usable device;
            // this is not asked of a missing one.
            if (!lineDown)
                QVERIFY2(f.description().contains(QStringLiteral("/dev/ttyUSB0")),
                         qPrintable(f.description()));
        }
    }
};

QTEST_GUILESS_MAIN(ProtocolTest)
#include "test_protocol.moc"
