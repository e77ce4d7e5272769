#pragma once

#include "platform/atomic_file.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QDebug;
class QPrinter;

namespace vq {

// The printer the next print goes to, as File > Print Setup chose it: a
// printer of the system, or a PDF file standing in for one.
struct PrinterChoice {
    QString printerName;  // empty: the PDF file
    QString pdfFile;
    // A PDF file the program names itself replaces a link in its place; one the user named is written where
    // it leads.
    Links pdfLinks = Links::Replace;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    bool colour = true;

    bool toPdf() const { return printerName.isEmpty(); }
    bool operator==(const PrinterChoice&) const = default;
};

QDebug operator<<(QDebug debug, const PrinterChoice& choice);

// The printers the system offers, and its default one (empty when none).
QStringList installedPrinters();
QString systemDefaultPrinter();

// The system's default printer, else the first one offered; with none
// installed, a PDF file at `pdfFile`.
PrinterChoice defaultPrinterChoice(const QStringList& printers, const QString& systemDefault,
                                   const QString& pdfFile);

// A QPrinter set up as the choice says, and the choice a configured QPrinter
// stands for (what the printer-setup dialog left in it).
void applyChoice(QPrinter& printer, const PrinterChoice& choice);
PrinterChoice choiceOf(const QPrinter& printer);

// One page being drawn for the chosen printer, in device units from the top
// left corner of the printable area (of the whole sheet for a PDF file).
// Every failure raises vq::Failure with the source "Printer"; a page that is
// not finished is abandoned when the object goes.
class PrintPage {
public:
    // `jobTitle` names the job in the print queue (the document's title in a PDF file).
    explicit PrintPage(const PrinterChoice& choice, const QString& jobTitle = QString());
    ~PrintPage();
    PrintPage(const PrintPage&) = delete;
    PrintPage& operator=(const PrintPage&) = delete;

    // W and H of the page as the printer reports them once it is prepared.
    QSizeF size() const;
    // Device units per inch, to size a picture for the page.
    int resolution() const;

    void drawImage(const QRectF& target, const QImage& image);
    // One line of text in the printer's default face, its top left corner at `topLeft`.
    void drawText(const QPointF& topLeft, const QString& text, int pointSize, const QColor& colour);
    // Ends the document, which sends the page.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Prints plain text on the chosen printer, upright, on as many pages as it
// needs, with margins of its own. Raises vq::Failure like PrintPage.
void printText(const PrinterChoice& choice, const QString& text, const QFont& font,
               const QString& jobTitle = QString());

}  // namespace vq
