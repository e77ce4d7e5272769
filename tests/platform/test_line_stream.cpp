// The serial line's byte stream without a port: reply lines and their cap,
// blocks read by count, drained abandoned blocks, expiry and the held cap.
// Every case runs with its bytes fed whole, byte by byte and in chunks of 7.
#include "platform/line_stream.h"

#include <QtTest>

#include <limits>
#include <utility>

using vq::LineStream;
using vq::LineTiming;

namespace {

// 9600 baud at 10 bits a byte: 100 bytes take 105 ms, 50 take 53; 100 ms of silence follow.
constexpr LineTiming kTiming{9600, 10, 100};
constexpr qsizetype kCap = LineStream::kLineCap;

const std::pair<const char*, int> kCuts[] = {{"whole", 0}, {"byte by byte", 1}, {"chunks of 7", 7}};

// Feeds the bytes at one time, whole (chunk 0) or cut into chunks of `chunk` bytes.
void feed(LineStream& stream, const QByteArray& bytes, quint32 now, int chunk) {
    if (chunk <= 0) return stream.feed(bytes, now);
    for (qsizetype at = 0; at < bytes.size(); at += chunk) stream.feed(bytes.mid(at, chunk), now);
}

QByteArrayList takeLines(LineStream& stream) {
    QByteArrayList lines;
    while (std::optional<QByteArray> line = stream.takeLine()) lines << *line;
    return lines;
}

QByteArray run(char c, qsizetype n) {
    return QByteArray(n, c);
}

// Bytes of every value, LF among them.
QByteArray binary(qsizetype n) {
    QByteArray bytes(n, '\0');
    for (qsizetype k = 0; k < n; ++k) bytes[k] = char(k * 7);
    return bytes;
}

LineStream streamAt(bool textReply = true) {
    LineStream stream;
    stream.setTiming(kTiming);
    stream.setTextReply(textReply);
    return stream;
}

}  // namespace

