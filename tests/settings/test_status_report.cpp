// Setup > Status Report: the settings table through the report template,
// filled the same way every time, every value shown also when the template
// falls short; printing and saving the report as shown.
#include "handler/dialog_host.h"
#include "language/caption_text.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/user_settings.h"
#include "settings/frm_setup.h"
#include "settings/report_template.h"
#include "settings/settings_table.h"
#include "settings/status_report.h"
#include "test_dialog_host.h"
#include "test_log_capture.h"
#include "test_windows.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

using namespace vq;

namespace {

using HostRecord = vq::test::RecordingHost;

// Gives no bytes when the file cannot be opened, so a missing shipped template turns into an empty
// text, which the marker check in the first test catches.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY leaves only this helper: the test counts as failed, but its caller runs on. The
// file is flushed and closed when the function ends, so it can be read straight afterwards.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString shippedTemplate() {
    return QString::fromUtf8(bytesOf(QStringLiteral(VQ_DATA_DIR "/default.sit")));
}

// Three values: "a" and "b" in column 0 ("Col0"), "c" in column 1 ("Col1").
SettingsTable threeValues() {
    SettingsTable table;
    // Row 0 of a column is its title, row 1 the number of its values, and the values start in row
    // 2. The count 0 keeps the columns after the second out of the report.
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        table.setCell(0, c, QStringLiteral("Col%1").arg(c));
        table.setCell(1, c, QStringLiteral("0"));
    }
    table.setCell(1, 0, QStringLiteral("2"));
    table.setCell(2, 0, QStringLiteral("a"));
    table.setCell(3, 0, QStringLiteral("b"));
    table.setCell(1, 1, QStringLiteral("1"));
    table.setCell(2, 1, QStringLiteral("c"));
    return table;
}

// The texts between the brackets of every slot after the marker.
QStringList slotContents(const QString& report) {
    QStringList contents;
    // Without the marker indexOf gives -1 and mid takes the whole text, so check for the marker
    // before relying on the result.
    const QString filled = report.mid(report.indexOf(kReportMarker));
    // A slot ends at the first closing bracket, so a value containing one would come back cut
    // short. This suits the shipped values, not the bracket values used further down.
    static const QRegularExpression slot(QStringLiteral("\\[([^\\]]*)\\]"));
    for (const QRegularExpressionMatch& m : slot.globalMatch(filled)) contents << m.captured(1);
    return contents;
}

}  // namespace

class TestStatusReport : public QObject {
    Q_OBJECT
private slots:
    void shippedTemplateHasASlotForEveryValue();
    void valuesGoDirectlyAfterTheirSlotsOpening_data();
    void valuesGoDirectlyAfterTheirSlotsOpening();
    void columnsGiveNoMoreValuesThanTheirRows_data();
    void columnsGiveNoMoreValuesThanTheirRows();
    void reportIsFilledAfreshEachShowing();
    void missingTemplateStillShowsEveryValue();
    void saveWritesTheReportAsShown_data();
    void saveWritesTheReportAsShown();
    void failedSaveKeepsTheOldFile();
    void printSendsTheSelectionOrTheWholeReport();
    void windowPictures_data();
    void windowPictures();
};

