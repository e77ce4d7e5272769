// Quick load of a single-column file onto "Load1" and export of the message
// box to "text.csv", in the real main window against the simulator.

#include "files/quick_csv.h"
#include "language/messages.h"
#include "link/link_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/text_box.h"
#include "platform/user_settings.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cmath>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

// Three header lines and then three values, each line closed by CR LF. Parsed, it gives 10, -5 and
// 7 at points 0 to 2 and empty points after them.
const QByteArray kThreeValues = "Header\r\nUnits\r\nNotes\r\n10\r\n-5\r\n7\r\n";

// Writes the bytes and checks that all of them were taken; the file is closed when the QFile goes
// out of scope. A failed check returns from this helper only, so the calling test runs on.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Takes the y values of the first count points of a slot. Callers compare the list as a whole, so
// they keep empty points out of it: NaN is unequal even to itself.
QList<double> ys(const Graph& graph, int slot, int count) {
    QList<double> y;
    for (const QPointF& p : graph.plotData(slot).mid(0, count)) y << p.y();
    return y;
}

// The main window connected to the simulator and acquiring.
struct Connected {
    // Members are destroyed in reverse order, so the window goes first, while the simulator and
    // the folder still exist.
    ProgramFolder folder;
    Sim sim;
    std::unique_ptr<FrmDSO> w;
    // Returns false without making a window if the simulator did not come up. The device path is
    // put in the environment before the window is built and Start is clicked, so it is there
    // whichever of the two reads it. The state is read straight after the click, with no wait.
    bool start() {
        if (!sim.ok()) return false;
        qputenv("VQ410_COM2", sim.device().toLocal8Bit());
        w = std::make_unique<FrmDSO>();
        w->show();
        w->controls().cmdStart->click();
        return w->channel().state().acquiring();
    }
};

}  // namespace

// The parser is tested alone with a table of texts; the other tests drive the window through its
// menu or buttons. They answer its dialogs from a script, then look at slot 3 of the graph, the
// message box, the error log and the link phase. Tests that care about acquisition use Connected;
// the others build an unconnected window. The program folder is made before the window and
// outlives it.
class TestQuickCsv : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(10.0); }
    void pointsFromTheFourthLine_data();
    void pointsFromTheFourthLine();
    void loadDrawsLoad1AndExportWritesItBack();
    void loadReplacesABrowserOverlayInLoad1();
    void cancelChangesNothing();
    void aFileThatIsNotTextIsRefusedAndTold();
    void aFailedExportIsLoggedAndTold();
};

void TestQuickCsv::pointsFromTheFourthLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("first");  // NaN for an empty point
    const double e = std::nan("");
    QTest::addRow("three values") << QString(kThreeValues) << QList<double>{10, -5, 7, e};
    // Only the final CR LF is cut off, and the 7 is lost with it: a line without an end does not
    // count.
    QTest::addRow("last line without CR LF") << QString(kThreeValues).chopped(2) << QList<double>{10, -5, e};
    // Blanks around a number are accepted, so "  4 " gives 4. A letter, a fraction, a plus sign
    // and a lone minus each leave an empty point, and the following lines keep their places: -2
    // stays at point 5.
    QTest::addRow("blanks and a non-integer") << "h\r\nh\r\nh\r\n  4 \r\nx\r\n1.5\r\n+3\r\n-\r\n-2\r\n"
                                              << QList<double>{4, e, e, e, e, -2};
    // The range is that of a signed 16-bit integer, so -32768 is the lowest value read and 32768
    // is one too many.
    QTest::addRow("beyond 16 bits") << "h\r\nh\r\nh\r\n32768\r\n-32768\r\n" << QList<double>{e, -32768};
    // The 12 stands on the third line and so still counts as header; all points stay empty.
    QTest::addRow("fewer than four lines") << "a\r\nb\r\n12\r\n" << QList<double>{e, e};
    QTest::addRow("LF line ends, as Linux tools write") << "h\nh\nh\n1\n2\n3" << QList<double>{1, 2, e};
}

