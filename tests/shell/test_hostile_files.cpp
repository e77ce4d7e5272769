// Hostile files through the real loaders, each in a probe process of its own
// with a bounded address space: a link to a file that never ends
// (/proc/self/pagemap reports a size of 0), a FIFO a writer keeps feeding,
// files longer than their kind's limit and picture bombs. Each is refused,
// the probe's memory stays small, and it reads no more than the limit: the
// time is bounded by the limit, not measured.

#include "files/quick_csv.h"
#include "files/saved_waveform.h"
#include "language/localisation.h"
#include "settings/setup_file.h"
#include "settings/status_report.h"
#include "shell/command_console.h"
#include "test_program_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
constexpr qint64 kPictureCap = 64 * kMiB;
// What the probe reads beside the file: its own configuration, fonts and the like.
constexpr qint64 kReadSlack = 4 * kMiB;
// A Qt program with its libraries and fonts takes a few tens of megabytes; a
// file read whole or a picture of its header's size would take hundreds.
constexpr long kMemoryKb = 250 * 1024;

struct Outcome {
    bool finished = false;
    QString verdict;  // "read" or "refused ..."
    QString log;
    qint64 read = -1;
    long maxrssKb = -1;
};

Outcome runProbe(const QString& kind, const QString& path) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With AddressSanitizer the address space cannot be limited; its own limit on memory stands in.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":hard_rss_limit_mb=2048"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VQ_HOSTILE_PROBE), {kind, path});
    Outcome o;
    // A guard against a hang only: what bounds the time is the limit on what is read.
    o.finished = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!o.finished) p.kill();
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("rchar ")))
            o.read = line.mid(6).toLongLong();
        else if (line.startsWith(QLatin1String("maxrss_kb ")))
            o.maxrssKb = line.mid(10).toLong();
        else if (line.startsWith(QLatin1String("log ")))
            o.log = line.mid(4);
        else if (o.verdict.isEmpty())
            o.verdict = line;
    }
    if (!o.finished) o.verdict += QString::fromLocal8Bit(p.readAllStandardError());
    return o;
}

bool isAsanBuild() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

void linkToNeverEndingFile(const QString& path) {
    QFile::remove(path);
    QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), path));
}

// A file of the size that reads as zeros and takes no room on the disk.
void sparseFile(const QString& path, qint64 size) {
    QFile::remove(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
}

// A PCX header of one bit a pixel naming 65535 x 4095 pixels, and runs that fill it from 1 MB.
QByteArray pcxBomb() {
    QByteArray bytes(128, '\0');
    bytes[0] = 0x0A;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 1;
    bytes[8] = char(0xFE);  // x max 65534
    bytes[9] = char(0xFF);
    bytes[10] = char(0xFE);  // y max 4094
    bytes[11] = 0x0F;
    bytes[65] = 1;
    bytes[66] = 0x00;  // 8192 bytes a line
    bytes[67] = 0x20;
    bytes.append(QByteArray(1 << 20, char(0xFF)));  // runs of 63 of 0xFF
    return bytes;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray be32(quint32 v) {
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

// A PNG whose header names 40000 x 40000 grey pixels, with a scrap of data after it.
QByteArray pngBomb() {
    const QByteArray ihdr =
        QByteArray("IHDR") + be32(40000) + be32(40000) + QByteArray("\x08\x00\x00\x00\x00", 5);
    const QByteArray idat = QByteArray("IDAT") + QByteArray::fromHex("789c630000000100 01");
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    for (const QByteArray& chunk : {ihdr, idat, QByteArray("IEND")})
        png += be32(quint32(chunk.size() - 4)) + chunk + be32(crc32(chunk));
    return png;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

using Make = std::function<void(const QString& path)>;

}  // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT
private slots:
    void filesTheUserChoosesAreRefused_data();
    void filesTheUserChoosesAreRefused();
    void programFilesAreLoggedAndTheProgramStarts_data();
    void programFilesAreLoggedAndTheProgramStarts();
    void aFifoAWriterFeedsIsNeverOpened();
};

void TestHostileFiles::filesTheUserChoosesAreRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Make>("make");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<QString>("why");

    const Make neverEnds = linkToNeverEndingFile;
    const auto overCap = [](qint64 cap) { return Make([cap](const QString& p) { sparseFile(p, cap + 1); }); };
    const QString tooLong = QStringLiteral("it is longer than");
    const struct {
        const char* kind;
        const char* name;
        qint64 cap;
    } kinds[] = {{"description", "run.inf", vq::kMaxDescriptionBytes},
                 {"data", "run.csv", vq::kMaxDataBytes},
                 {"quickcsv", "single.csv", vq::kMaxQuickCsvBytes},
                 {"setup", "other.dso", vq::kMaxSetupBytes},
                 {"picture-png", "run.png", kPictureCap},
                 {"picture-pcx", "run.pcx", kPictureCap}};
    for (const auto& k : kinds) {
        // The browser's preview says only that it has no picture.
        const QString why =
            QString::fromLatin1(k.kind).startsWith(QLatin1String("picture")) ? QString() : tooLong;
        QTest::addRow("%s, a link to a file that never ends", k.kind)
            << k.kind << k.name << neverEnds << k.cap << why;
        QTest::addRow("%s, one byte over its limit", k.kind)
            << k.kind << k.name << overCap(k.cap) << k.cap << why;
    }
    const Make pcx = [](const QString& p) { writeFile(p, pcxBomb()); };
    QTest::addRow("a PCX bomb") << "picture-pcx"
                                << "bomb.pcx" << pcx << 2 * kMiB << QString();
    QTest::addRow("a PCX bomb named .png") << "picture-png"
                                           << "bomb.png" << pcx << 2 * kMiB << QString();
    const Make png = [](const QString& p) { writeFile(p, pngBomb()); };
    QTest::addRow("a PNG bomb") << "picture-png"
                                << "bomb.png" << png << kKiB << QString();
}

void TestHostileFiles::filesTheUserChoosesAreRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(Make, make);
    QFETCH(qint64, cap);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    make(path);
    const Outcome o = runProbe(kind, path);
    QVERIFY2(o.finished, qPrintable(o.verdict));
    QVERIFY2(o.verdict.startsWith(QLatin1String("refused")) && o.verdict.contains(why),
             qPrintable(o.verdict));
    QVERIFY2(o.read >= 0 && o.read <= cap + kReadSlack, qPrintable(QString::number(o.read)));
    // A picture over its limit is read to the limit before it is refused.
    const long memory = kMemoryKb + (cap >= kPictureCap ? long(2 * cap / kKiB) : 0);
    if (!isAsanBuild())
        QVERIFY2(o.maxrssKb > 0 && o.maxrssKb < memory, qPrintable(QString::number(o.maxrssKb)));
}

