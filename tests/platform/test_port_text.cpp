// What a port text names: a COM port number, a device path or a network
// line's address, and the texts refused with why.
#include "platform/port_text.h"

#include <QtTest>

using vq::NetworkAddress;
using vq::PortText;
using Kind = vq::PortText::Kind;
using Protocol = vq::NetworkAddress::Protocol;

// Checks vq::parsePortText from both sides: one table of texts it must understand, one of texts it
// must refuse with a telling message. Each function ending in _data fills named columns, and its
// partner runs once per row and fetches them by name, so names and types must agree between the
// two. The enums can serve as columns because they are declared as metatypes here, at global scope
// and ahead of their first use. A last test turns parsed addresses back into text.
Q_DECLARE_METATYPE(vq::PortText::Kind)
Q_DECLARE_METATYPE(vq::NetworkAddress::Protocol)

class TestPortText : public QObject {
    Q_OBJECT

private slots:
    void namesWhatTheTextSays_data();
    void namesWhatTheTextSays();
    void refusesWithWhy_data();
    void refusesWithWhy();
    void addressIsWrittenBackAsTyped();
};

void TestPortText::namesWhatTheTextSays_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("comPort");
    QTest::addColumn<QString>("device");
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    // Every row must fill all seven columns in order, so these helpers put neutral values where a
    // kind has nothing to say. Tcp in a COM or device row is such a filler and is not compared.
    const auto com = [](const char* row, const char* text, int n) {
        QTest::newRow(row) << text << Kind::ComPort << n << QString() << Protocol::Tcp << QString() << 0;
    };
    // The text goes in twice: a device path is expected back unchanged.
    const auto device = [](const char* row, const char* text) {
        QTest::newRow(row) << text << Kind::Device << 0 << text << Protocol::Tcp << QString() << 0;
    };
    const auto net = [](const char* row, const char* text, Protocol protocol, const char* host, int port) {
        QTest::newRow(row) << text << Kind::Network << 0 << QString() << protocol << host << port;
    };
    com("COM 1", "1", 1);
    com("COM 2 with blanks", " 2 ", 2);
    com("COM 12", "12", 12);
    device("device path", "/dev/ttyUSB0");
    device("stable name", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    device("bare name", "ttyS1");
    // A colon alone does not make a network address; "://" does.
    device("a colon without slashes", "/dev/odd:name");
    net("rfc2217 by name", "rfc2217://lab-server.example:4001", Protocol::Rfc2217, "lab-server.example",
        4001);
    net("rfc2217 by IPv4", "rfc2217://127.0.0.1:2000", Protocol::Rfc2217, "127.0.0.1", 2000);
    // The brackets only mark where the address ends: the host comes back as "::1", and the colon
    // after "]" starts the port.
    net("rfc2217 by IPv6", "rfc2217://[::1]:2000", Protocol::Rfc2217, "::1", 2000);
    net("tcp full IPv6", "tcp://[fe80::1:2]:65535", Protocol::Tcp, "fe80::1:2", 65535);
    net("tcp lowest port", "tcp://localhost:1", Protocol::Tcp, "localhost", 1);
    net("scheme in capitals", "RFC2217://host:7", Protocol::Rfc2217, "host", 7);
    net("blanks around", "  tcp://host:7 ", Protocol::Tcp, "host", 7);
}

void TestPortText::namesWhatTheTextSays() {
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    const PortText result = vq::parsePortText(text);
    // Comes first so that an unexpected refusal prints the parser's own message instead of a bare
    // mismatch of kinds.
    QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
    QCOMPARE(result.kind, kind);
    // Compared for every kind, so a network text must also leave comPort at 0 and device empty.
    QTEST(result.comPort, "comPort");
    QTEST(result.device, "device");
    if (kind == Kind::Network) {
        QTEST(result.address.protocol, "protocol");
        QTEST(result.address.host, "host");
        // QTEST needs the exact type of the column, which is int.
        QTEST(int(result.address.port), "port");
    }
}

void TestPortText::refusesWithWhy_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");  // a part of the message

    QTest::newRow("empty") << ""
                           << "No port";
    QTest::newRow("blanks") << "   "
                            << "No port";
    QTest::newRow("COM 0") << "0"
                           << "no COM port 0";
    // A negative number is still read as a COM number, not taken for a device name.
    QTest::newRow("negative") << "-3"
                              << "no COM port -3";
    QTest::newRow("other scheme") << "ftp://host:21"
                                  << "rfc2217://HOST:PORT or tcp://HOST:PORT";
    QTest::newRow("socket scheme") << "socket://host:21"
                                   << "names no kind of line";
    QTest::newRow("no scheme") << "://host:21"
                               << "names no kind of line";
    QTest::newRow("no port") << "rfc2217://host"
                             << "no port number";
    QTest::newRow("empty port") << "tcp://host:"
                                << "from 1 to 65535";
    QTest::newRow("port 0") << "tcp://host:0"
                            << "from 1 to 65535";
    QTest::newRow("port too high") << "tcp://host:65536"
                                   << "from 1 to 65535";
    // QString's own number conversion accepts a leading plus, so "+80" would pass as 80 if the
    // port were checked by conversion and range alone.
    QTest::newRow("port with sign") << "tcp://host:+80"
                                    << "from 1 to 65535";
    QTest::newRow("port not a number") << "tcp://host:telnet"
                                       << "from 1 to 65535";
    QTest::newRow("no host") << "rfc2217://:4001"
                             << "names no host";
    QTest::newRow("odd host") << "rfc2217://ho$t:4001"
                              << "names no host";
    // Without brackets this could be host ::1 with port 4001 or the whole address ::1:4001, so it
    // is refused rather than guessed.
    QTest::newRow("bare IPv6") << "rfc2217://::1:4001"
                               << "goes in brackets";
    QTest::newRow("not IPv6 in brackets") << "rfc2217://[host]:4001"
                                          << "no IPv6 address";
    QTest::newRow("unclosed bracket") << "rfc2217://[::1:4001"
                                      << "no IPv6 address";
    // The colons inside the brackets must not be mistaken for the one before a port.
    QTest::newRow("brackets without port") << "tcp://[::1]"
                                           << "no port number";
    QTest::newRow("path") << "tcp://host:4001/dev"
                          << "only HOST:PORT";
    QTest::newRow("user") << "tcp://me@host:4001"
                          << "only HOST:PORT";
    QTest::newRow("blank inside") << "tcp://my host:4001"
                                  << "only HOST:PORT";
}

void TestPortText::refusesWithWhy() {
    QFETCH(QString, text);
    QFETCH(QString, says);
    const PortText result = vq::parsePortText(text);
    QCOMPARE(result.kind, Kind::Invalid);
    // Matching a fragment in any letter case lets the rest of the message be reworded without
    // breaking the row.
    QVERIFY2(result.problem.contains(says, Qt::CaseInsensitive), qPrintable(result.problem));
}

void TestPortText::addressIsWrittenBackAsTyped() {
    // The IPv6 text returns whole only if text() puts back the brackets that parsing took off the
    // host.
    for (const char* text : {"rfc2217://lab:4001", "tcp://127.0.0.1:2000", "rfc2217://[::1]:2000"})
        QCOMPARE(vq::parsePortText(text).address.text(), QString(text));
    // The scheme comes back in lower case, while the host keeps its capitals.
    QCOMPARE(vq::parsePortText("RFC2217://Lab:4001").address.text(), QString("rfc2217://Lab:4001"));
}

QTEST_GUILESS_MAIN(TestPortText)
#include "test_port_text.moc"
