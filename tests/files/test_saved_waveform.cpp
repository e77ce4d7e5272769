// The stored format of a saved waveform as the browser reads it: the nine
// description lines and the data file of raw samples.

#include "files/saved_waveform.h"
#include "platform/failure.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace vq;

namespace {

// The join puts CR LF only between the lines; the one added at the end completes the last line,
// which the parser would otherwise not count.
QString description(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// In order: picture, data file, author, description, the positions of channels 1 and 2, their
// volts per division, and the horizontal position. The refusal tests change one entry at a time,
// and entry n is reported as line n + 1.
const QStringList kBoth{"/data/run1.png", "/data/run1.csv", "Ann", "sine, 1 kHz", "1", "-0.5",
                        "1.000 V",        "500.0 mV",       "0"};

// The header gets its own line end, and the data lines are closed in the same way as description
// lines.
QString dataFile(const QString& header, const QStringList& lines) {
    return header + QStringLiteral("\r\n") + description(lines);
}

}  // namespace

// The tests build texts in memory and change a good one in a single place, so a refusal can be
// traced to that change. A description is parsed first, because it decides which header and how
// many columns the data file must have. Refusals arrive as Failure, and the tables check the part
// of its text that names the cause or the line. Only the last test touches the disk.
class TestSavedWaveform : public QObject {
    Q_OBJECT
private slots:
    void descriptionLinesAreReadAsWritten();
    void descriptionsNotOfTheFormAreRefused_data();
    void descriptionsNotOfTheFormAreRefused();
    void bothChannelsFillBothCurves();
    void aSingleColumnBelongsToTheSavedChannel();
    void missingLinesLeaveBothCurvesEmpty();
    void dataFilesNotOfTheFormAreRefused_data();
    void dataFilesNotOfTheFormAreRefused();
    void anOverlongFileIsNotRead();
    void lineFeedsAloneEndLinesToo();
};

void TestSavedWaveform::descriptionLinesAreReadAsWritten() {
    const WaveformDescription d = parseDescription(description(kBoth));
    QCOMPARE(d.picture, QStringLiteral("/data/run1.png"));
    QCOMPARE(d.dataFile, QStringLiteral("/data/run1.csv"));
    QCOMPARE(d.author, QStringLiteral("Ann"));
    QCOMPARE(d.description, QStringLiteral("sine, 1 kHz"));
    // Channels are numbered from 1 in the calls, but the arrays count from 0: voltsDiv[1] below
    // belongs to channel 2.
    QVERIFY(d.saved(1) && d.saved(2));
    QCOMPARE(d.positionOf(1), 1.0);
    QCOMPARE(d.positionOf(2), -0.5);
    QCOMPARE(d.voltsDiv[1], QStringLiteral("500.0 mV"));
    QCOMPARE(d.timePosition, QStringLiteral("0"));

    // Only channel 2 saved, empty author and description, a position written ".5".
    const WaveformDescription only2 = parseDescription(description(
        {"C:\\data\\run1.jpg", "C:\\data\\run1.csv", "", "", "N", ".5", "N", "10.00 mV", "-1.25"}));
    QVERIFY(!only2.saved(1));
    QVERIFY(only2.saved(2));
    QCOMPARE(only2.savedCount(), 1);
    QCOMPARE(only2.positionOf(2), 0.5);
    // An unsaved channel, marked N, has no position; asking for one throws and does not return a
    // number that could pass for real.
    QVERIFY_THROWS_EXCEPTION(Failure, only2.positionOf(1));
}

void TestSavedWaveform::descriptionsNotOfTheFormAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QStringList eight = kBoth;
    eight.removeLast();
    QTest::addRow("eight lines") << description(eight) << "8 complete lines";
    // The ninth line is there but has no end, so only 8 count as complete.
    QTest::addRow("last line without CR LF") << description(kBoth).chopped(2) << "8 complete lines";
    QTest::addRow("a tenth line") << description(kBoth + QStringList{"x"}) << "more than 9";
    // Text after the ninth line is refused even without a line end of its own.
    QTest::addRow("text after the ninth") << description(kBoth) + "tail"
                                          << "more than 9";
    // Joining nine lines gives eight line ends, so again the ninth is incomplete.
    QTest::addRow("LF line ends, the last line without one") << kBoth.join('\n') << "8 complete lines";
    QStringList binary = kBoth;
    // Control characters are refused even in free text such as the description. The explicit
    // length takes all three bytes.
    binary[3] = QString::fromLatin1("\x01\x02\xff", 3);
    QTest::addRow("binary") << description(binary) << "line 4";
    QStringList position = kBoth;
    position[4] = "one";
    QTest::addRow("position not a number") << description(position) << "line 5";
    // Qt's own number conversion accepts "nan", so a position needs more than a successful
    // conversion.
    position[4] = "nan";
    QTest::addRow("position nan") << description(position) << "line 5";
    position[4] = "0,5";
    QTest::addRow("decimal comma") << description(position) << "line 5";
    QStringList time = kBoth;
    // N is allowed for a channel that was not saved, but the horizontal position must be a number.
    time[8] = "N";
    QTest::addRow("no horizontal position") << description(time) << "line 9";
    QStringList picture = kBoth;
    // A name made of blanks counts as none.
    picture[0] = "  ";
    QTest::addRow("no picture") << description(picture) << "line 1";
    QTest::addRow("empty") << QString() << "0 complete lines";
}

void TestSavedWaveform::descriptionsNotOfTheFormAreRefused() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    try {
        parseDescription(text);
        // Reached only if the text was accepted. The handler below takes Failure alone, so an
        // exception of another type fails the row too.
        QFAIL("accepted");
    } catch (const Failure& failure) {
        QVERIFY2(failure.description().contains(reason), qPrintable(failure.description()));
    }
}

