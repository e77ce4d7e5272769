// The readout of the selected items against the simulator: what is sent, in
// which order, how often an unanswered item is asked, and what the labels show.
#include "link/timing.h"
#include "measure/measure_items.h"
#include "measure/measure_readout.h"
#include "measure_rig.h"
#include "platform/failure.h"

#include <QAccessible>
#include <QtTest>

using namespace vq;
using vq::test::MeasureRig;

namespace {

// The one mark under which ReadMeasurements reads. The rows of markOtherThanOneReadsNothing_data
// show that "0", "2", an empty mark and plain text do not count.
const QString kOk = QStringLiteral("1");

// The lines of one item when its first reply is an answer, or when it stays
// unanswered: empty (asked four times) or "N..." (the source set again first).
QStringList itemLines(const QString& query, int channel, const QString& kind) {
    // After a time-out only markers go out until one is answered: the retries wait without a query.
    if (kind == QLatin1String("answered") || kind == QLatin1String("silent")) return {query};
    // The first asking plus three retries. "empty" gives the query four times; "null" gives 1 + 3
    // * 3 = 10 lines, since each retry sends the source and a marker ahead of the query.
    QStringList lines{query};
    for (int retry = 0; retry < 3; ++retry) {
        // The order counts, as the lists are compared line by line. These markers stand in the
        // middle of the traffic, so linesUntilSentinel, which drops just the last line, leaves
        // them in.
        if (kind == QLatin1String("null")) lines << QStringLiteral(":MEAS:SOUR %1").arg(channel) << "*IDN?";
        lines << query;
    }
    return lines;
}

}  // namespace

// Each test that talks to the instrument builds its own MeasureRig, so selections, label texts and
// coupling changes do not carry over to the next test. Qt Test runs a slot once for each row of
// the _data slot of the same name.
class TestReadout : public QObject {
    Q_OBJECT
private slots:
    void captionsFillToTenCharacters_data();
    void captionsFillToTenCharacters();
    void nothingSelectedSendsOnlyTheSources();
    void markOtherThanOneReadsNothing_data();
    void markOtherThanOneReadsNothing();
    void everyItemSelectedWrapsOverTheLabels();
    void sineOf1kHzAnd1VoltPeak();
    void unansweredItemIsAskedAgain_data();
    void unansweredItemIsAskedAgain();
    void timeButtonReadsChannelOnesTimeItems();
    void withoutBaudRateNothingIsRead();
};

// The name and its bracketed channel are filled with blanks to ten characters, then come a colon,
// a blank and the reply. "Vpp(1)" has six characters and gets four blanks; "Duty Cycle(2)" has
// thirteen and is neither filled nor cut.
void TestReadout::captionsFillToTenCharacters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Vpp gets four blanks") << "Vpp" << 1 << "2.000 V"
                                          << "Vpp(1)    : 2.000 V";
    QTest::newRow("Duty Cycle gets none") << "Duty Cycle" << 2 << "50.00 %"
                                          << "Duty Cycle(2): 50.00 %";
    QTest::newRow("ten exactly") << "Risetime" << 1 << "300.0 us"
                                 << "Risetime(1): 300.0 us";
    // The colon and its blank stay when nothing follows them. The unanswered items further down
    // expect this same ending.
    QTest::newRow("empty reply") << "Freq" << 2 << ""
                                 << "Freq(2)   : ";
    // The reply is neither trimmed nor escaped: of the two blanks after the colon, one is the
    // separator and one belongs to the reply.
    QTest::newRow("reply as received") << "Vrms" << 1 << " <b>1</b> "
                                       << "Vrms(1)   :  <b>1</b> ";
}

void TestReadout::captionsFillToTenCharacters() {
    QFETCH(QString, name);
    QFETCH(int, channel);
    QFETCH(QString, reply);
    QFETCH(QString, caption);
    QCOMPARE(readoutCaption(name, channel, reply), caption);
}

void TestReadout::nothingSelectedSendsOnlyTheSources() {
    MeasureRig rig;
    QVERIFY(rig.start());
    // The sources are sent whether or not a channel has a ticked item, so clearing the whole table
    // leaves exactly these two lines.
    rig.selectNothing();
    // A text left from before makes the clearing visible; fresh labels are empty anyway and would
    // prove nothing.
    for (QLabel* label : rig.labels) label->setText(QStringLiteral("old"));
    const qsizetype mark = rig.sim->mark();
    ReadMeasurements(*rig.channel, rig.host, rig.table, kOk, rig.labels);
    QCOMPARE(rig.linesUntilSentinel(mark), (QStringList{":MEAS:SOUR 1", ":MEAS:SOUR 2"}));
    QCOMPARE(rig.captions(), QStringList(16, QString()));
    QVERIFY(rig.host.repaints >= 1);
    QVERIFY(rig.log.messages().isEmpty());
}