class LineStreamTest : public QObject {
    Q_OBJECT
private slots:
    void replyLines_data() {
        QTest::addColumn<bool>("textReply");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<int>("leftOver");
        QTest::addColumn<int>("chunk");
        const QByteArray x = run('x', 5000);
        const QByteArray y = run('y', 6000);
        const struct {
            const char* name;
            bool text;
            QByteArray bytes;
            QByteArrayList lines;
            int leftOver;
        } cases[] = {
            {"one reply", true, "1.000 V\n", {"1.000 V\n"}, 0},
            {"lines in order, the unfinished one held", true, "a\n\nb\nc", {"a\n", "\n", "b\n"}, 1},
            {"endless line cut at the cap, the next whole",
             true,
             x + "\nnext\n",
             {x.left(kCap) + "\n", "next\n"},
             0},
            {"a line of exactly the cap", true, x.left(kCap) + "\nok\n", {x.left(kCap) + "\n", "ok\n"}, 0},
            {"a line near the cap, the next in the same bytes",
             true,
             x.left(kCap - 6) + "\nnext line\n",
             {x.left(kCap - 6) + "\n", "next line\n"},
             0},
            {"endless line after a line not taken yet",
             true,
             "a\n" + y + "\nb\n",
             {"a\n", y.left(kCap) + "\n", "b\n"},
             0},
            {"two endless lines", true, x + "\n" + y + "\n", {x.left(kCap) + "\n", y.left(kCap) + "\n"}, 0},
            {"endless unfinished line held at the cap", true, "a\n" + y, {"a\n"}, int(kCap)},
            {"outside text replies long lines stay whole", false, x + "\n", {x + "\n"}, 0},
        };
        for (const auto& c : cases)
            for (const auto& [cut, chunk] : kCuts)
                QTest::addRow("%s / %s", c.name, cut) << c.text << c.bytes << c.lines << c.leftOver << chunk;
    }
    void replyLines() {
        QFETCH(bool, textReply);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, lines);
        QFETCH(int, leftOver);
        QFETCH(int, chunk);
        LineStream stream = streamAt(textReply);
        feed(stream, bytes, 0, chunk);
        QCOMPARE(takeLines(stream), lines);
        QCOMPARE(stream.heldSize(), qsizetype(leftOver));
    }

    // The oldest bytes go; the newest lines stay whole.
    void heldBytesStopAtTheCap_data() {
        QTest::addColumn<bool>("textReply");
        QTest::addColumn<int>("chunk");
        for (const bool text : {true, false})
            for (const auto& [cut, chunk] : kCuts)
                QTest::addRow("%s / %s", text ? "text reply" : "block read", cut) << text << chunk;
    }
    void heldBytesStopAtTheCap() {
        QFETCH(bool, textReply);
        QFETCH(int, chunk);
        LineStream stream = streamAt(textReply);
        constexpr int kLines = 20000;  // 120000 bytes
        QByteArray bytes;
        for (int k = 0; k < kLines; ++k) bytes += QByteArray::number(k).rightJustified(5, '0') + '\n';
        feed(stream, bytes, 0, chunk);
        QCOMPARE(stream.heldSize(), LineStream::kHeldCap);
        const QByteArrayList lines = takeLines(stream);
        QCOMPARE(lines.join().size(), LineStream::kHeldCap);
        // The first line may be the end of one cut off; every other line is whole.
        const int n = int(lines.size());
        for (int k = 1; k < n; ++k)
            QCOMPARE(lines[k], QByteArray::number(kLines - n + k).rightJustified(5, '0') + '\n');
        QCOMPARE(lines.last(), QByteArray("19999\n"));
    }

    void blockIsReadByCount_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("chunk");
        const struct {
            const char* name;
            QByteArray before, block, after;
        } cases[] = {
            {"LF bytes inside, a reply after", "", "ab\ncd\n\nef", "reply\n"},
            {"bytes held before the start begin the block", "\n\nxy", "\n\nxyz0", "ok\n"},
            {"every byte value, nothing after", "", binary(1014), ""},
            {"a block longer than the line cap keeps every byte", "", binary(3 * kCap), "ok\n"},
        };
        for (const auto& c : cases)
            for (const auto& [cut, chunk] : kCuts)
                QTest::addRow("%s / %s", c.name, cut) << c.before << c.block << c.after << chunk;
    }
    void blockIsReadByCount() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, after);
        QFETCH(int, chunk);
        LineStream stream = streamAt();
        feed(stream, before, 0, chunk);
        stream.startBlock(int(block.size()), 0);
        QVERIFY(stream.blockPending());
        feed(stream, block.mid(before.size(), 1), 1, chunk);
        QCOMPARE(stream.blockComplete(), block.size() == before.size() + 1);
        feed(stream, block.mid(before.size() + 1) + after, 2, chunk);
        QVERIFY(stream.blockComplete());
        QCOMPARE(stream.takeBlock(), block);
        QVERIFY(!stream.blockPending());
        QCOMPARE(stream.takeBlock(), QByteArray());
        QCOMPARE(takeLines(stream).join(), after);
    }

    // The rest of every abandoned block is drained, so the reply after it is the next line.
    void abandonedBlockIsDrainedByCount_data() {
        QTest::addColumn<QList<int>>("counts");    // blocks started one after the other
        QTest::addColumn<QList<int>>("received");  // bytes each got before the next start
        QTest::addColumn<int>("chunk");
        const struct {
            const char* name;
            QList<int> counts, received;
        } cases[] = {
            {"abandoned before its first byte", {50}, {0}},
            {"abandoned midway", {50}, {20}},
            {"abandoned by the next block, which is abandoned too", {30, 40}, {10, 0}},
            {"a complete block leaves nothing to drain", {10}, {10}},
        };
        for (const auto& c : cases)
            for (const auto& [cut, chunk] : kCuts)
                QTest::addRow("%s / %s", c.name, cut) << c.counts << c.received << chunk;
    }
    void abandonedBlockIsDrainedByCount() {
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, received);
        QFETCH(int, chunk);
        LineStream stream = streamAt();
        int missing = 0;
        for (qsizetype k = 0; k < counts.size(); ++k) {
            stream.startBlock(counts[k], 0);
            feed(stream, binary(received[k]), 0, chunk);
            missing += counts[k] - received[k];
        }
        stream.abandonBlock(0);
        QVERIFY(!stream.blockPending());
        QCOMPARE(stream.draining(), missing > 0);
        // The missing bytes are full of line ends; none of them becomes a line.
        feed(stream, run('\n', missing) + "reply\n", 1, chunk);
        QVERIFY(!stream.draining());
        QCOMPARE(takeLines(stream), QByteArrayList{"reply\n"});
        QCOMPARE(stream.takeBlock(), QByteArray());
    }

    // Bytes read late, by a reader the system scheduled late, came in time all
    // the same: a block or a drain they belong to goes on. Only a reader's
    // own look at a silent line gives it up.
    void bytesReadLateStillCount() {
        LineStream stream = streamAt(false);
        stream.startBlock(100, 0);
        stream.feed(binary(50), 0);
        stream.feed(binary(50), 60'000);
        QVERIFY(stream.blockComplete());
        QCOMPARE(stream.takeBlock().size(), 100);

        stream.startBlock(100, 0);
        stream.feed(binary(50), 0);
        stream.abandonBlock(1);
        stream.feed(run('\n', 50) + "reply\n", 60'000);
        QCOMPARE(takeLines(stream), QByteArrayList{"reply\n"});
    }

    // A block whose bytes stopped coming came short: abandoning it leaves
    // nothing to drain, so the replies after it are not taken for its rest.
    // One still coming, or not begun, is drained.
    void shortBlockIsNotDrained_data() {
        QTest::addColumn<int>("fed");        // bytes of the block that came at time 0
        QTest::addColumn<int>("abandonAt");  // ms
        QTest::addColumn<bool>("drained");
        // Silent for a byte's time (1 ms at 19200 baud) and the time-out (100 ms) after the last byte.
        QTest::newRow("bytes stopped for the time-out") << 30 << 101 << false;
        QTest::newRow("bytes came a moment ago") << 30 << 100 << true;
        QTest::newRow("no byte yet, within its time") << 0 << 600 << true;
    }
    void shortBlockIsNotDrained() {
        QFETCH(int, fed);
        QFETCH(int, abandonAt);
        QFETCH(bool, drained);
        LineStream stream;
        stream.setTiming({19200, 10, 100});
        stream.startBlock(1014, 0);
        stream.feed(binary(fed), 0);
        stream.abandonBlock(quint32(abandonAt));
        QCOMPARE(stream.draining(), drained);
        stream.feed("1.000 V\n", quint32(abandonAt));
        QCOMPARE(takeLines(stream), drained ? QByteArrayList() : QByteArrayList{"1.000 V\n"});
    }

    // A block, or the drain of one, ends once the line has been silent past the
    // bytes' transfer time plus the time-out; bytes that come move the end.
    void silenceEndsBlocksAndDrains_data() {
        QTest::addColumn<bool>("drain");
        QTest::addColumn<quint32>("start");
        QTest::addColumn<int>("fedAfter");   // ms after the start that 50 bytes come; -1 none
        QTest::addColumn<int>("lastAlive");  // ms after the start it is still going
        QTest::addColumn<int>("chunk");
        const struct {
            const char* name;
            int fedAfter, lastAlive;
        } cases[] = {
            {"silent from the start", -1, 205 - 1},
            {"50 bytes after 100 ms", 100, 100 + 153 - 1},
        };
        for (const bool drain : {false, true})
            for (const quint32 start : {quint32(1000), quint32(0xFFFFFF80)})
                for (const auto& c : cases)
                    for (const auto& [cut, chunk] : kCuts)
                        QTest::addRow("%s, %s%s / %s", drain ? "drain" : "block", c.name,
                                      start > 1000 ? " across the wrap" : "", cut)
                            << drain << start << c.fedAfter << c.lastAlive << chunk;
    }
    void silenceEndsBlocksAndDrains() {
        QFETCH(bool, drain);
        QFETCH(quint32, start);
        QFETCH(int, fedAfter);
        QFETCH(int, lastAlive);
        QFETCH(int, chunk);
        LineStream stream = streamAt();
        stream.startBlock(100, start);
        if (drain) stream.abandonBlock(start);
        const auto going = [&] { return drain ? stream.draining() : stream.blockPending(); };
        QVERIFY(going());
        if (fedAfter >= 0) feed(stream, binary(50), start + quint32(fedAfter), chunk);
        stream.expire(start + quint32(lastAlive));
        QVERIFY(going());
        stream.expire(start + quint32(lastAlive) + 1);
        QVERIFY(!going());
        // What comes after the end is neither block nor drain: it is the reply.
        feed(stream, "late\n", start + quint32(lastAlive) + 2, chunk);
        QCOMPARE(takeLines(stream), QByteArrayList{"late\n"});
        QVERIFY(!stream.blockComplete());
    }

    // While a block comes at the line's pace the reader may sleep for about the
    // time its missing bytes take, waking a little before the last of them
    // and before the line's pace from the first byte has the last one due,
    // never past the block's deadline, never long enough to fill the
    // terminal's input buffer, and not at all for a short wait.
    void restCoversTheMissingBytes_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("fed");  // bytes that came at fedAt ms after the start; 0 none
        QTest::addColumn<int>("fedAt");
        QTest::addColumn<int>("askAt");  // ms after the start the rest is asked for
        QTest::addColumn<quint32>("restMs");
        QTest::addColumn<quint32>("start");
        const struct {
            const char* name;
            int baud, count, fed, fedAt, askAt;
            quint32 rest;
        } cases[] = {
            {"nothing of the block yet", 9600, 1000, 0, 0, 50, 0},
            {"first bytes just came", 9600, 1000, 20, 5, 8, 0},
            {"arriving for a while, long to go", 9600, 1000, 20, 5, 9, 250},
            {"25 bytes to go, the rest ends before the last", 9600, 100, 75, 0, 10, 21},
            {"15 bytes to go", 9600, 100, 85, 0, 10, 10},
            {"12 bytes to go", 9600, 100, 88, 0, 10, 0},
            {"2000 bytes to go at 115200 baud, the longer rest ends earlier", 115200, 2100, 100, 0, 20, 152},
            {"a first burst, the rest held back: the rest ends before the block is due", 9600, 1000, 10, 0,
             900, 132},
            {"deadline in 13 ms, the last byte due by the pace already", 9600, 100, 50, 0, 140, 0},
            {"deadline in 8 ms", 9600, 100, 50, 0, 145, 0},
            {"deadline passed", 9600, 100, 50, 0, 200, 0},
            {"complete", 9600, 100, 100, 0, 20, 0},
            {"2 KiB to go at 115200 baud", 115200, 100'000, 100, 0, 20, 178},
        };
        for (const quint32 start : {quint32(1000), quint32(0xFFFFFFF0)})
            for (const auto& c : cases)
                QTest::addRow("%s%s", c.name, start > 1000 ? " across the wrap" : "")
                    << c.baud << c.count << c.fed << c.fedAt << c.askAt << c.rest << start;
    }
    void restCoversTheMissingBytes() {
        QFETCH(int, baud);
        QFETCH(int, count);
        QFETCH(int, fed);
        QFETCH(int, fedAt);
        QFETCH(int, askAt);
        QFETCH(quint32, restMs);
        QFETCH(quint32, start);
        LineStream stream;
        stream.setTiming({baud, 10, 100});
        stream.setTextReply(false);
        QCOMPARE(stream.restMs(start), quint32(0));
        stream.startBlock(count, start);
        if (fed > 0) stream.feed(binary(fed), start + quint32(fedAt));
        QCOMPARE(stream.blockMissing(), qsizetype(count - fed));
        QCOMPARE(stream.restMs(start + quint32(askAt)), restMs);
        // An abandoned block is drained as its bytes come: nobody sleeps on it.
        stream.abandonBlock(start + quint32(askAt));
        QCOMPARE(stream.restMs(start + quint32(askAt)), quint32(0));
    }

    // Waits longer than a wrapping millisecond count can look ahead are cut to the
    // longest it can, instead of wrapping round to a deadline already passed.
    void longWaitsStayAhead_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("count");
        QTest::newRow("longest time-out") << 110 << std::numeric_limits<int>::max() << 4;
        QTest::newRow("longest block at 1 baud") << 1 << 0 << std::numeric_limits<int>::max();
        QTest::newRow("long transfer and long time-out") << 300 << 1 << 60'000'000;
    }
    void longWaitsStayAhead() {
        QFETCH(int, baud);
        QFETCH(int, timeoutMs);
        QFETCH(int, count);
        constexpr quint32 kStart = 5;
        constexpr quint32 kLongest = std::numeric_limits<qint32>::max();
        LineStream stream;
        stream.setTiming({baud, 12, timeoutMs});
        QCOMPARE(vq::lineWaitMs(stream.timing(), count), kLongest);
        stream.startBlock(count, kStart);
        stream.expire(kStart + kLongest - 1);
        QVERIFY(stream.blockPending());
        stream.abandonBlock(kStart + kLongest - 1);
        stream.expire(2 * (kStart + kLongest - 1) - kStart);
        QVERIFY(stream.draining());
    }

    // A lost line ends what can no longer come and keeps what came.
    void lostLineKeepsWhatArrived() {
        LineStream stream = streamAt();
        stream.startBlock(4, 0);
        stream.feed("abcdx\n", 0);
        stream.lineLost();
        QCOMPARE(stream.takeBlock(), QByteArray("abcd"));
        QCOMPARE(takeLines(stream), QByteArrayList{"x\n"});

        stream.startBlock(10, 0);
        stream.feed("abc", 0);
        stream.lineLost();
        QVERIFY(!stream.blockPending());
        stream.startBlock(10, 0);
        stream.abandonBlock(0);
        QVERIFY(stream.draining());
        stream.lineLost();
        QVERIFY(!stream.draining());
        stream.feed("ok\n", 0);
        QCOMPARE(takeLines(stream), QByteArrayList{"ok\n"});
    }
};

QTEST_GUILESS_MAIN(LineStreamTest)
#include "test_line_stream.moc"
