// The texts and names of a saved waveform: the data file from the blocks, the
// description's nine lines, the default name and the three files' names.

#include "files/save_text.h"
#include "files/waveform_files.h"

#include <QtTest>

using namespace vq;

namespace {

// A whole block whose samples are given by `sample(i)`, big-endian after the 14 header bytes.
QByteArray blockOf(const std::function<int(int)>& sample) {
    // The size is 14 header bytes plus 500 samples of two bytes each, 14 + 2 * 500 = 1014. The
    // header stays zero here.
    QByteArray block(1014, '\0');
    for (int i = 0; i < 500; ++i) {
        // Going through qint16 and then quint16 keeps the two's complement bits and makes the
        // shift work on an unsigned value. Sample 0 of the first ramp, -250, becomes 0xFF06 and is
        // stored as FF 06.
        const auto word = quint16(qint16(sample(i)));
        block[14 + 2 * i] = char(word >> 8);
        block[15 + 2 * i] = char(word & 0xFF);
    }
    return block;
}

// The two ramps differ at every index but one, so swapped columns show up: channel 1 runs from
// -250 to 249, channel 2 from 0 to 1497. Blocks, positions and labels are filled whatever the
// flags say, so when a channel is missing from the output, its flag is the cause and not absent
// data.
WaveformRecord record(bool on1, bool on2) {
    WaveformRecord r;
    r.displayed = {on1, on2};
    r.blocks = {blockOf([](int i) { return i - 250; }), blockOf([](int i) { return 3 * i; })};
    r.positions = {1.5, -2.0};
    r.voltsLabels = {QStringLiteral("10.00 mV"), QStringLiteral("1.000 V")};
    r.timePosition = -0.25;
    return r;
}

// A text ending in CR LF splits into one extra empty piece, which is dropped once: "a\r\n\r\n"
// gives "a" and "". A text without the final CR LF gives the same list as one with it, so callers
// check the ending separately.
QStringList crLfLines(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data". QFETCH finds
// values by column name and type, so a renamed or retyped column has to change in both places.
class TestSaveText : public QObject {
    Q_OBJECT
private slots:
    void dataFileOfTheDisplayedChannels_data();
    void dataFileOfTheDisplayedChannels();
    void samplesAreTheBlocksSigned16BitValues_data();
    void samplesAreTheBlocksSigned16BitValues();
    void aDisplayedChannelWithoutAWholeBlockHasNoData_data();
    void aDisplayedChannelWithoutAWholeBlockHasNoData();
    void descriptionLines_data();
    void descriptionLines();
    void descriptionStaysNineLines();
    void positions_data();
    void positions();
    void defaultNameIsMonthDayAndTime();
    void threeFilesShareOneBase_data();
    void threeFilesShareOneBase();
    void fileTypes();
};

// The expected lines follow from the ramps in record(): index 0 gives -250 and 0, index 499 gives
// 499 - 250 = 249 and 3 * 499 = 1497.
void TestSaveText::dataFileOfTheDisplayedChannels_data() {
    QTest::addColumn<bool>("on1");
    QTest::addColumn<bool>("on2");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("both") << true << true << "Channel 1,Channel 2"
                          << "-250,0"
                          << "249,1497";
    QTest::newRow("channel 1") << true << false << "Channel 1"
                               << "-250"
                               << "249";
    QTest::newRow("channel 2") << false << true << "Channel 2"
                               << "0"
                               << "1497";
}

void TestSaveText::dataFileOfTheDisplayedChannels() {
    QFETCH(bool, on1);
    QFETCH(bool, on2);
    QFETCH(QString, header);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QString text = BuildCSVText(record(on1, on2));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    // One header line and 500 sample lines make 501. The equal count of plain line feeds below
    // shows that no LF stands without its CR.
    QCOMPARE(text.count(QStringLiteral("\r\n")), 501);
    QCOMPARE(text.count(QLatin1Char('\n')), 501);
    const QStringList lines = crLfLines(text);
    QCOMPARE(lines.size(), 501);
    QCOMPARE(lines[0], header);
    QCOMPARE(lines[1], first);
    QCOMPARE(lines[500], last);
    QCOMPARE(lines[251], on1 ? (on2 ? QStringLiteral("0,750") : QStringLiteral("0")) : QStringLiteral("750"));
    // The header is left out because "Channel 1" itself contains a space.
    const QString samples = lines.mid(1).join(QString());
    QVERIFY(!samples.contains(QLatin1Char(' ')) && !samples.contains(QLatin1Char('"')));
}

void TestSaveText::samplesAreTheBlocksSigned16BitValues_data() {
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("lo");
    QTest::addColumn<QString>("written");
    // The sign comes from the high byte alone. FF 80 is 65408 - 65536 = -128, while 00 FF stays
    // 255 although the top bit of its low byte is set.
    QTest::newRow("FF 80") << 0xFF << 0x80 << "-128";
    QTest::newRow("00 FF") << 0x00 << 0xFF << "255";
    QTest::newRow("FF 00") << 0xFF << 0x00 << "-256";
    QTest::newRow("00 00") << 0x00 << 0x00 << "0";
    // Beyond -256 to 255 the whole value is kept, not its low byte (300 is not -212).
    QTest::newRow("01 00") << 0x01 << 0x00 << "256";
    // 0x012C is 256 + 44 = 300, and 0xFED4 in the next row is 65236 - 65536 = -300. The last two
    // rows are the limits of 16 signed bits.
    QTest::newRow("01 2C") << 0x01 << 0x2C << "300";
    QTest::newRow("FE D4") << 0xFE << 0xD4 << "-300";
    QTest::newRow("7F FF") << 0x7F << 0xFF << "32767";
    QTest::newRow("80 00") << 0x80 << 0x00 << "-32768";
}

void TestSaveText::samplesAreTheBlocksSigned16BitValues() {
    QFETCH(int, hi);
    QFETCH(int, lo);
    QFETCH(QString, written);
    WaveformRecord r = record(true, false);
    r.blocks[0][14 + 2 * 7] = char(hi);
    r.blocks[0][15 + 2 * 7] = char(lo);
    QCOMPARE(crLfLines(BuildCSVText(r)).value(8), written);
}

void TestSaveText::aDisplayedChannelWithoutAWholeBlockHasNoData_data() {
    QTest::addColumn<bool>("on1");
    QTest::addColumn<bool>("on2");
    QTest::addColumn<QByteArray>("block2");
    QTest::newRow("channel 2 never arrived") << false << true << QByteArray();
    // One displayed channel without data voids the whole text, even though channel 1 could have
    // been written.
    QTest::newRow("channel 2 never arrived, channel 1 has one") << true << true << QByteArray();
    // At 1013 bytes the block lacks only the low byte of its last sample, which is enough for it
    // not to count as whole.
    QTest::newRow("channel 2 cut short") << true << true << blockOf([](int) { return 1; }).left(1013);
}

void TestSaveText::aDisplayedChannelWithoutAWholeBlockHasNoData() {
    QFETCH(bool, on1);
    QFETCH(bool, on2);
    QFETCH(QByteArray, block2);
    WaveformRecord r = record(on1, on2);
    r.blocks[1] = block2;
    // The message stands alone, with no header and no line end.
    QCOMPARE(BuildCSVText(r), QStringLiteral("No Measured Data!"));
    // A channel that is not displayed needs no block.
    r.displayed = {true, false};
    QCOMPARE(crLfLines(BuildCSVText(r)).size(), 501);
}

void TestSaveText::descriptionLines_data() {
    QTest::addColumn<bool>("on1");
    QTest::addColumn<bool>("on2");
    QTest::addColumn<QStringList>("lines5to9");
    // The five lines are both positions, both volts labels and the time position. Positions drop
    // needless zeros (-2.0 becomes "-2"), while labels are copied as they are. A hidden channel
    // gets "N" in its two lines, but the time position is written even when no channel is shown.
    QTest::newRow("both") << true << true << QStringList{"1.5", "-2", "10.00 mV", "1.000 V", "-0.25"};
    QTest::newRow("channel 2") << false << true << QStringList{"N", "-2", "N", "1.000 V", "-0.25"};
    QTest::newRow("none") << false << false << QStringList{"N", "N", "N", "N", "-0.25"};
}

void TestSaveText::descriptionLines() {
    QFETCH(bool, on1);
    QFETCH(bool, on2);
    QFETCH(QStringList, lines5to9);
    // The empty description must still produce its own line, or every later value would move up by
    // one.
    const QString text = descriptionText(QStringLiteral("/data/run1.png"), QStringLiteral("/data/run1.csv"),
                                         QStringLiteral("Ada"), QString(), record(on1, on2));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    QCOMPARE(text.count(QStringLiteral("\r\n")), 9);
    QCOMPARE(text.count(QLatin1Char('\n')), 9);
    const QStringList lines = crLfLines(text);
    QCOMPARE(lines.mid(0, 4), (QStringList{"/data/run1.png", "/data/run1.csv", "Ada", ""}));
    QCOMPARE(lines.mid(4), lines5to9);
}

// Values are told apart by line number only, so a line break typed into the author or description
// would push the rest out of place. Each break becomes one space, and a CR LF pair counts as a
// single break.
void TestSaveText::descriptionStaysNineLines() {
    const QString text =
        descriptionText(QStringLiteral("/a.png"), QStringLiteral("/a.csv"), QStringLiteral("two\r\nlines"),
                        QStringLiteral("one\nmore\rhere"), record(true, true));
    const QStringList lines = crLfLines(text);
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines[2], QStringLiteral("two lines"));
    QCOMPARE(lines[3], QStringLiteral("one more here"));
}

void TestSaveText::positions_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("0") << 0.0 << "0";
    // Negative zero compares equal to zero but would normally print with its sign, so it needs a
    // row of its own.
    QTest::newRow("-0") << -0.0 << "0";
    QTest::newRow("0.5") << 0.5 << "0.5";
    QTest::newRow("-1.25") << -1.25 << "-1.25";
    QTest::newRow("4") << 4.0 << "4";
    QTest::newRow("0.07 from the slide") << 0.07 << "0.07";
    // The sum is slightly more than 0.3 in binary. Writing at most 15 significant digits hides
    // that error, and the same limit cuts 1/3 after fifteen threes.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("15 digits") << 1.23456789012345 << "1.23456789012345";
    QTest::newRow("1/3") << 1.0 / 3.0 << "0.333333333333333";
}

