// The port text picks the command channel's line: the simulator's
// pseudo-terminal as a device, then the same instrument through a real
// ser2net with rfc2217:// and tcp://, and back, each answering queries and
// a block, with nothing above the channel told which line it has.
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/protocol.h"
#include "link_rig.h"
#include "platform/clock.h"
#include "platform/failure.h"

#include "test_ser2net.h"
#include "test_sim.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vq;
using vq::test::Ser2net;
using vq::test::Sim;

namespace {

// Channel 1's block as the acquisition asks for it; empty when none came.
QByteArray blockThrough(CommandChannel& channel) {
    QSignalSpy arrived(&channel, &CommandChannel::blockArrived);
    channel.requestBlock(1);
    if (!vq::test::waitUntil([&] { return !arrived.isEmpty(); }, 5000)) return {};
    return arrived.first().at(1).toByteArray();
}

}  // namespace

class PortTextTest : public QObject {
    Q_OBJECT
private slots:
    void init() { clock::setTimeScale(1.0); }

    void theTextPicksTheLine_data() {
        QTest::addColumn<bool>("rfc2217");
        QTest::newRow("rfc2217://") << true;
        QTest::newRow("tcp://") << false;
    }
    // One instrument on a pseudo-terminal, another behind ser2net: each gets
    // the commands sent while its line is the channel's.
    void theTextPicksTheLine() {
        QFETCH(bool, rfc2217);
        Sim local;
        VQ_REQUIRE_SIM(local);
        Sim remote;
        VQ_REQUIRE_SIM(remote);
        Ser2net server(remote.path());
        VQ_REQUIRE_SER2NET(server);
        const QString network = rfc2217 ? server.rfc2217() : server.tcp();
        vq::test::LinkRig rig(local.device(), 2000);
        const QByteArray exchanges = ":TIM:SCAL 1E-3\r\n:TIM:SCAL?\r\n:ACQ1:POIN\r\n";
        for (const QString& text : {local.device(), network, local.device()}) {
            rig.channel.applyLineSettings(QStringLiteral("19200"), text);
            QCOMPARE(rig.channel.deviceName(), text);
            QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL 1E-3")), QString());
            QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("1.000 ms"));
            QCOMPARE(blockThrough(rig.channel).size(), kBlockSize);
        }
        QVERIFY(local.waitForLog(2 * exchanges.size()));
        QCOMPARE(local.log(), exchanges + exchanges);
        QVERIFY(remote.waitForLog(exchanges.size()));
        QCOMPARE(remote.log(), exchanges);
        QCOMPARE(rig.log.text(), QString());
    }

    // A network text that names no address changes nothing: the line in use stays.
    void aBrokenNetworkTextIsRefused() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        vq::test::LinkRig rig(sim.device());
        try {
            rig.channel.applyLineSettings(QStringLiteral("9600"), QStringLiteral("rfc2217://127.0.0.1"));
            QFAIL("a network text without a port number was taken");
        } catch (const Failure& f) {
            QVERIFY2(f.description().contains(QStringLiteral("gives no port number")),
                     qPrintable(f.description()));
        }
        QCOMPARE(rig.channel.deviceName(), sim.device());
        QCOMPARE(rig.channel.timing().BaudRate, 19200);
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
    }
};

QTEST_MAIN(PortTextTest)
#include "test_port_text.moc"
