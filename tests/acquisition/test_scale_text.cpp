// Scale tables, scale label parsing and the instrument's number pattern.
#include "test_log_capture.h"

#include "link/number_pattern.h"
#include "link/scale_label.h"
#include "link/scale_tables.h"
#include "platform/failure.h"

#include <QtTest>

#include <cmath>

// Checks the conversions between scale rows, their labels, the value texts sent to the instrument,
// and plain numbers. A slot with a `_data` partner runs once for each row that partner adds; the
// others hold their cases inline. tablesHoldEveryRow ties the pieces together: it takes each label
// back to its row, then multiplies its number by its unit factor and compares that with the value
// text. Bad input has three different outcomes here, and callers rely on the difference: a
// vq::Failure, a row of -1, or a logged message with 0 returned.
class TestScaleText : public QObject {
    Q_OBJECT

private slots:
    void numberPattern_data();
    void numberPattern();
    void numberPatternRejectsNonFinite();
    void twoDecimals_data();
    void twoDecimals();
    void tablesHoldEveryRow();
    void rowsFoundByExactLabel();
    void rowOutsideTableFails();
    void parseScaleLabel_data();
    void parseScaleLabel();
    void parseScaleLabelLogsWithoutNumber();
    void labelNumberFailsWithoutNumber();
    void unitFactors();
};

void TestScaleText::numberPattern_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1.0 << "1E0";
    // Three divisions of 500 us are 0.0015 s, expected as mantissa 1.5 and exponent -3: no
    // trailing zeros, and no padding in the exponent.
    QTest::newRow("delay 3 div at 500 us") << 3 * 500 * 1e-6 << "1.5E-3";
    QTest::newRow("negative") << -12.0 << "-1.2E1";
    QTest::newRow("zero") << 0.0 << "0E0";
    // Negative zero compares equal to zero but carries a sign bit, which must not reach the text
    // as "-0E0".
    QTest::newRow("negative zero") << -0.0 << "0E0";
    QTest::newRow("trigger -12") << -12.0 << "-1.2E1";
    QTest::newRow("offset 1 V from 2 div at 500 mV") << 2 * 500.0 / 1000 << "1E0";
    QTest::newRow("float noise dropped") << 0.1 + 0.2 << "3E-1";
    QTest::newRow("eleven digits kept") << 1.23456789012 << "1.23456789012E0";
    // The mantissa keeps eleven digits after the point: the twelfth here is 6, so ...012 goes up
    // to ...013.
    QTest::newRow("twelfth digit rounds") << 1.234567890126 << "1.23456789013E0";
    // Twelve nines after the point round up to 10, so the mantissa must fall back to 1 and the
    // exponent rise from 0 to 1.
    QTest::newRow("rounding carries into exponent") << 9.999999999999 << "1E1";
    QTest::newRow("small") << 2e-9 << "2E-9";
    QTest::newRow("large") << 123456.0 << "1.23456E5";
    QTest::newRow("minus fraction") << -0.75 << "-7.5E-1";
}

void TestScaleText::numberPattern() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(vq::formatNumberPattern(value), text);
}

void TestScaleText::numberPatternRejectsNonFinite() {
    // Neither NaN nor infinity can be written as a mantissa and exponent, so the call must throw
    // instead of returning text.
    QVERIFY_THROWS_EXCEPTION(vq::Failure, vq::formatNumberPattern(std::nan("")));
    QVERIFY_THROWS_EXCEPTION(vq::Failure, vq::formatNumberPattern(INFINITY));
}

void TestScaleText::twoDecimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 2.0 << "2.00";
    QTest::newRow("negative") << -1.5 << "-1.50";
    // -0.001 rounds to zero at two decimals, and the minus sign has to go with it.
    QTest::newRow("tiny negative is zero") << -0.001 << "0.00";
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("rounds") << 0.756 << "0.76";
}

void TestScaleText::twoDecimals() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(vq::formatTwoDecimals(value), text);
}

// What the tables must satisfy, row by row: every knob step has a label of
// four digits and its unit, found back at its own row; the label reads back
// as the value sent; the values climb 1, 2, 5 from the first row to the last.
void TestScaleText::tablesHoldEveryRow() {
    // The three alternatives put the point after the first, second or third of four digits, as in
    // "2.000 mV", "20.00 mV" and "500.0 us".
    const QRegularExpression labelForm(QStringLiteral(R"(^(\d\.\d{3}|\d{2}\.\d{2}|\d{3}\.\d) [num]?[Vs]$)"));
    for (const vq::Scale scale : {vq::Scale::Chan1, vq::Scale::Chan2, vq::Scale::Time}) {
        const bool time = scale == vq::Scale::Time;
        const int rows = vq::scaleRows(scale);
        QCOMPARE(rows, time ? vq::kTimeDivRows : vq::kVoltsDivRows);
        // Only read from row 1 on, after row 0 has replaced it, so the division below never sees
        // this zero.
        double previous = 0;
        for (int row = 0; row < rows; ++row) {
            const QString label = vq::scaleLabel(scale, row);
            QVERIFY2(labelForm.match(label).hasMatch(), qPrintable(label));
            // This also rules out duplicate labels: one text cannot be found at two different
            // rows.
            QCOMPARE(vq::findScaleRow(scale, label), row);
            bool isNumber = false;
            const double value = vq::scaleValue(scale, row).toDouble(&isNumber);
            QVERIFY(isNumber);
            const double factor = time ? vq::timeUnitFactor(label) : vq::voltsUnitFactor(label);
            // The tolerance is relative because values run from nanoseconds to seconds, and a
            // product such as 500 * 1e-6 need not equal the parsed 5E-4 to the last bit.
            QVERIFY2(std::abs(vq::scaleLabelNumber(label) * factor - value) <= value * 1e-9,
                     qPrintable(label));
            if (row > 0) {
                const double step = value / previous;
                // In a 1, 2, 5 sequence the ratios are 2/1 = 2, 5/2 = 2.5 and 10/5 = 2, so a
                // skipped or swapped row breaks the check.
                QVERIFY2(std::abs(step - 2) < 1e-9 || std::abs(step - 2.5) < 1e-9, qPrintable(label));
            }
            previous = value;
        }
        QVERIFY_THROWS_EXCEPTION(vq::Failure, vq::scaleLabel(scale, rows));
    }
    // The ends and the rows the instrument starts at.
    QCOMPARE(vq::voltsDivLabel(0), QString("2.000 mV"));
    QCOMPARE(vq::voltsDivValue(0), QString("2E-3"));
    QCOMPARE(vq::voltsDivLabel(8), QString("1.000 V"));
    QCOMPARE(vq::voltsDivValue(8), QString("1"));
    QCOMPARE(vq::voltsDivLabel(10), QString("5.000 V"));
    QCOMPARE(vq::timeDivLabel(0), QString("2.000 ns"));
    QCOMPARE(vq::timeDivValue(0), QString("2E-9"));
    QCOMPARE(vq::timeDivLabel(16), QString("500.0 us"));
    QCOMPARE(vq::timeDivValue(16), QString("5E-4"));
    QCOMPARE(vq::timeDivLabel(28), QString("5.000 s"));
}