// Every one of the 70 values has its labelled slot, in table order.
void TestStatusReport::shippedTemplateHasASlotForEveryValue() {
    const SettingsTable table = shippedDefaults();
    const QString reportTemplate = shippedTemplate();
    QVERIFY(reportTemplate.contains(kReportMarker));
    const QString report = fillReport(reportTemplate, table);
    QVERIFY(!report.contains(kReportIncomplete));
    QStringList expected;
    // The shipped slots hold one blank and the value goes in front of it: 19200 in "[ ]" gives
    // "[19200 ]", read back as "19200 ".
    for (const ReportValue& v : reportValues(table)) expected << v.text + QLatin1Char(' ');
    // The expected texts come from reportValues itself, so the fixed number is what catches a
    // value lost there. The 71 lines in missingTemplateStillShowsEveryValue are these 70 and the
    // heading.
    QCOMPARE(expected.size(), 70);
    QCOMPARE(slotContents(report), expected);
    QVERIFY(report.contains(QStringLiteral("    Baud rate: [19200 ]\r\n")));
    QCOMPARE(report.count(QStringLiteral("    Coupling (0 AC, 1 DC, 2 GND): [1 ]\r\n")), 2);
    QVERIFY(report.contains(
        QStringLiteral("Language (1 English, 2 Chinese, 3 French, 4 Russian, 5 spare): [1 ]")));
    QVERIFY(report.endsWith(QStringLiteral("\r\n")));
}

void TestStatusReport::valuesGoDirectlyAfterTheirSlotsOpening_data() {
    QTest::addColumn<QString>("reportTemplate");
    QTest::addColumn<QString>("report");
    // What follows when slots run out in a text without a final line break: that break, an empty
    // line and the heading. Each value left over then gets a line with its column title, its place
    // in the column counted from 1, and its text, so "b" becomes "Col0 2: b".
    const QString rest = QLatin1String("\r\n\r\n") + kReportIncomplete + QLatin1String("\r\n");
    QTest::newRow("empty slots hold the value") << "(RS)[][][]"
                                                << "(RS)[a][b][c]";
    QTest::newRow("a blank stays behind the value") << "(RS)x: [ ]\r\ny: [  ]\r\nz: [ ]\r\n"
                                                    << "(RS)x: [a ]\r\ny: [b  ]\r\nz: [c ]\r\n";
    // Four slots for three values: the last one stays empty, and that does not make the report
    // incomplete.
    QTest::newRow("text before the marker is never filled") << "[keep] (RS) [] [] [] []"
                                                            << "[keep] (RS) [a] [b] [c] []";
    QTest::newRow("too few slots") << "(RS) [ ]"
                                   << "(RS) [a ]" + rest + "Col0 2: b\r\nCol1 1: c\r\n";
    // No bracket counts as a slot here, so all three values are listed. The template already ends
    // in a line break, so one more is enough for the empty line before the heading.
    QTest::newRow("no marker") << "[ ][ ][ ]\r\n"
                               << "[ ][ ][ ]\r\n\r\n" + kReportIncomplete +
                                      "\r\nCol0 1: a\r\nCol0 2: b\r\nCol1 1: c\r\n";
    // With nothing above it, the heading starts the report without an empty line.
    QTest::newRow("no template") << "" << kReportIncomplete + "\r\nCol0 1: a\r\nCol0 2: b\r\nCol1 1: c\r\n";
    // The second bracket has no end and is no slot: "a" fills the first one, "b" and "c" go to the
    // list.
    QTest::newRow("a bracket never closed") << "(RS) [ ] [ "
                                            << "(RS) [a ] [ " + rest + "Col0 2: b\r\nCol1 1: c\r\n";
}

void TestStatusReport::valuesGoDirectlyAfterTheirSlotsOpening() {
    QFETCH(QString, reportTemplate);
    QTEST(fillReport(reportTemplate, threeValues()), "report");
}

// A count no row can hold, or none at all, never runs the fill past the
// table; values holding brackets open no slot of their own.
void TestStatusReport::columnsGiveNoMoreValuesThanTheirRows_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("values");
    QTest::newRow("the column's own") << "2" << 3;
    // The count is cut to the rows that exist: column 0 gives 8 values and column 1 its "c", 9 in
    // all.
    QTest::newRow("more than the rows") << "99999" << 9;
    // A count below zero gives no values from column 0, as do the two unreadable counts after it,
    // which leaves only "c".
    QTest::newRow("negative") << "-4" << 1;
    QTest::newRow("not a number") << "two" << 1;
    QTest::newRow("empty") << "" << 1;
}

