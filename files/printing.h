#pragma once

#include "language/messages.h"
#include "platform/printer.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <functional>

namespace vq {

class Failure;

class CommandChannel;
class DialogHost;
class Graph;
struct LiveSnapshot;

// Where a print goes, in the program folder, when the system has no printer.
inline const QString kPrintFileName = QStringLiteral("print.pdf");

// What the user is told once a page is sent, for a print job named `job`.
QString printedWhere(const PrinterChoice& printer, const QString& job);

// The system's default printer, or the PDF file in the program folder when it has none.
PrinterChoice startupPrinter(const QString& programFolder);

// File > Print and File > Print Setup: the printer chosen for the next
// prints, and the one-page printout of the graph with its scales.
class Printing {
public:
    struct Sources {
        Graph& graph;
        std::function<LiveSnapshot()> live;  // the scale labels shown
        MessageText message;
        std::function<QString()> title;  // the main window's title as shown
    };

    Printing(CommandChannel& channel, DialogHost& host, Sources sources, PrinterChoice printer);

    // Prints the page: acquisition is paused, the graph restyled and put
    // back, and live display, when it ran, resumes once the page is sent.
    // A failure is logged as "cmdPrint_Click : ...", told in a message box, and leaves acquisition stopped.
    void cmdPrint_Click();
    // Asks for the printer of the next prints, the dialog titled `title`;
    // cancelling keeps the one chosen.
    void mnbPrintSetup_Click(const QString& title = QStringLiteral("Print Setup"));
    // Prints text (the status report) on the chosen printer; raises vq::Failure.
    void printText(const QString& text, const QFont& font);
    // Prints a picture (a saved waveform's) on one page of the chosen printer,
    // as large as the page takes it; raises vq::Failure.
    void printPicture(const QImage& picture);

    const PrinterChoice& printer() const { return printer_; }

private:
    void printPage();
    // The window's title and the date and time: the job's name in the print queue.
    QString jobTitle() const;
    // Says where the page went: the PDF file, or the printer and the job's name.
    void tellWhere(const QString& job);
    // A print that failed says why, naming the printer or file.
    void tellFailure(const Failure& failure);

    CommandChannel& channel_;
    DialogHost& host_;
    Sources sources_;
    PrinterChoice printer_;
    QString defaultPdf_;
};

}  // namespace vq
