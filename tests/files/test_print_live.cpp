// Printing from the real main window against the simulator: the page lands
// in the PDF file of the program folder when no printer is installed, live
// display goes on after it, and a failed print leaves the window whole and
// stopped. The status report prints on the same printer.
#include "acquisition/live_controls.h"
#include "acquisition/trace_state.h"
#include "files/printing.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "settings/frm_setup.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

constexpr double kTimeScale = 10.0;

bool pdfIn(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

struct ScreenLook {
    QColor background, area, grid;
    bool frame;
    double width;
    static ScreenLook of(const Graph& g) {
        return {g.backgroundColor(), g.plotAreaColor(), g.axisGridColor(Graph::Axis::X), g.frameVisible(),
                g.plotLineWidth(1)};
    }
    bool operator==(const ScreenLook&) const = default;
};

}  // namespace

class TestPrintLive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void printWithNoPrinterInstalled_data();
    void printWithNoPrinterInstalled();
    void failedPrintLeavesTheWindowWholeAndStopped();
    void statusReportPrintsOnTheSamePrinter();
};

void TestPrintLive::initTestCase() {
    clock::setTimeScale(kTimeScale);
    // The PDF stand-in is what is tested: on a machine with a printer the page would go to paper.
    if (!installedPrinters().isEmpty()) QSKIP("this machine has a printer installed");
}

void TestPrintLive::printWithNoPrinterInstalled_data() {
    QTest::addColumn<bool>("connect");
    QTest::newRow("while live") << true;
    QTest::newRow("before Connect") << false;
}

// File > Print: the page goes to "print.pdf" in the program folder, the
// user is told so, the screen looks as before and live display goes on.
void TestPrintLive::printWithNoPrinterInstalled() {
    QFETCH(bool, connect);
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.resize(1200, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MainControls& c = w.controls();
    if (connect) {
        c.cmdStart->click();
        QVERIFY(w.channel().state().acquiring());
        QTRY_VERIFY_WITH_TIMEOUT(!w.liveControls().traces().Ch1Block.isEmpty(), 15000);
    }
    const LinkPhase before = w.channel().state().phase;
    const ScreenLook look = ScreenLook::of(*c.graphDSO);
    const QString pdf = folder.file(kPrintFileName);

    dialogs::ScopedAnswers answers;
    answers.queueMessage(true);
    w.menu().mnbPrint->trigger();
    QVERIFY(pdfIn(pdf));
    QCOMPARE(answers.messageQuestions().size(), 1);
    QVERIFY2(answers.messageQuestions()[0].text.contains(pdf),
             qPrintable(answers.messageQuestions()[0].text));
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
    // The job carries the window's title and the date, as a queue would list it.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString title = QString::fromUtf8(info.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(title.startsWith(QStringLiteral("Title:")), qPrintable(title));
    const QString day = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    QVERIFY2(title.contains(w.windowTitle().trimmed() + QLatin1Char(' ') + day), qPrintable(title));
    QVERIFY(ScreenLook::of(*c.graphDSO) == look);
    QVERIFY(c.lblTest->isHidden());
    QCOMPARE(w.channel().state().phase, before);
    if (!connect) return;

    QCOMPARE(c.lblConnect->text(), w.messages().value(7));
    w.liveControls().traces().Ch1Block.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!w.liveControls().traces().Ch1Block.isEmpty(), 15000);
    // The page of live traces, for looking at.
    QProcess tool;
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, out + QStringLiteral("/printed_page_live")});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
}

// A PDF file that cannot be written: one log entry and a message box, the
// screen as before, "Waiting" hidden, and the window shows acquisition
// stopped; Connect starts it again.
void TestPrintLive::failedPrintLeavesTheWindowWholeAndStopped() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    MainControls& c = w.controls();
    c.cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
    const ScreenLook look = ScreenLook::of(*c.graphDSO);

    dialogs::ScopedAnswers answers;
    answers.answerPrintSetups([&](QWidget* parent, const dialogs::PrintSetupQuestion& question) {
        [&] {
            QCOMPARE(parent, &w);
            QCOMPARE(question.current.pdfFile, folder.file(kPrintFileName));
        }();
        PrinterChoice choice = question.current;
        choice.pdfFile = folder.file(QStringLiteral("gone/page.pdf"));
        return std::optional<PrinterChoice>(choice);
    });
    w.menu().mnbPrintSetup->trigger();
    QCOMPARE(answers.printSetupQuestions().size(), 1);
    answers.queueMessage(true);
    c.cmdPrint->click();

    QVERIFY2(w.errorLog().text().count(QStringLiteral("\r\n")) == 1, qPrintable(w.errorLog().text()));
    QVERIFY2(w.errorLog().text().contains(QStringLiteral("cmdPrint_Click : Cannot write ")),
             qPrintable(w.errorLog().text()));
    // The user is told, in the language's words, and the file and the reason are named.
    QCOMPARE(answers.messageQuestions().size(), 1);
    const QString told = answers.messageQuestions()[0].text;
    QVERIFY2(told.startsWith(w.messages().value(int(Message::PrintFailed))) &&
                 told.contains(folder.file(QStringLiteral("gone/page.pdf"))) &&
                 told.contains(QStringLiteral("No such file or directory")),
             qPrintable(told));
    QVERIFY(ScreenLook::of(*c.graphDSO) == look);
    QVERIFY(c.lblTest->isHidden());
    QVERIFY(!w.channel().state().acquiring());
    QCOMPARE(c.lblConnect->text(), w.messages().value(8));
    QCOMPARE(c.spConnect->fillColor(), QColor(255, 0, 0));
    c.cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
}

// Setup > Status Report shows the table through the shipped template and
// prints it on the printer chosen for File > Print, while live display runs on.
void TestPrintLive::statusReportPrintsOnTheSamePrinter() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    w.controls().cmdStart->click();
    auto* report = static_cast<FrmSetup*>(w.windows().window(WindowId::Setup));
    QVERIFY(report);
    dialogs::ScopedAnswers answers;
    answers.queueMessage(true);
    QString shown;
    bool acquiringMeanwhile = false;
    test::onceShown(*report, [&] {
        shown = report->reportText();
        acquiringMeanwhile = w.channel().state().acquiring();
        report->cmdPrint->click();
        report->cmdOK->click();
    });
    w.menu().mnbConf->trigger();
    QVERIFY(shown.contains(QStringLiteral("    Baud rate: [19200 ]\r\n")));
    QVERIFY(!shown.contains(QStringLiteral("incomplete")));
    QVERIFY(acquiringMeanwhile);
    QVERIFY(w.channel().state().acquiring());
    QVERIFY(pdfIn(folder.file(kPrintFileName)));
    QCOMPARE(answers.messageQuestions().size(), 1);
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

QTEST_MAIN(TestPrintLive)
#include "test_print_live.moc"