void TestReadout::markOtherThanOneReadsNothing_data() {
    QTest::addColumn<QString>("mark");
    QTest::newRow("cancelled") << "0";
    QTest::newRow("empty") << "";
    QTest::newRow("no number") << "OK";
    // Tells a comparison with "1" from a mere test for a number other than zero.
    QTest::newRow("the trigger dialog's 2") << "2";
}

void TestReadout::markOtherThanOneReadsNothing() {
    QFETCH(QString, mark);
    MeasureRig rig;
    QVERIFY(rig.start());
    rig.labels[0]->setText(QStringLiteral("old"));
    const qsizetype at = rig.sim->mark();
    ReadMeasurements(*rig.channel, rig.host, rig.table, mark, rig.labels);
    // Not even the two source lines go out, which a readout with an empty selection would still
    // send.
    QCOMPARE(rig.linesUntilSentinel(at), QStringList());
    // The mark is checked before the labels are cleared, so the previous readings stay on show.
    QCOMPARE(rig.labels[0]->text(), QStringLiteral("old"));
}

// 30 readings: labels 0 to 15 take the first 16, readings 17 to 30 then
// overwrite labels 0 to 13. Every reply waits twice the short time-out.
void TestReadout::everyItemSelectedWrapsOverTheLabels() {
    MeasureRig rig;
    QVERIFY(rig.start());
    QStringList expectedLines;
    QStringList titles;
    // Builds the expected traffic in the order of the readout: the source once per channel, then
    // its voltage items, then its time items.
    for (int c = 1; c <= 2; ++c) {
        expectedLines << QStringLiteral(":MEAS:SOUR %1").arg(c);
        for (int i = 0; i < kVoltageItemCount; ++i) {
            setMeasureSelection(rig.table, MeasureGroup::Voltage, c, i, true);
            expectedLines << VMeasQuery[i];
            // Made with an empty reply, a title is the exact beginning of the finished caption and
            // can be compared without knowing the reading.
            titles << readoutCaption(VMeasName[i], c, QString());
        }
        for (int i = 0; i < kTimeItemCount; ++i) {
            setMeasureSelection(rig.table, MeasureGroup::Time, c, i, true);
            expectedLines << FMeasQuery[i];
            titles << readoutCaption(FMeasName[i], c, QString());
        }
    }
    QList<int> timeouts;
    // Samples the time-out during each wait. It is put back before ReadMeasurements returns, so a
    // look afterwards would miss it.
    rig.host.onWaiting = [&] { timeouts << rig.channel->replyTimeout(); };
    const qsizetype mark = rig.sim->mark();
    ReadMeasurements(*rig.channel, rig.host, rig.table, kOk, rig.labels);
    QCOMPARE(rig.linesUntilSentinel(mark), expectedLines);

    // The index arithmetic below rests on this count: label 13 takes titles[16 + 13], the last of
    // the 30.
    QCOMPARE(titles.size(), 30);
    const QStringList captions = rig.captions();
    for (int k = 0; k < 16; ++k) {
        // Reading n lands on label n modulo 16. Label 0 first shows reading 0 and ends with
        // reading 16, while labels 14 and 15 are written once and keep readings 14 and 15.
        const QString& title = k < 14 ? titles[16 + k] : titles[k];
        // The caption must be longer than its title, so an item left without a reply fails here.
        QVERIFY2(captions[k].startsWith(title) && captions[k].size() > title.size(), qPrintable(captions[k]));
    }
    QCOMPARE(captions[0], QStringLiteral("Vamp(2)   : 1.000 V"));
    QCOMPARE(captions[13], QStringLiteral("Duty Cycle(2): 50.00 %"));
    QCOMPARE(captions[14], QStringLiteral("Duty Cycle(1): 50.00 %"));
    QCOMPARE(captions[15], QStringLiteral("Vpp(2)    : 1.000 V"));
    // Assistive tools call each label by the item it shows and read the reading.
    const auto said = [&](int k, QAccessible::Text what) {
        return QAccessible::queryAccessibleInterface(rig.labels[k])->text(what);
    };
    QCOMPARE(said(0, QAccessible::Name), QStringLiteral("Vamp(2)"));
    QCOMPARE(said(0, QAccessible::Description), QStringLiteral("1.000 V"));
    QCOMPARE(said(13, QAccessible::Name), QStringLiteral("Duty Cycle(2)"));
    QCOMPARE(said(13, QAccessible::Description), QStringLiteral("50.00 %"));
    // Name and description have to go together with the text, or an assistive tool would still
    // announce the old reading on a blank label.
    ClearMeasureLabels(rig.labels);
    QCOMPARE(said(0, QAccessible::Name), QString());
    QCOMPARE(said(0, QAccessible::Description), QString());

    // One wait per reading: no item was asked a second time.
    QCOMPARE(timeouts.size(), 30);
    QCOMPARE(timeouts, QList<int>(30, 2 * ShortTimeout(rig.channel->timing())));
    QCOMPARE(rig.channel->replyTimeout(), CmdTimeout(rig.channel->timing()));
    QCOMPARE(rig.host.waitingDetails.first(), QStringLiteral(":MEAS:VPP? channel 1"));
    QVERIFY(rig.log.messages().isEmpty());
}

