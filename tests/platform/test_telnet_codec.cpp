// The Telnet layer of a network line without a socket: the offers it opens
// with, its answers to a server's, the escaping of data both ways, and the
// remote line's settings asked for and answered. Every case that feeds bytes
// runs with them fed whole, byte by byte and in chunks of 3.
#include "platform/telnet_codec.h"

#include <QtTest>

#include <initializer_list>

using vq::RemoteLine;
using vq::SerialFraming;
using vq::TelnetCodec;
using Control = vq::TelnetCodec::Control;

namespace {

constexpr quint8 IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr quint8 BINARY = 0, ECHO = 1, SGA = 3, COMPORT = 44;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values) out += char(v);
    return out;
}

// A Com Port Control subnegotiation: IAC SB 44 command value IAC SE.
QByteArray sub(int command, std::initializer_list<int> value) {
    return bytes({IAC, SB, COMPORT, command}) + bytes(value) + bytes({IAC, SE});
}

// What ser2net 4 opens a telnet(rfc2217) session with.
const QByteArray kServerGreeting =
    bytes({IAC,  WILL, SGA, IAC,    DO,  SGA,  IAC,    WILL, ECHO, IAC,    DONT,
           ECHO, IAC,  DO,  BINARY, IAC, WILL, BINARY, IAC,  DO,   COMPORT});

const int kCuts[] = {0, 1, 3};

// Feeds whole (cut 0) or in pieces of `cut` bytes; returns the data bytes.
QByteArray feed(TelnetCodec& codec, const QByteArray& in, int cut) {
    QByteArray data;
    if (cut == 0) {
        codec.feed(in, data);
        return data;
    }
    for (qsizetype at = 0; at < in.size(); at += cut)
        codec.feed(QByteArrayView(in).sliced(at, qMin<qsizetype>(cut, in.size() - at)), data);
    return data;
}

}  // namespace

class TestTelnetCodec : public QObject {
    Q_OBJECT

private slots:
    void opensWithBinaryGoAheadAndComPortOffers();
    void answersAServersOffersOnceEach();
    void dataIsUnescapedAndCommandsDropped_data();
    void dataIsUnescapedAndCommandsDropped();
    void escapesEveryIacByte();
    void settingsWaitForTheServersAgreement();
    void refusedControlSendsNoSettings();
    void answersTellWhatTheRemoteLineIs_data();
    void answersTellWhatTheRemoteLineIs();
    void optionWithdrawnIsAcknowledgedOnce();
};

void TestTelnetCodec::opensWithBinaryGoAheadAndComPortOffers() {
    TelnetCodec codec;
    QCOMPARE(codec.opening(),
             bytes({IAC, WILL, BINARY, IAC, DO, BINARY, IAC, WILL, SGA, IAC, DO, SGA, IAC, WILL, COMPORT}));
    QCOMPARE(codec.control(), Control::Offered);
    QVERIFY(codec.takeOutput().isEmpty());
}

void TestTelnetCodec::answersAServersOffersOnceEach() {
    for (const int cut : kCuts) {
        TelnetCodec codec;
        codec.opening();
        // The offers it made are agreed without an answer; echo is declined, nothing else said.
        QVERIFY(feed(codec, kServerGreeting, cut).isEmpty());
        QCOMPARE(codec.takeOutput(), bytes({IAC, DONT, ECHO}));
        QCOMPARE(codec.control(), Control::Agreed);
        // The same offers again change nothing and are not answered again (no loop).
        feed(codec, bytes({IAC, WILL, BINARY, IAC, DO, COMPORT, IAC, WONT, ECHO}), cut);
        QCOMPARE(codec.takeOutput(), QByteArray());
        // An option nobody asked for is declined on either side.
        feed(codec, bytes({IAC, DO, 24, IAC, WILL, 31}), cut);
        QCOMPARE(codec.takeOutput(), bytes({IAC, WONT, 24, IAC, DONT, 31}));
    }
}

void TestTelnetCodec::dataIsUnescapedAndCommandsDropped_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("plain reply") << QByteArray("1.000 V\n") << QByteArray("1.000 V\n");
    QTest::newRow("doubled 255") << bytes({'a', IAC, IAC, 'b', IAC, IAC, IAC, IAC})
                                 << bytes({'a', 255, 'b', 255, 255});
    QTest::newRow("CR NUL kept in binary") << bytes({13, 0, 13, 10}) << bytes({13, 0, 13, 10});
    QTest::newRow("no-op, go-ahead, data mark")
        << bytes({'x', IAC, 241, IAC, 249, 'y', IAC, 242}) << QByteArray("xy");
    QTest::newRow("subnegotiation between data")
        << QByteArray("ab") + sub(107, {0x30}) + QByteArray("cd") << QByteArray("abcd");
    QTest::newRow("255 inside a subnegotiation")
        << sub(101, {0, 0, IAC, IAC, 0}) + QByteArray("z") << QByteArray("z");
    QTest::newRow("command breaks a subnegotiation")
        << bytes({IAC, SB, COMPORT, 107, IAC, IAC, IAC, WILL, SGA}) + QByteArray("ok") << QByteArray("ok");
}

void TestTelnetCodec::dataIsUnescapedAndCommandsDropped() {
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, data);
    for (const int cut : kCuts) {
        TelnetCodec codec;
        codec.opening();
        QCOMPARE(feed(codec, wire, cut), data);
    }
}