void TestScaleText::rowsFoundByExactLabel() {
    QCOMPARE(vq::findTimeDivRow("5.000 s"), 28);
    QCOMPARE(vq::findTimeDivRow("2.000 ns"), 0);
    QCOMPARE(vq::findVoltsDivRow("500.0 mV"), 7);
    QCOMPARE(vq::findVoltsDivRow("1.000 V"), 8);
    // The match is exact: letter case and a leading blank both count, and a label that is not
    // found gives -1, not a failure.
    QCOMPARE(vq::findVoltsDivRow("1.000 v"), -1);
    QCOMPARE(vq::findVoltsDivRow(" 1.000 V"), -1);
    QCOMPARE(vq::findVoltsDivRow("Null"), -1);
    // This is a valid volts label, row 7 there, but the time table must not know it.
    QCOMPARE(vq::findTimeDivRow("500.0 mV"), -1);
}

void TestScaleText::rowOutsideTableFails() {
    // The volts rows run from 0 to 10, so 11 is the first one past the end.
    QVERIFY_THROWS_EXCEPTION(vq::Failure, vq::voltsDivValue(11));
    QVERIFY_THROWS_EXCEPTION(vq::Failure, vq::timeDivLabel(-1));
    QCOMPARE(vq::timeDivValue(28), QString("5"));
}

void TestScaleText::parseScaleLabel_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("value");
    QTest::newRow("500.0 mV") << "500.0 mV" << 0.5;
    QTest::newRow("1.000 V") << "1.000 V" << 1.0;
    QTest::newRow("2.000 mV") << "2.000 mV" << 0.002;
    QTest::newRow("micro offset") << "250.0uV" << 250e-6;
    QTest::newRow("negative offset") << "-1.50 V" << -1.5;
    QTest::newRow("time label ms") << "2.000 ms" << 0.002;
    QTest::newRow("seconds unchanged") << "5.000 s" << 5.0;
    // A nanosecond label comes back as its bare number, whereas timeUnitFactor gives 1e-9 for one,
    // so the two ways of reading a time are not interchangeable.
    QTest::newRow("nanoseconds not scaled") << "100.0 ns" << 100.0;
}

void TestScaleText::parseScaleLabel() {
    QFETCH(QString, label);
    QFETCH(double, value);
    QCOMPARE(vq::ParseScaleLabel(label), value);
}

void TestScaleText::parseScaleLabelLogsWithoutNumber() {
    // Has to exist before the calls below, so that their messages land in it.
    vq::test::LogCapture log;
    QCOMPARE(vq::ParseScaleLabel("Null"), 0.0);
    QCOMPARE(vq::ParseScaleLabel("500.0 mV"), 0.5);
    // The list is compared whole: the valid label parsed second must add no message.
    QCOMPARE(log.messages(), QStringList{R"(GetDType mismatch: "Null" is not a number)"});
}

void TestScaleText::labelNumberFailsWithoutNumber() {
    // The last three have number-like text that is not finite: 1e999 is beyond the range of a
    // double. They must fail like plain words do, not pass infinity or NaN on.
    for (const QString& label : {QString("Null"), QString("Not Initialized"), QString(), QString("1e999 V"),
                                 QString("nan  V"), QString("inf  V")}) {
        QVERIFY_THROWS_EXCEPTION(vq::Failure, vq::scaleLabelNumber(label));
    }
    // The unit is not applied here: "10.00 mV" gives 10, not 0.01.
    QCOMPARE(vq::scaleLabelNumber("10.00 mV"), 10.0);
}

void TestScaleText::unitFactors() {
    // The factor turns a label's number into seconds or volts: 500.0 us is 500 * 1e-6 = 5e-4 s.
    QCOMPARE(vq::timeUnitFactor("500.0 us"), 1e-6);
    QCOMPARE(vq::timeUnitFactor("2.000 ns"), 1e-9);
    QCOMPARE(vq::timeUnitFactor("1.000 ms"), 1e-3);
    QCOMPARE(vq::timeUnitFactor("1.000 s"), 1.0);
    QCOMPARE(vq::voltsUnitFactor("500.0 mV"), 1e-3);
    QCOMPARE(vq::voltsUnitFactor("1.000 V"), 1.0);
}

QTEST_GUILESS_MAIN(TestScaleText)
#include "test_scale_text.moc"