// Within the resolution of the record: 1/50 of 1 V/div, 1/50 of 500 us/div.
void TestReadout::sineOf1kHzAnd1VoltPeak() {
    MeasureRig rig;
    QVERIFY(rig.start({"--ch1-amp", "1", "--ch1-freq", "1000"}));
    rig.selectNothing();
    setMeasureSelection(rig.table, MeasureGroup::Voltage, 1, 0, true);
    setMeasureSelection(rig.table, MeasureGroup::Time, 1, 0, true);
    ReadMeasurements(*rig.channel, rig.host, rig.table, kOk, rig.labels);
    // An amplitude of 1 V swings from -1 V to +1 V, hence 2 V from peak to peak.
    QCOMPARE(rig.labels[0]->text(), QStringLiteral("Vpp(1)    : 2.000 V"));
    QCOMPARE(rig.labels[1]->text(), QStringLiteral("Freq(1)   : 1.000 kHz"));
    // Voltage and time items share one run of labels without gaps, so two readings leave the third
    // label empty.
    QCOMPARE(rig.labels[2]->text(), QString());
}

// "args" start the simulator, "setup" is a command sent before the readout, "item" counts within
// the group that "voltage" picks, and "kind" selects the expected lines in itemLines.
void TestReadout::unansweredItemIsAskedAgain_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("voltage");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("answered at once") << QStringList{} << QString() << 1 << true << 0 << "answered"
                                      << "Vpp(1)    : 2.000 V";
    QTest::newRow("Null from a channel switched off")
        << QStringList{} << ":CHAN2:DISP 0" << 2 << true << 0 << "null"
        << "Vpp(2)    : Null";
    QTest::newRow("Null from a channel without probe")
        << QStringList{"--ch2-null"} << QString() << 2 << false << 6 << "null"
        << "Duty Cycle(2): Null";
    QTest::newRow("terminator alone from a flat trace")
        << QStringList{} << ":CHAN1:COUP 2" << 1 << false << 0 << "empty"
        << "Freq(1)   : ";
    // The caption looks the same as after an empty reply; the two cases differ in the lines sent.
    QTest::newRow("no reply at all") << QStringList{"--fault", "silent"} << QString() << 1 << true << 3
                                     << "silent"
                                     << "Vrms(1)   : ";
}

void TestReadout::unansweredItemIsAskedAgain() {
    QFETCH(QStringList, args);
    QFETCH(QString, setup);
    QFETCH(int, channel);
    QFETCH(bool, voltage);
    QFETCH(int, item);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    MeasureRig rig;
    QVERIFY(rig.start(args));
    if (!setup.isEmpty()) rig.channel->SendDSOCmd(setup);
    rig.selectNothing();
    setMeasureSelection(rig.table, voltage ? MeasureGroup::Voltage : MeasureGroup::Time, channel, item, true);
    const QString query = QString::fromLatin1(voltage ? VMeasQuery[item] : FMeasQuery[item]);

    // The setup command must lie before the mark, or it would turn up among the compared lines.
    const qsizetype mark = setup.isEmpty() ? rig.sim->mark() : rig.sim->markAfter(setup);
    ReadMeasurements(*rig.channel, rig.host, rig.table, kOk, rig.labels);
    const QStringList lines = itemLines(query, channel, kind);
    // Retries belong to the channel being read, so for channel 1 they come before source 2 is set.
    // The "null" rows on channel 2 expect 2 + 10 = 12 lines.
    const QStringList expected = channel == 1
                                     ? QStringList{":MEAS:SOUR 1"} + lines + QStringList{":MEAS:SOUR 2"}
                                     : QStringList{":MEAS:SOUR 1", ":MEAS:SOUR 2"} + lines;
    // A silent instrument answers no sentinel either: what it got ends with the last source.
    const bool silent = kind == QLatin1String("silent");
    // Without a sentinel, this wait ensures that the readout's last line has arrived before the
    // lines are collected.
    if (silent) QVERIFY(rig.sim->waitForLine(QStringLiteral(":MEAS:SOUR 2"), mark));
    QStringList sent = silent ? rig.sim->linesSince(mark) : rig.linesUntilSentinel(mark);
    // The number of markers is left open; what remains must hold the query just once.
    if (silent) sent.removeAll(QStringLiteral("*IDN?"));
    QCOMPARE(sent, expected);
    QCOMPARE(rig.labels[0]->text(), caption);
    QCOMPARE(rig.labels[1]->text(), QString());
    // Attempts are counted even when no query goes out: a silent instrument sees one query, yet
    // the window reaches attempt 4 of 4.
    QCOMPARE(rig.host.waitingDetails.last(),
             kind == QLatin1String("answered")
                 ? QStringLiteral("%1 channel %2").arg(query).arg(channel)
                 : QStringLiteral("%1 channel %2 (attempt 4 of 4)").arg(query).arg(channel));
    // An item without a reading is a normal result here and leaves no entry in the error log.
    QVERIFY2(rig.log.messages().isEmpty(), qPrintable(rig.log.text()));
}

