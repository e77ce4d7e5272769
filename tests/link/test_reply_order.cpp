// Which line belongs to which query after a reply was given up: scripts of
// queries, time-outs, markers and the lines that came, with what each line
// was taken for.
#include "link/reply_order.h"

#include <QtTest>

using namespace vq;

namespace {

const QByteArray kId = "VELNOR,VQ-410,SIM,1.0\n";

// Steps, separated by blanks: "q" a query written, "m" the marker query
// written, "x" its reply given up, "w" three markers written; "r:" and "s:"
// a line that must be taken as the reply or dropped as stray, "R:" a line
// read for the marker query that must be its reply. "ID" in a line stands
// for the marker's reply, "_" for a blank.
struct Outcome {
    QString failure;  // the first step not as expected
    bool inStep = false;
};

Outcome run(const QString& script) {
    ReplyOrder order;
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("q") || step == QLatin1String("m")) {
            order.queryWritten(step == QLatin1String("m"));
            continue;
        }
        if (step == QLatin1String("x")) {
            order.replyGivenUp();
            continue;
        }
        if (step == QLatin1String("w")) {
            order.markersWritten(3, 0);
            continue;
        }
        const QString text = step.mid(2);
        const QByteArray line = QString(text)
                                    .replace(QLatin1Char('_'), QLatin1Char(' '))
                                    .replace(QLatin1String("ID"), QString::fromLatin1(kId.chopped(1)))
                                    .toLatin1() +
                                '\n';
        const QChar kind = step.at(0);
        const ReplyOrder::Kind want =
            kind == QLatin1Char('s') ? ReplyOrder::Kind::Stray : ReplyOrder::Kind::Reply;
        if (order.sort(line, kind == QLatin1Char('R'), 0) != want) return {step, order.inStep()};
    }
    return {QString(), order.inStep()};
}

}  // namespace

class ReplyOrderTest : public QObject {
    Q_OBJECT
private slots:
    void linesAreTakenForTheQueryTheyAnswer_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("inStep");
        QTest::newRow("in step a line is the reply") << "q r:1.000_V" << true;
        QTest::newRow("out of step nothing is a reply") << "q x s:1.000_V s:500.0_us" << false;
        QTest::newRow("the late reply and the markers' replies are stray")
            << "q x w s:1.000_V s:ID s:ID s:ID q r:500.0_us" << true;
        QTest::newRow("a reply lost for good: the markers alone")
            << "q x w s:ID s:ID q s:ID r:2.000_V" << true;
        QTest::newRow("junk glued to the first marker's reply") << "q x w s:#%&ID s:ID s:ID" << true;
        QTest::newRow("one marker reply is no proof before its text is known")
            << "q x w s:late s:ID" << false;
        QTest::newRow("a known marker text needs one reply")
            << "q x w s:ID s:ID s:ID q x w s:late s:ID q r:1.000_V" << true;
        // Three went out before the second loss, two were answered: the third proves nothing.
        QTest::newRow("markers written before the loss prove nothing")
            << "q x w s:ID s:ID q x s:ID s:late" << false;
        QTest::newRow("then one written after it does") << "q x w s:ID s:ID q x s:ID s:late w s:ID" << true;
        QTest::newRow("the marker query takes a marker reply") << "m R:ID q r:1.000_V" << true;
        QTest::newRow("a stray marker reply serves the marker query")
            << "q x w s:ID s:ID m R:ID q s:ID r:1.000_V" << true;
        QTest::newRow("a marker query given up, its reply among the markers'") << "m x w s:ID s:ID" << true;
        QTest::newRow("a new instrument's marker text is learnt anew")
            << "q x w s:ID s:ID s:ID q x w s:OTHER s:OTHER" << true;
    }
    void linesAreTakenForTheQueryTheyAnswer() {
        QFETCH(QString, script);
        QFETCH(bool, inStep);
        const Outcome outcome = run(script);
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(QStringLiteral("at ") + outcome.failure));
        QCOMPARE(outcome.inStep, inStep);
    }

    // Markers go out once per loss, and again only after the line said nothing
    // for a whole wait; a waveform block waits for every marker reply, or
    // until the line has been silent for its patience.
    void markersAreDueOnceAndBlocksWaitForTheirReplies() {
        ReplyOrder order;
        QVERIFY(!order.markersDue(0, 100));
        QVERIFY(order.settled(0, 100));
        order.queryWritten(false);
        order.replyGivenUp();
        QVERIFY(order.markersDue(0, 100));
        QVERIFY(!order.settled(0, 100));
        order.markersWritten(3, 1000);
        QVERIFY(!order.markersDue(1099, 100));
        QVERIFY(order.markersDue(1100, 100));
        order.sort(kId, false, 1050);
        QVERIFY(!order.markersDue(1149, 100));
        order.sort(kId, false, 1060);
        QVERIFY(order.inStep());
        QVERIFY(!order.markersDue(5000, 100));
        // The third marker's reply is still to come.
        QVERIFY(!order.settled(1159, 100));
        QVERIFY(order.settled(1160, 100));
        order.sort(kId, false, 1070);
        QVERIFY(order.settled(1070, 100));
        // Across the wrap of the millisecond count.
        order.queryWritten(false);
        order.replyGivenUp();
        order.markersWritten(3, 0xFFFFFFF0);
        QVERIFY(!order.markersDue(0x10, 100));
        QVERIFY(order.markersDue(0x54, 100));
    }
};

QTEST_APPLESS_MAIN(ReplyOrderTest)
#include "test_reply_order.moc"