void TestStatusReport::columnsGiveNoMoreValuesThanTheirRows() {
    QFETCH(QString, count);
    QFETCH(int, values);
    SettingsTable table = threeValues();
    table.setCell(1, 0, count);
    table.setCell(2, 0, QStringLiteral("]"));
    table.setCell(3, 0, QStringLiteral("[x"));
    QCOMPARE(reportValues(table).size(), values);
    // One slot for each expected value, so a single value too many would bring up the incomplete
    // heading.
    const QString slotted = QStringLiteral("(RS)") + QStringLiteral("[]").repeated(values);
    const QString report = fillReport(slotted, table);
    QVERIFY2(!report.contains(kReportIncomplete), qPrintable(report));
    // "]" makes the first slot "[]]" and "[x" makes the second "[[x]". If the bracket inside "[x"
    // were taken for a slot, "c" would land there and not in the third.
    if (values == 3) QCOMPARE(report, QStringLiteral("(RS)[]][[x][c]"));
    // Whatever column 0 claims, the value of column 1 still comes last with its own column and
    // place.
    QCOMPARE(reportValues(table).constLast(), (ReportValue{1, 1, QStringLiteral("c")}));
}

// Shown twice in a row the report is the same; a changed table shows at the next showing.
void TestStatusReport::reportIsFilledAfreshEachShowing() {
    QTemporaryDir folder;
    // The template has to be in the folder before StatusReport is built, since a missing one is
    // already logged during construction.
    writeFile(folder.filePath(StatusReport::kTemplateFile), shippedTemplate().toUtf8());
    SettingsTable table = shippedDefaults();
    HostRecord host;
    FrmSetup window;
    test::LogCapture log;
    // The report works on this very table, not on a copy: the change made in the third round has
    // to show. The empty last argument leaves it without a print function, so cmdPrint is not
    // clicked here.
    StatusReport report(table, host, window, folder.path(), {});
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        if (i == 2) table.setCell(2, 12, QStringLiteral("4"));
        // Set up before mnbConf_Click, because the text is read while the window is up. The click
        // on cmdOK then closes it, which the visibility check after the call depends on.
        test::onceShown(window, [&] {
            shown << window.reportText();
            window.cmdOK->click();
        });
        report.mnbConf_Click();
        QVERIFY(!window.isVisible());
    }
    // Three texts mean the callback ran in every round, and the indexes below stay in range.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0], fillReport(shippedTemplate(), shippedDefaults()));
    QCOMPARE(shown[1], shown[0]);
    QVERIFY(shown[2].contains(QStringLiteral("5 spare): [4 ]")));
    // The host is asked to repaint once for each showing.
    QCOMPARE(host.repaints, 3);
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.text()));
}

void TestStatusReport::missingTemplateStillShowsEveryValue() {
    QTemporaryDir folder;
    HostRecord host;
    FrmSetup window;
    test::LogCapture log;
    const SettingsTable table = shippedDefaults();
    StatusReport report(table, host, window, folder.path(), {});
    // Checked before fillReport is called, so the one message belongs to the construction. The
    // size check also guards the index in the next check.
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages()[0].startsWith(QStringLiteral("frmSetup.Form_Load : ")), qPrintable(log.text()));
    report.fillReport();
    // The text ends in a line break, which would otherwise give an empty last part and 72 entries.
    const QStringList lines = window.reportText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 71);
    QCOMPARE(lines[0], kReportIncomplete);
    QCOMPARE(lines[1], QStringLiteral("RS232 1: 19200"));
    QCOMPARE(lines[70], QStringLiteral("Language 1: 1"));
}