void TestSaveText::positions() {
    QFETCH(double, value);
    QFETCH(QString, written);
    QCOMPARE(formatPosition(value), written);
}

// Each part is padded to two digits, so 3 February 09:05:07 gives 02 03 09 05 07. The year is not
// part of the name, so the same moment in another year gives the same name.
void TestSaveText::defaultNameIsMonthDayAndTime() {
    QCOMPARE(defaultSaveName(QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7))), QStringLiteral("0203090507"));
    QCOMPARE(defaultSaveName(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
             QStringLiteral("1231235959"));
}

void TestSaveText::threeFilesShareOneBase_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("base");
    QTest::newRow("with the extension") << "/data/run1.png"
                                        << "png"
                                        << "/data/run1.png"
                                        << "/data/run1";
    // The ending is matched without regard to case, and the picture keeps the spelling that was
    // chosen.
    QTest::newRow("in capitals") << "/data/RUN1.PNG"
                                 << "png"
                                 << "/data/RUN1.PNG"
                                 << "/data/RUN1";
    QTest::newRow("without one") << "/data/run1"
                                 << "png"
                                 << "/data/run1.png"
                                 << "/data/run1";
    QTest::newRow("another picture's") << "/data/run1.jpg"
                                       << "png"
                                       << "/data/run1.png"
                                       << "/data/run1";
    QTest::newRow("a four-letter one") << "/data/run1.jpeg"
                                       << "pcx"
                                       << "/data/run1.pcx"
                                       << "/data/run1";
    // The data file's ending is removed as well; otherwise the data file would become
    // run1.csv.csv.
    QTest::newRow("the data file's") << "/data/run1.csv"
                                     << "tif"
                                     << "/data/run1.tif"
                                     << "/data/run1";
    // Only known endings are replaced. ".v2" belongs to the name, so the new extension is added
    // after it.
    QTest::newRow("a dot in the name") << "/data/run.v2"
                                       << "bmp"
                                       << "/data/run.v2.bmp"
                                       << "/data/run.v2";
    QTest::newRow("a dot in the folder") << "/data.old/run1"
                                         << "jpg"
                                         << "/data.old/run1.jpg"
                                         << "/data.old/run1";
    QTest::newRow("short") << "/d/a"
                           << "png"
                           << "/d/a.png"
                           << "/d/a";
    // Removing the ending here would leave no file name at all, so ".png" is kept as the base.
    QTest::newRow("only an ending") << "/d/.png"
                                    << "png"
                                    << "/d/.png.png"
                                    << "/d/.png";
}