void TestQuickCsv::pointsFromTheFourthLine() {
    QFETCH(QString, text);
    QFETCH(QList<double>, first);
    const QVector<double> points = parseQuickCsv(text);
    // The result has 500 points however short the text is.
    QCOMPARE(points.size(), 500);
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (std::isnan(first[i]))
            QVERIFY2(std::isnan(points[i]), qPrintable(QString::number(i)));
        else
            QCOMPARE(points[i], first[i]);
    }

    // Lines past the 500th value are not read.
    QString many = QStringLiteral("h\r\nh\r\nh\r\n");
    // Each value equals its index, so 499.0 at the last point shows that reading began at the
    // first data line and skipped none.
    for (int i = 0; i < 600; ++i) many += QString::number(i) + QStringLiteral("\r\n");
    const QVector<double> capped = parseQuickCsv(many);
    QCOMPARE(capped.size(), 500);
    QCOMPARE(capped[499], 499.0);
}

void TestQuickCsv::loadDrawsLoad1AndExportWritesItBack() {
    Connected c;
    VQ_REQUIRE_SIM(c.sim);
    QVERIFY(c.start());
    FrmDSO& w = *c.w;
    const QString file = c.folder.file("single.csv");
    write(file, kThreeValues);

    dialogs::ScopedAnswers answers(dialogs::ScopedAnswers::Kind::File);
    LinkPhase whileAsked = LinkPhase::Idle;
    // This runs while the file question is open, the one moment at which the pause can be seen. By
    // the time the trigger returns, acquisition must be running again.
    answers.answerFiles([&](QWidget*, const dialogs::FileQuestion&) {
        whileAsked = w.channel().state().phase;
        return file;
    });
    // Read before the load, so that the question is compared with the folder in force when it was
    // asked.
    const QString offered = documentFolder();
    w.menu().mnbLoadCSV->trigger();
    QCOMPARE(answers.fileQuestions().size(), 1);
    const dialogs::FileQuestion& q = answers.fileQuestions().first();
    QCOMPARE(q.mode, dialogs::FileQuestion::Mode::Open);
    QCOMPARE(q.title, QStringLiteral("Load CSV file"));
    QCOMPARE(QDir(q.folder), QDir(offered));
    QCOMPARE(q.filter, QStringLiteral("*.csv (*.csv)"));
    QCOMPARE(whileAsked, LinkPhase::Paused);
    QVERIFY(w.channel().state().acquiring());

    Graph& graph = *w.controls().graphDSO;
    QVERIFY(graph.plotVisible(3));
    QCOMPARE(ys(graph, 3, 3), (QList<double>{10, -5, 7}));
    // The 500 points are centred on zero, which puts the first at x = -250.
    QCOMPARE(graph.plotData(3).value(0).x(), -250.0);
    // The box must give the text back with its CR LF pairs, since the export below is compared
    // with the file byte for byte.
    QCOMPARE(w.controls().txtMsg->toPlainText(), QString(kThreeValues));

    // Export, before the next block replaces the message box.
    w.menu().mnbExportCSV->trigger();
    QCOMPARE(c.folder.read("text.csv"), kThreeValues);
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

void TestQuickCsv::loadReplacesABrowserOverlayInLoad1() {
    ProgramFolder folder;
    FrmDSO w;
    Graph& graph = *w.controls().graphDSO;
    // All four overlay slots start full of 99, so both a leftover in slot 3 and a stray write to
    // slots 4 to 6 would show.
    for (int slot = 3; slot <= 6; ++slot) {
        graph.setPlotData(slot, QVector<double>(500, 99.0));
        graph.setPlotVisible(slot, true);
    }
    write(folder.file("single.csv"), kThreeValues);
    dialogs::ScopedAnswers answers(dialogs::ScopedAnswers::Kind::File);
    answers.queueFile(folder.file("single.csv"));
    w.controls().cmdLoadCSV->click();
    QCOMPARE(ys(graph, 3, 4).mid(0, 3), (QList<double>{10, -5, 7}));
    // The file has no fourth value. An empty point here, not 99, shows that the old curve was
    // replaced whole and not just overwritten at its first three points.
    QVERIFY(std::isnan(graph.plotData(3).value(3).y()));
    for (int slot = 4; slot <= 6; ++slot) QCOMPARE(ys(graph, slot, 1), QList<double>{99});
    // Quick load found acquisition idle and leaves it so.
    QCOMPARE(w.channel().state().phase, LinkPhase::Idle);
}

void TestQuickCsv::cancelChangesNothing() {
    Connected c;
    VQ_REQUIRE_SIM(c.sim);
    QVERIFY(c.start());
    FrmDSO& w = *c.w;
    w.controls().txtMsg->setPlainText(QStringLiteral("kept"));
    dialogs::ScopedAnswers answers(dialogs::ScopedAnswers::Kind::File);
    // An empty file name is the answer of a cancelled file question.
    answers.queueFile(QString());
    w.controls().cmdLoadCSV->click();
    QVERIFY(!w.controls().graphDSO->plotVisible(3));
    QCOMPARE(w.controls().txtMsg->toPlainText(), QStringLiteral("kept"));
    QVERIFY(w.channel().state().acquiring());
    QVERIFY(w.errorLog().text().isEmpty());
}

void TestQuickCsv::aFileThatIsNotTextIsRefusedAndTold() {
    Connected c;
    VQ_REQUIRE_SIM(c.sim);
    QVERIFY(c.start());
    FrmDSO& w = *c.w;
    Graph& graph = *w.controls().graphDSO;
    graph.setPlotData(3, QVector<double>(500, 99.0));
    w.controls().txtMsg->setPlainText(QStringLiteral("kept"));
    // The length is given because the bytes contain a NUL, at which a plain C string would end. It
    // is 9 for the header lines, 4 for \x89PNG, 2 for the control bytes and 2 for CR LF, 17 in
    // all.
    write(c.folder.file("picture.csv"), QByteArray("h\r\nh\r\nh\r\n\x89PNG\x00\x01\r\n", 17));

    dialogs::ScopedAnswers answers;
    answers.queueFile(c.folder.file("picture.csv"));
    // The load asks twice: first for the file, then to have the refusal acknowledged.
    answers.queueMessage(true);
    w.controls().cmdLoadCSV->click();
    QCOMPARE(answers.messageQuestions().size(), 1);
    QVERIFY2(answers.messageQuestions()[0].text.startsWith(w.messages().value(int(Message::ReadRefused))) &&
                 answers.messageQuestions()[0].text.contains(c.folder.file("picture.csv")),
             qPrintable(answers.messageQuestions()[0].text));
    // The slot was filled but not made visible, and the refused load must change neither.
    QVERIFY(!graph.plotVisible(3));
    QCOMPARE(ys(graph, 3, 1), QList<double>{99});
    QCOMPARE(w.controls().txtMsg->toPlainText(), QStringLiteral("kept"));
    const QString log = w.errorLog().text();
    // Each log entry ends in CR LF, so one pair means one entry.
    QCOMPARE(log.count(QStringLiteral("\r\n")), 1);
    QVERIFY2(log.contains(QStringLiteral("cmdLoadCSV_Click : ")) &&
                 log.contains(QStringLiteral("not a text file")),
             qPrintable(log));
    // The file was refused, not the line: acquisition goes on.
    QCOMPARE(w.channel().state().phase, LinkPhase::Acquiring);
    QVERIFY(w.controls().lblTest->isHidden());
    QCOMPARE(w.channel().replyTimeout(), CmdTimeout(w.channel().timing()));
}

void TestQuickCsv::aFailedExportIsLoggedAndTold() {
    ProgramFolder folder;
    FrmDSO w;
    // A folder where the file belongs: the write fails, and nothing in the folder is touched.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("text.csv")));
    w.controls().txtMsg->setPlainText(QStringLiteral("1,2,3\r\n"));
    dialogs::ScopedAnswers answers(dialogs::ScopedAnswers::Kind::Message);
    answers.queueMessage(true);
    w.controls().cmdExportCSV->click();
    QCOMPARE(answers.messageQuestions().size(), 1);
    // The message must name both the path and the reason.
    QVERIFY(
        answers.messageQuestions()[0].text.contains(folder.file("text.csv") + ": it is not a regular file"));
    const QString log = w.errorLog().text();
    QCOMPARE(log.count(QStringLiteral("\r\n")), 1);
    QVERIFY2(log.contains(QStringLiteral("cmdExportCSV_Click : ")), qPrintable(log));
    QVERIFY(QFileInfo(folder.file("text.csv")).isDir());
}

QTEST_MAIN(TestQuickCsv)
#include "test_quick_csv.moc"