void TestStatusReport::saveWritesTheReportAsShown_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("the preset name") << "default.sir"
                                     << "default.sir";
    QTest::newRow("a name without .sir gets it") << "monday"
                                                 << "monday.sir";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestStatusReport::saveWritesTheReportAsShown() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QTemporaryDir folder;
    writeFile(folder.filePath(StatusReport::kTemplateFile), shippedTemplate().toUtf8());
    HostRecord host;
    FrmSetup window;
    const SettingsTable table = shippedDefaults();
    StatusReport report(table, host, window, folder.path(), {});
    report.fillReport();
    // Typed into the window after the fill and without a final line break. The saved file must
    // hold it too, so saving has to take the window's text and not fill the template again.
    window.txtSetup->appendPlainText(QStringLiteral("Checked by: Ann"));
    dialogs::ScopedAnswers answers;
    // The empty name in the data row is turned into a null one, the answer for a cancelled dialog.
    answers.queueFile(chosen.isEmpty() ? QString() : folder.filePath(chosen));
    // Offered where the last file was chosen, else documents or home, never the program folder.
    const QString offered = documentFolder();
    QVERIFY(offered != folder.path());
    window.cmdSave->click();
    QCOMPARE(answers.fileQuestions(),
             (QList<dialogs::FileQuestion>{
                 {dialogs::FileQuestion::Mode::Save, QStringLiteral("Save Setup Report file"), offered,
                  QStringLiteral("default.sir"), QStringLiteral("*.sir (*.sir)")}}));
    // The star behind .sir also finds names that go on after it, so a leftover beside the report
    // would show up.
    QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.sir*")}, QDir::Files);
    QCOMPARE(files, written.isEmpty() ? QStringList{} : QStringList{written});
    if (written.isEmpty()) return;
    const QByteArray bytes = bytesOf(folder.filePath(written));
    QCOMPARE(bytes, window.reportText().toUtf8());
    QVERIFY(bytes.endsWith("Checked by: Ann"));
    // Equal counts mean that every line feed has its carriage return, the appended line included.
    QCOMPARE(bytes.count("\r\n"), bytes.count("\n"));
}

// A write that fails half-way, as on a full disk, is logged and the old file stays.
void TestStatusReport::failedSaveKeepsTheOldFile() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.sir"));
    writeFile(path, "the old report\r\n");
    HostRecord host;
    FrmSetup window;
    test::LogCapture log;
    const SettingsTable table = shippedDefaults();
    StatusReport report(table, host, window, folder.path(), {});
    // This folder has no template, so building the report has logged that. Cleared here, the log
    // holds only what the save adds.
    log.clear();
    report.fillReport();
    dialogs::ScopedAnswers answers;
    // Both answers are queued up front, since the file question and the message about the failure
    // come up within the same click.
    answers.queueFile(path);
    answers.queueMessage(true);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with "File too large" instead, so this must come before the limit is
    // lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The report is much longer than 64 bytes, so the write breaks off part-way. Only the soft
    // limit is lowered, because a lowered hard limit could not be raised again without privileges.
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // No check stands between this click and the restored limit: a failing one would return at
    // once and leave the limit on whatever the process writes later.
    window.cmdSave->click();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(bytesOf(path), QByteArray("the old report\r\n"));
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages()[0].startsWith(QStringLiteral("frmSetup.cmdSave_Click : Cannot write ")),
             qPrintable(log.text()));
    // The user is told too, the file and the system's reason named.
    QCOMPARE(answers.messageQuestions().size(), 1);
    QCOMPARE(answers.messageQuestions()[0].text,
             QStringLiteral("The file was not saved.\n\nCannot write %1: File too large").arg(path));
    // Hidden files are listed too, so a half-written file left under another name would be found.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kept.sir")});
}

