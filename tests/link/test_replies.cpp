// Reply framing against a scripted instrument whose exact bytes the test controls.
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link_rig.h"
#include "platform/clock.h"
#include "pty_peer.h"

using namespace vq;
using vq::test::PtyPeer;

class RepliesTest : public QObject {
    Q_OBJECT
private:
    // The peer is a base of its own so that it exists before the link opens its path.
    struct Peer {
        PtyPeer peer;
    };
    struct Rig : Peer, vq::test::LinkRig {
        Rig() : LinkRig(peer.path(), 1000) {}
    };

private slots:
    void init() { clock::setTimeScale(20.0); }

    void repliesAreTrimmedAndLoseTheirTerminator_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("reply");
        QTest::newRow("two blanks before") << QByteArray("  1.000 ms\n") << QStringLiteral("1.000 ms");
        QTest::newRow("plain") << QByteArray("2.000 mV\n") << QStringLiteral("2.000 mV");
        QTest::newRow("terminator alone") << QByteArray("\n") << QString();
        QTest::newRow("blank and terminator") << QByteArray(" \n") << QString();
        // Blanks before the terminator are not trailing: they stay for the caller's trim.
        QTest::newRow("blank before terminator") << QByteArray("500.0 mV \n") << QStringLiteral("500.0 mV ");
        QTest::newRow("latin-1 passes unchanged")
            << QByteArray("10.00 \xB5s\n") << QStringLiteral("10.00 \u00B5s");
    }
    void repliesAreTrimmedAndLoseTheirTerminator() {
        QFETCH(QByteArray, raw);
        QFETCH(QString, reply);
        Rig rig;
        QVERIFY(rig.peer.ok());
        rig.peer.reply(raw);
        const QString got = rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?"));
        QCOMPARE(got, reply);
        QVERIFY(!got.isNull());
        QCOMPARE(rig.peer.received(), QByteArray(":TIM:SCAL?\r\n"));
        QVERIFY(rig.channel.LinkOk());
        QVERIFY(rig.channel.PanelLocked());
        QCOMPARE(rig.log.text(), QString());
    }

    void onlyTheFirstLineIsTheReply() {
        Rig rig;
        rig.peer.reply("1.000 V\nstale\n");
        rig.peer.reply("2.000 V\n");
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":CHAN1:SCAL?")), QStringLiteral("1.000 V"));
        // The line left over from the last exchange is discarded before the next one.
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":CHAN2:SCAL?")), QStringLiteral("2.000 V"));
    }

    void commandsGoOutAsLatin1Bytes() {
        Rig rig;
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TEST \u00B5")), QString());
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":Run")), QString());
        QTRY_COMPARE(rig.peer.received(), QByteArray(":TEST \xB5\r\n:Run\r\n"));
    }

    void textTheLineCannotCarryIsLoggedNotMangled() {
        Rig rig;
        // Sent as Latin-1 the euro sign would turn into "?" and make a query of it.
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":DISP:TEXT \u20AC")), QString());
        QVERIFY(rig.log.text().contains(QStringLiteral("VQ410 - SendDSOCmd : Command has a character")));
        QVERIFY(!rig.channel.LinkOk());
        QTest::qWait(20);
        QCOMPARE(rig.peer.received(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(RepliesTest)
#include "test_replies.moc"
