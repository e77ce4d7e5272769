/*
 * Prints the graph, a text or a picture on the chosen printer and then tells the user where the
 * output went. cmdPrint_Click runs printPage through runHandler: it holds the acquisition,
 * collects colours and texts, draws under PrintStyling and releases the hold. The print paths
 * share printer_, set at construction and replaced by mnbPrintSetup_Click. Job titles carry the
 * time, so a path makes its title once and uses it for both the job and the notice.
 */
#include "files/printing.h"

#include "acquisition/live_snapshot.h"
#include "files/graph_print.h"
#include "handler/acquisition_hold.h"
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "link/command_channel.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/graph.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace vq {

QString printedWhere(const PrinterChoice& printer, const QString& job) {
    if (printer.toPdf()) return QStringLiteral("Printed to the PDF file %1").arg(printer.pdfFile);
    return QStringLiteral("Sent to the printer %1 as \"%2\"; its queue shows the job under that name")
        .arg(printer.printerName, job);
}

PrinterChoice startupPrinter(const QString& programFolder) {
    return defaultPrinterChoice(installedPrinters(), systemDefaultPrinter(),
                                QDir(programFolder).filePath(kPrintFileName));
}

Printing::Printing(CommandChannel& channel, DialogHost& host, Sources sources, PrinterChoice printer)
    : channel_(channel), host_(host), sources_(std::move(sources)), printer_(std::move(printer)) {
    // Kept apart from printer_, whose file name the setup dialog may change, as the fallback for a
    // PDF choice with no name.
    defaultPdf_ = printer_.pdfFile;
}

void Printing::cmdPrint_Click() {
    runHandler(channel_, host_, QStringLiteral("cmdPrint_Click"), [this] {
        try {
            printPage();
        } catch (const Failure& failure) {
            tellFailure(failure);
            // Thrown on after the message, so runHandler meets the failure too.
            throw;
        }
    });
}

void Printing::tellFailure(const Failure& failure) {
    dialogs::showMessage(
        host_.hostWindow(), QStringLiteral("Print"),
        sources_.message(Message::PrintFailed) + QStringLiteral("\n\n") + failure.description());
}

void Printing::printPage() {
    // No trace update may draw in print colours or change the picture.
    AcquisitionHold hold(channel_, HoldEnd::ResumeIfItRan);
    Graph& graph = sources_.graph;
    const QColor channel1 = graph.plotColor(1);
    const QColor channel2 = graph.plotColor(2);
    const PrintTexts texts =
        printTexts(sources_.message, sources_.live(), sources_.title(), QDateTime::currentDateTime());
    const QString job = jobTitle();
    {
        // The inner block fixes the order: page is destroyed first, then styling puts the graph's
        // look back, and only then is the hold ended, so no resumed trace is drawn in print
        // colours.
        const PrintStyling styling(graph);
        PrintPage page(printer_, job);
        drawGraphPage(page, graph, texts, channel1, channel2);
        page.finish();
    }
    hold.end();
    tellWhere(job);
}

void Printing::mnbPrintSetup_Click(const QString& title) {
    const std::optional<PrinterChoice> chosen = dialogs::askPrintSetup(host_.hostWindow(), {title, printer_});
    // A cancelled dialog leaves the printer as it was.
    if (!chosen) return;
    printer_ = *chosen;
    if (printer_.toPdf()) {
        // A PDF "printer" with no file named writes where the program would by itself.
        const bool named = !printer_.pdfFile.trimmed().isEmpty();
        printer_.pdfFile = named ? QFileInfo(printer_.pdfFile).absoluteFilePath() : defaultPdf_;
        // A blank name and the default file give Replace; another named file gives Follow.
        printer_.pdfLinks = named && printer_.pdfFile != defaultPdf_ ? Links::Follow : Links::Replace;
    }
}

void Printing::printText(const QString& text, const QFont& font) {
    const QString job = jobTitle();
    // The vq:: is needed: inside the class the plain name means this member function.
    vq::printText(printer_, text, font, job);
    tellWhere(job);
}

void Printing::printPicture(const QImage& picture) {
    const QString job = jobTitle();
    PrintPage page(printer_, job);
    const QSizeF room = page.size();
    // An 800 x 400 picture on a page of 2000 x 3000 units grows to 2000 x 1000, and corner becomes
    // (0, 1000), which centres it.
    QSizeF fitted = QSizeF(picture.size()).scaled(room, Qt::KeepAspectRatio);
    const QPointF corner((room.width() - fitted.width()) / 2, (room.height() - fitted.height()) / 2);
    page.drawImage(QRectF(corner, fitted), picture);
    page.finish();
    tellWhere(job);
}

QString Printing::jobTitle() const {
    return sources_.title().trimmed() + QLatin1Char(' ') +
           QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

void Printing::tellWhere(const QString& job) {
    dialogs::showMessage(host_.hostWindow(), QStringLiteral("Print"), printedWhere(printer_, job));
}

}  // namespace vq