void TestStatusReport::printSendsTheSelectionOrTheWholeReport() {
    QTemporaryDir folder;
    writeFile(folder.filePath(StatusReport::kTemplateFile), shippedTemplate().toUtf8());
    HostRecord host;
    FrmSetup window;
    test::LogCapture log;
    QStringList printed;
    QString printFailure;
    const SettingsTable table = shippedDefaults();
    // Stands in for the printer and collects the texts. It holds printFailure by reference, so
    // filling that string later turns the next print into a thrown Failure. A failed QCOMPARE in
    // here leaves only the lambda.
    StatusReport report(table, host, window, folder.path(), [&](const QString& text, const QFont& font) {
        if (!printFailure.isEmpty()) throw Failure(QStringLiteral("Printer"), printFailure);
        printed << text;
        QCOMPARE(font.family(), QStringLiteral("Times New Roman"));
    });
    report.fillReport();
    window.cmdPrint->click();
    QTextCursor cursor = window.txtSetup->document()->find(QStringLiteral("Trigger"));
    QVERIFY(!cursor.isNull());
    // With the anchor kept at the start of "Trigger", two lines down and on to the line's end
    // selects three lines. Down counts lines as laid out, so this holds only while they are not
    // wrapped.
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    window.txtSetup->setTextCursor(cursor);
    window.cmdPrint->click();
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[0], window.reportText());
    // Qt puts U+2029 between the paragraphs of a selection, so the printed selection must have
    // been turned back to the line ends the whole report uses.
    QCOMPARE(printed[1], QStringLiteral("Trigger\r\n    Source (0 CH1, 1 CH2, 2 EXT, 3 Line): [0 ]\r\n"
                                        "    Mode (0 Auto Level, 1 Auto, 2 Normal, 3 Single): [1 ]"));
    QVERIFY(log.messages().isEmpty());

    // From here on the print function throws. The same reason has to reach both the user's message
    // and the log, each with its own lead-in.
    printFailure = QStringLiteral("Cannot write /gone/print.pdf: No such file or directory");
    dialogs::ScopedAnswers answers(dialogs::ScopedAnswers::Kind::Message);
    answers.queueMessage(true);
    window.cmdPrint->click();
    QCOMPARE(answers.messageQuestions().size(), 1);
    QCOMPARE(answers.messageQuestions()[0].text,
             QStringLiteral("The page was not printed.\n\n") + printFailure);
    QCOMPARE(
        log.messages(),
        QStringList{"frmSetup.cmdPrint_Click : Cannot write /gone/print.pdf: No such file or directory"});
}

void TestStatusReport::windowPictures_data() {
    // The number picks the caption file, so 4 reads dso_la4.cap; the last column is what cmdOK
    // must then say.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("close");
    QTest::newRow("English") << 1 << "frmSetup_en.png"
                             << "Close";
    QTest::newRow("Russian") << 4 << "frmSetup_ru.png"
                             << "Закрыть";
}

// The report window as shown, captions from the language's file, saved for looking at.
void TestStatusReport::windowPictures() {
    QFETCH(int, language);
    QFETCH(QString, picture);
    QTemporaryDir folder;
    writeFile(folder.filePath(StatusReport::kTemplateFile), shippedTemplate().toUtf8());
    HostRecord host;
    FrmSetup window;
    const QString captions =
        QString::fromUtf8(bytesOf(QStringLiteral(VQ_DATA_DIR "/dso_la%1.cap").arg(language)));
    QVERIFY(LoadCaptions(window, captions));
    QTEST(plainCaption(window.cmdOK->text()), "close");
    const SettingsTable table = shippedDefaults();
    StatusReport report(table, host, window, folder.path(), {});
    // The pictures go to the folder named in the environment variable, or to the temporary folder
    // when it is not set.
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    // Stays false if the window never comes up, so the test fails then instead of passing without
    // a picture.
    bool saved = false;
    test::onceShown(window, [&] {
        window.repaint();
        // Taken before cmdOK closes the window. The test checks only that the picture could be
        // written; how it looks is left to the person who opens it.
        saved = window.grab().save(out + QLatin1Char('/') + picture);
        window.cmdOK->click();
    });
    report.mnbConf_Click();
    QVERIFY(saved);
}

QTEST_MAIN(TestStatusReport)
#include "test_status_report.moc"