void TestSavedWaveform::bothChannelsFillBothCurves() {
    const WaveformDescription d = parseDescription(description(kBoth));
    QStringList lines;
    for (int i = 0; i < 500; ++i) lines << QStringLiteral("%1,%2").arg(i - 250).arg(-i);
    // Both ends of the signed 16-bit range must be accepted.
    lines[0] = "-32768,32767";
    const auto samples = parseSavedSamples(dataFile("Channel 1,Channel 2", lines), d);
    QCOMPARE(samples[0].size(), 500);
    QCOMPARE(samples[0][0], -32768.0);
    QCOMPARE(samples[1][0], 32767.0);
    QCOMPARE(samples[0][499], 249.0);
    QCOMPARE(samples[1][499], -499.0);
}

void TestSavedWaveform::aSingleColumnBelongsToTheSavedChannel() {
    const WaveformDescription only2 =
        parseDescription(description({"/d/a.png", "/d/a.csv", "", "", "N", "2", "N", "1.000 V", "0"}));
    // The single column goes to the second curve because the description marks channel 1 with N;
    // the first curve stays empty.
    const auto samples = parseSavedSamples(dataFile("Channel 2", {"10", "-20"}), only2);
    QVERIFY(std::isnan(samples[0][0]));
    QCOMPARE(samples[1][0], 10.0);
    QCOMPARE(samples[1][1], -20.0);
}

// Points no line fills stay empty for both curves: no phantom curve at zero.
void TestSavedWaveform::missingLinesLeaveBothCurvesEmpty() {
    const WaveformDescription d = parseDescription(description(kBoth));
    // The third line, "5,6", has no line end and is dropped, so the empty points begin at index 2
    // and not 3.
    const auto samples = parseSavedSamples(dataFile("Channel 1,Channel 2", {"1,2", "3,4"}) + "5,6", d);
    QCOMPARE(samples[0][1], 3.0);
    for (int k = 0; k < 2; ++k)
        for (int i = 2; i < 500; ++i) QVERIFY2(std::isnan(samples[k][i]), qPrintable(QString::number(i)));
}

void TestSavedWaveform::dataFilesNotOfTheFormAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    const QString header = "Channel 1,Channel 2";
    QTest::addRow("no measured data") << "No Measured Data!"
                                      << "No Measured Data!";
    QTest::addRow("empty") << QString() << "header";
    // This header would suit a waveform with channel 1 alone, but the description used here saves
    // both.
    QTest::addRow("header of another waveform") << dataFile("Channel 1", {"1"}) << "header";
    QTest::addRow("header only") << header + "\r\n"
                                 << "no samples";
    // One line more than the 500 points of a curve.
    QStringList many(501, "1,1");
    QTest::addRow("501 lines") << dataFile(header, many) << "501 data lines";
    QTest::addRow("not an integer") << dataFile(header, {"1,2", "1.5,2"}) << "data line 2";
    QTest::addRow("one value") << dataFile(header, {"1"}) << "data line 1";
    QTest::addRow("three values") << dataFile(header, {"1,2,3"}) << "data line 1";
    QTest::addRow("beyond 16 bits") << dataFile(header, {"32768,0"}) << "data line 1";
    // An empty line is refused and not skipped, since skipping it would move the later samples one
    // point forward.
    QTest::addRow("empty line") << dataFile(header, {"1,2", "", "3,4"}) << "data line 2";
    // The text begins with a NUL, so without its length of 4 it would be empty.
    QTest::addRow("binary") << dataFile(header, {QString::fromLatin1("\0\x01,2", 4)}) << "data line 1";
}

void TestSavedWaveform::dataFilesNotOfTheFormAreRefused() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const WaveformDescription d = parseDescription(description(kBoth));
    try {
        parseSavedSamples(text, d);
        QFAIL("accepted");
    } catch (const Failure& failure) {
        QVERIFY2(failure.description().contains(reason), qPrintable(failure.description()));
    }
}

// Files written by Linux tools end their lines with LF alone; they read as the program's own.
void TestSavedWaveform::lineFeedsAloneEndLinesToo() {
    const QString crlf = description(kBoth);
    QString lf = crlf;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const WaveformDescription d = parseDescription(lf);
    QCOMPARE(d.picture, parseDescription(crlf).picture);
    QCOMPARE(d.timePosition, QStringLiteral("0"));
    QString data = dataFile("Channel 1,Channel 2", {"1,2", "3,4"});
    // The header line ends in LF alone as well, and must still be recognised.
    data.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const auto samples = parseSavedSamples(data, d);
    QCOMPARE(samples[0][1], 3.0);
    QCOMPARE(samples[1][1], 4.0);
    QVERIFY(std::isnan(samples[0][2]));
}

void TestSavedWaveform::anOverlongFileIsNotRead() {
    QTemporaryDir dir;
    QFile file(dir.filePath("huge.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Growing the file sets its size to 8 MiB without writing any data, which is enough to pass
    // the limit.
    QVERIFY(file.resize(8 << 20));
    file.close();
    QVERIFY_THROWS_EXCEPTION(Failure, readSavedFile(file.fileName(), vq::kMaxDataBytes));
    // A file that does not exist is reported by the same exception type as one that is too long.
    QVERIFY_THROWS_EXCEPTION(Failure, readSavedFile(dir.filePath("missing.inf"), vq::kMaxDescriptionBytes));
    QCOMPARE(besideDescription("/data/run1.inf", "csv"), QStringLiteral("/data/run1.csv"));
}

// These tests make no windows, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestSavedWaveform)
#include "test_saved_waveform.moc"
