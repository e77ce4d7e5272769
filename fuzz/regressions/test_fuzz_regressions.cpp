// Inputs the fuzz targets once failed on, kept so that the faults stay mended.
#include "acquisition/trace.h"
#include "link/protocol.h"

#include <QtTest>

#include <limits>

class FuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    // A shift at the ends of the int range added to a sample overflowed int.
    void traceShiftAtTheEndsOfTheIntRange_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("sample");
        QTest::newRow("max + positive") << std::numeric_limits<int>::max() << 12118;
        QTest::newRow("min + negative") << std::numeric_limits<int>::min() << -17408;
    }
    void traceShiftAtTheEndsOfTheIntRange() {
        QFETCH(int, offset);
        QFETCH(int, sample);
        QByteArray block(vq::kHeaderSize, '\0');
        block.append(char(quint16(sample) >> 8)).append(char(quint16(sample) & 0xff));
        const QVector<double> y = vq::decodeTrace(block, offset);
        QCOMPARE(y.size(), 1);
        QCOMPARE(y[0], double(sample) + double(offset));
    }
};

QTEST_GUILESS_MAIN(FuzzRegressions)
#include "test_fuzz_regressions.moc"