// The hidden Time button: column 4 (channel 1's time items), the short
// time-out, the name directly followed by the reply, no second asking.
void TestReadout::timeButtonReadsChannelOnesTimeItems() {
    MeasureRig rig;
    QVERIFY(rig.start());
    rig.selectNothing();
    // Decoys: channel 1's voltage items and channel 2's time items are ticked, and none of their
    // queries may appear.
    for (int i = 0; i < kTimeItemCount; ++i) {
        setMeasureSelection(rig.table, MeasureGroup::Voltage, 1, i, true);
        setMeasureSelection(rig.table, MeasureGroup::Time, 2, i, true);
    }
    for (int i : {0, 1, 6}) setMeasureSelection(rig.table, MeasureGroup::Time, 1, i, true);
    rig.channel->SendDSOCmd(":CHAN1:COUP 2");  // a flat trace: frequency is not answered
    for (QLabel* label : rig.labels) label->setText(QStringLiteral("old"));
    QList<int> timeouts;
    rig.host.onWaiting = [&] { timeouts << rig.channel->replyTimeout(); };

    const qsizetype mark = rig.sim->markAfter(QStringLiteral(":CHAN1:COUP 2"));
    readTimeItems(*rig.channel, rig.host, rig.table, rig.labels);
    QCOMPARE(rig.linesUntilSentinel(mark),
             (QStringList{":MEAS:SOUR 1", ":MEAS:FREQ?", ":MEAS:PER?", ":MEAS:PDUT?"}));
    // Unanswered items keep their bare name, and the other thirteen labels lose their "old" text.
    QStringList expected(16, QString());
    expected[0] = QStringLiteral("Freq");
    expected[1] = QStringLiteral("Period");
    expected[2] = QStringLiteral("Duty Cycle");
    QCOMPARE(rig.captions(), expected);

    // The second call, on a live trace again, must replace the bare names from label 0 onward.
    rig.channel->SendDSOCmd(":CHAN1:COUP 1");
    readTimeItems(*rig.channel, rig.host, rig.table, rig.labels);
    QCOMPARE(rig.labels[0]->text(), QStringLiteral("Freq1.000 kHz"));
    QCOMPARE(rig.labels[1]->text(), QStringLiteral("Period1.000 ms"));
    QCOMPARE(rig.labels[2]->text(), QStringLiteral("Duty Cycle50.00 %"));
    // Three items in each of two calls, answered or not, with one wait each.
    QCOMPARE(timeouts, QList<int>(6, ShortTimeout(rig.channel->timing())));
    QCOMPARE(rig.channel->replyTimeout(), CmdTimeout(rig.channel->timing()));
}

// A channel whose line settings were never applied has no baud rate to time
// the replies by: the readout fails before it sends.
void TestReadout::withoutBaudRateNothingIsRead() {
    MeasureRig rig;
    QVERIFY(rig.start());
    // The rig's own channel stays connected, so it can still send the sentinel that shows the
    // simulator received nothing.
    CommandChannel unset(rig.log.log());
    const qsizetype mark = rig.sim->mark();
    QVERIFY_THROWS_EXCEPTION(Failure, ReadMeasurements(unset, rig.host, rig.table, kOk, rig.labels));
    QVERIFY_THROWS_EXCEPTION(Failure, readTimeItems(unset, rig.host, rig.table, rig.labels));
    QCOMPARE(rig.linesUntilSentinel(mark), QStringList());
}

// Creates the QApplication that the rig's panel and labels need before any widget is built. The
// moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestReadout)
#include "test_readout.moc"