void TestTelnetCodec::escapesEveryIacByte() {
    QCOMPARE(TelnetCodec::escape(QByteArray(":ACQ1:POIN\r\n")), QByteArray(":ACQ1:POIN\r\n"));
    QCOMPARE(TelnetCodec::escape(bytes({IAC, 'a', IAC, IAC})), bytes({IAC, IAC, 'a', IAC, IAC, IAC, IAC}));
    QCOMPARE(TelnetCodec::escape(QByteArray()), QByteArray());
}

void TestTelnetCodec::settingsWaitForTheServersAgreement() {
    TelnetCodec codec;
    codec.opening();
    codec.setLine(9600, SerialFraming{7, 2, 3});
    QCOMPARE(codec.takeOutput(), QByteArray());  // not agreed yet: nothing may be asked
    QVERIFY(!codec.settingsPending());
    feed(codec, bytes({IAC, DO, COMPORT}), 0);
    QCOMPARE(codec.control(), Control::Agreed);
    const QByteArray asked =
        sub(1, {0, 0, 0x25, 0x80}) + sub(2, {7}) + sub(3, {2}) + sub(4, {2}) + sub(5, {1});
    QCOMPARE(codec.takeOutput(), asked);
    QVERIFY(codec.settingsPending());
    // A change once agreed goes out at once; a speed with a 255 byte is escaped.
    codec.setLine(0xFF00, SerialFraming{8, 0, 1});
    QCOMPARE(codec.takeOutput(),
             sub(1, {0, 0, IAC, IAC, 0}) + sub(2, {8}) + sub(3, {3}) + sub(4, {1}) + sub(5, {1}));
}

void TestTelnetCodec::refusedControlSendsNoSettings() {
    for (const int cut : kCuts) {
        TelnetCodec codec;
        codec.opening();
        codec.setLine(19200, SerialFraming{});
        // A telnet server without line control.
        feed(codec,
             bytes({IAC, WILL, SGA, IAC, DO, SGA, IAC, DO, BINARY, IAC, WILL, BINARY, IAC, DONT, COMPORT}),
             cut);
        QCOMPARE(codec.control(), Control::Refused);
        QCOMPARE(codec.takeOutput(), QByteArray());
        codec.setLine(9600, SerialFraming{});
        QCOMPARE(codec.takeOutput(), QByteArray());
        QVERIFY(!codec.settingsPending());
    }
}

void TestTelnetCodec::answersTellWhatTheRemoteLineIs_data() {
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parityCode");
    QTest::addColumn<int>("stopCode");

    const QByteArray control = sub(105, {1});
    QTest::newRow("as asked") << sub(101, {0, 0, 0x25, 0x80}) + sub(102, {7}) + sub(103, {2}) +
                                     sub(104, {2}) + control
                              << false << 9600 << 7 << 3 << 2;
    QTest::newRow("even parity, one stop bit")
        << sub(101, {0, 0, 0x4B, 0}) + sub(102, {8}) + sub(103, {3}) + sub(104, {1}) + control << false
        << 19200 << 8 << 1 << 0;
    QTest::newRow("kept its own") << sub(101, {0, 1, 0xC2, 0}) + sub(102, {8}) + sub(103, {1}) +
                                         sub(104, {1}) + control
                                  << false << 115200 << 8 << 0 << 0;
    QTest::newRow("mark parity, 1.5 stop bits")
        << sub(101, {0, 0, 0x25, 0x80}) + sub(102, {8}) + sub(103, {4}) + sub(104, {3}) + control << false
        << 9600 << 8 << 4 << 1;
    // Notices and a flow control answer about the inbound side are no answers to what was asked.
    QTest::newRow("notices only") << sub(106, {0x60}) + sub(107, {0x30}) + sub(105, {14}) + sub(100, {'x'})
                                  << true << 0 << 0 << -1 << -1;
    QTest::newRow("some answered") << sub(101, {0, 0, 0x25, 0x80}) + sub(103, {1}) << true << 9600 << 0 << 0
                                   << -1;
}

void TestTelnetCodec::answersTellWhatTheRemoteLineIs() {
    QFETCH(QByteArray, answers);
    for (const int cut : kCuts) {
        TelnetCodec codec;
        codec.opening();
        feed(codec, kServerGreeting, cut);
        codec.setLine(9600, SerialFraming{7, 2, 3});
        codec.takeOutput();
        QVERIFY(feed(codec, answers, cut).isEmpty());
        QTEST(codec.settingsPending(), "pending");
        QTEST(codec.remote().baud, "baud");
        QTEST(codec.remote().dataBits, "dataBits");
        QTEST(codec.remote().parityCode, "parityCode");
        QTEST(codec.remote().stopCode, "stopCode");
    }
}

void TestTelnetCodec::optionWithdrawnIsAcknowledgedOnce() {
    TelnetCodec codec;
    codec.opening();
    feed(codec, kServerGreeting, 0);
    codec.takeOutput();
    // The server stops sending binary and stops taking line control: each is acknowledged once.
    feed(codec, bytes({IAC, WONT, BINARY, IAC, WONT, BINARY, IAC, DONT, COMPORT, IAC, DONT, COMPORT}), 0);
    QCOMPARE(codec.takeOutput(), bytes({IAC, DONT, BINARY, IAC, WONT, COMPORT}));
    QCOMPARE(codec.control(), Control::Refused);
    // Offered again, line control is taken up again.
    feed(codec, bytes({IAC, DO, COMPORT}), 0);
    QCOMPARE(codec.takeOutput(), bytes({IAC, WILL, COMPORT}));
    QCOMPARE(codec.control(), Control::Agreed);
}

QTEST_GUILESS_MAIN(TestTelnetCodec)
#include "test_telnet_codec.moc"