void TestHostileFiles::programFilesAreLoggedAndTheProgramStarts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("logged");

    const Make neverEnds = linkToNeverEndingFile;
    const auto overCap = [](qint64 cap) { return Make([cap](const QString& p) { sparseFile(p, cap + 1); }); };
    QTest::addRow("error log, a link to a file that never ends")
        << "dso.err" << neverEnds << "frmErrLog : Cannot read %1: it does not end where its size says";
    QTest::addRow("setup, a link to a file that never ends")
        << "default.dso" << neverEnds << "LoadSetup : Cannot read %1: it is longer than 64 KiB";
    QTest::addRow("setup over its limit")
        << "default.dso" << overCap(vq::kMaxSetupBytes) << "the file is kept as default.dso.bad";
    QTest::addRow("captions, a link to a file that never ends")
        << "dso_la1.cap" << neverEnds << "LoadAllCaptions : Cannot read %1: it is longer than 1 MiB";
    QTest::addRow("messages over their limit") << "dso_la1.msg" << overCap(vq::kMaxLanguageFileBytes)
                                               << "LoadMsgTable : Cannot read %1: it is longer than 1 MiB";
    QTest::addRow("command list, a link to a file that never ends")
        << "dso.cmd" << neverEnds << "cmdDSOcmd_Click : Cannot read %1: it is longer than 1 MiB";
    QTest::addRow("command list over its limit")
        << "dso.cmd" << overCap(vq::CommandConsole::kMaxListBytes) << "the console lists no command";
    QTest::addRow("report template, a link to a file that never ends")
        << "default.sit" << neverEnds << "frmSetup.Form_Load : Cannot read %1: it is longer than 1 MiB";
    // The about box shows no picture; nothing is logged for it.
    QTest::addRow("about picture, a link to a file that never ends") << "about.jpg" << neverEnds << QString();
}

void TestHostileFiles::programFilesAreLoggedAndTheProgramStarts() {
    QFETCH(QString, name);
    QFETCH(Make, make);
    QFETCH(QString, logged);
    const vq::test::ProgramFolder folder;
    const QString path = folder.file(name);
    make(path);
    const Outcome o = runProbe(QStringLiteral("program"), folder.path());
    QVERIFY2(o.finished && o.verdict == QLatin1String("read"), qPrintable(o.verdict));
    QVERIFY2(o.log.contains(logged.contains(QLatin1String("%1")) ? logged.arg(path) : logged),
             qPrintable(o.log));
    // Every program file together is read to its limit at most.
    QVERIFY2(o.read >= 0 && o.read <= 80 * kMiB, qPrintable(QString::number(o.read)));
    if (!isAsanBuild())
        QVERIFY2(o.maxrssKb > 0 && o.maxrssKb < kMemoryKb, qPrintable(QString::number(o.maxrssKb)));
}

// A FIFO in a file's place is refused before it is opened: a writer feeding it
// never makes a loader wait for its end, nor read what it writes.
void TestHostileFiles::aFifoAWriterFeedsIsNeverOpened() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fed"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess writer;
    writer.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("exec yes > \"$0\""), fifo});
    QVERIFY(writer.waitForStarted());
    for (const char* kind : {"description", "quickcsv", "setup", "picture-png"}) {
        const QString link = dir.filePath(QString::fromLatin1(kind) + QStringLiteral(".link"));
        QVERIFY(QFile::link(fifo, link));
        for (const QString& path : {fifo, link}) {
            const Outcome o = runProbe(QString::fromLatin1(kind), path);
            QVERIFY2(o.finished && o.verdict.startsWith(QLatin1String("refused")), qPrintable(o.verdict));
            QVERIFY2(o.read >= 0 && o.read <= kReadSlack, qPrintable(QString::number(o.read)));
        }
    }
    // The writer still waits for a reader; it ends by its id.
    writer.kill();
    writer.waitForFinished();
}

QTEST_MAIN(TestHostileFiles)
#include "test_hostile_files.moc"