void TestSaveText::threeFilesShareOneBase() {
    QFETCH(QString, chosen);
    QFETCH(QString, extension);
    QFETCH(QString, picture);
    QFETCH(QString, base);
    const SaveNames names = saveNamesFor(chosen, extension);
    QCOMPARE(names.picture, picture);
    QCOMPARE(names.data, base + QStringLiteral(".csv"));
    QCOMPARE(names.description, base + QStringLiteral(".inf"));
}

void TestSaveText::fileTypes() {
    QStringList offered;
    for (int i = 0; i < kPictureTypeCount; ++i) {
        QCOMPARE(pictureTypeCode(i), i + 3);
        if (pictureTypeOffered(i)) offered << pictureTypeExtension(i);
    }
    QCOMPARE(offered, (QStringList{"bmp", "pcx", "tif", "png", "jpg"}));
    QCOMPARE(pictureTypeExtension(kDefaultPictureType), QStringLiteral("jpg"));
    // Index 3 has an extension but does not appear in the offered list above, so an index has to
    // be checked with pictureTypeOffered before it is shown as a choice.
    QCOMPARE(pictureTypeExtension(3), QStringLiteral("Ico"));
    QCOMPARE(saveFilter(QStringLiteral("png")), QStringLiteral("*.png (*.png)"));
}

QTEST_MAIN(TestSaveText)
#include "test_save_text.moc"
