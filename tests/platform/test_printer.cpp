// The printer adapter on a PDF printer: which printer is the default, the
// QPrinter a choice sets up, the page's size, and a PDF file that is only
// replaced by a print that finished.
#include "platform/failure.h"
#include "platform/printer.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq;

namespace {

// A file that cannot be opened reads as empty, so a comparison with expected contents fails
// instead of needing a separate check.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The printer's name is left as it is by default, and without a name the choice goes to the PDF
// file. Page size, orientation and colour also keep their defaults, which the page size test
// relies on.
PrinterChoice pdfChoice(const QString& file) {
    PrinterChoice choice;
    choice.pdfFile = file;
    return choice;
}

}  // namespace

class TestPrinter : public QObject {
    Q_OBJECT
private slots:
    void defaultPrinter_data();
    void defaultPrinter();
    void choiceSetsUpThePrinterAndIsReadBack();
    void pageIsTheWholeSheetInDeviceUnits();
    void onlyAFinishedPrintReplacesThePdf();
    void unwritablePdfIsAFailure();
};

// An empty `chosen` stands for printing to PDF. The system's default counts only if it is among
// the installed printers: "old" is not in the list, so "laser" is expected.
void TestPrinter::defaultPrinter_data() {
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("systemDefault");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("no printer installed") << QStringList{} << QString() << QString();
    QTest::newRow("the system's default") << QStringList{"laser", "ink"} << "ink"
                                          << "ink";
    QTest::newRow("no default: the first") << QStringList{"laser", "ink"} << QString() << "laser";
    QTest::newRow("a default that is gone") << QStringList{"laser"} << "old"
                                            << "laser";
}

void TestPrinter::defaultPrinter() {
    QFETCH(QStringList, printers);
    QFETCH(QString, systemDefault);
    QFETCH(QString, chosen);
    const PrinterChoice choice =
        defaultPrinterChoice(printers, systemDefault, QStringLiteral("/p/print.pdf"));
    QCOMPARE(choice.printerName, chosen);
    // Having no printer name and printing to PDF must be the same thing. The PDF path, landscape
    // and colour are expected in each row, whichever printer is chosen.
    QCOMPARE(choice.toPdf(), chosen.isEmpty());
    QCOMPARE(choice.pdfFile, QStringLiteral("/p/print.pdf"));
    QCOMPARE(choice.orientation, QPageLayout::Landscape);
    QVERIFY(choice.colour);
}

void TestPrinter::choiceSetsUpThePrinterAndIsReadBack() {
    PrinterChoice choice = pdfChoice(QStringLiteral("/tmp/x/page.pdf"));
    choice.pageSize = QPageSize(QPageSize::Letter);
    // Portrait and grey are the opposite of what defaultPrinterChoice gives, so a setting that
    // applyChoice did not pass on would show up below.
    choice.orientation = QPageLayout::Portrait;
    choice.colour = false;
    QPrinter printer;
    applyChoice(printer, choice);
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.outputFileName(), choice.pdfFile);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(printer.colorMode(), QPrinter::GrayScale);
    // The choice is compared as a whole after the round trip, so what applyChoice writes and what
    // choiceOf reads must agree.
    QCOMPARE(choiceOf(printer), choice);
}

// W and H of a PDF page are the whole sheet, in the orientation chosen.
void TestPrinter::pageIsTheWholeSheetInDeviceUnits() {
    QTemporaryDir dir;
    PrinterChoice choice = pdfChoice(dir.filePath(QStringLiteral("a4.pdf")));
    PrintPage page(choice);
    // A4 is 297 by 210 mm; PDF pages are whole points, so the size may be off by a point.
    const double dotsPerMm = page.resolution() / 25.4;
    // A point is 1/72 inch. At 1200 dots per inch, for example, it is 16.7 device units, and 297
    // mm are about 14031. The width is the long side because the choice is landscape by default.
    const double point = page.resolution() / 72.0;
    QVERIFY2(std::abs(page.size().width() - 297 * dotsPerMm) <= point &&
                 std::abs(page.size().height() - 210 * dotsPerMm) <= point,
             qPrintable(QStringLiteral("%1 x %2").arg(page.size().width()).arg(page.size().height())));
    page.drawText({100, 100}, QStringLiteral("CH1 : 1.000 V Volts/Div"), 14, Qt::red);
    // The file is read only after finish, which is what puts the PDF in its place.
    page.finish();
    QVERIFY(bytesOf(choice.pdfFile).startsWith("%PDF"));
}

void TestPrinter::onlyAFinishedPrintReplacesThePdf() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the last page");
    }
    {
        // The inner scope matters: the page is destroyed at its end without finish having been
        // called, which is how a print is abandoned.
        PrintPage page(pdfChoice(file));
        page.drawText({10, 10}, QStringLiteral("never sent"), 10, Qt::black);
    }
    QCOMPARE(bytesOf(file), QByteArray("the last page"));
    // The abandoned print must not leave a second file listed beside the old one either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("print.pdf")});
    PrintPage page(pdfChoice(file));
    page.finish();
    QVERIFY(bytesOf(file).startsWith("%PDF"));
}

void TestPrinter::unwritablePdfIsAFailure() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing/print.pdf"));
    try {
        // The constructor itself must throw, since the folder "missing" is never created. A caller
        // thus learns of the bad path before drawing anything, and the message must begin with the
        // full path.
        PrintPage page(pdfChoice(file));
        QFAIL("a PDF file in a missing folder was opened");
    } catch (const Failure& failure) {
        QCOMPARE(failure.source(), QStringLiteral("Printer"));
        QVERIFY2(failure.description().startsWith(QStringLiteral("Cannot write ") + file),
                 qPrintable(failure.description()));
    }
    // With neither a printer name nor a PDF path there is nowhere to print, and printText must
    // report that as a Failure too.
    QVERIFY_THROWS_EXCEPTION(Failure, printText(pdfChoice(QString()), QStringLiteral("text"), QFont()));
}

QTEST_MAIN(TestPrinter)
#include "test_printer.moc"
