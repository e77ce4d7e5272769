/*
 * Prints pictures and text on a system printer or into a PDF file, with the Sheet class hiding
 * which of the two it is. A Sheet opens its device and starts the painter on construction, is
 * drawn on, and must be ended with finish(), which checks the outcome and puts a PDF file in
 * place; without that call its destructor abandons the print. PrintPage keeps one Sheet for a
 * caller that draws for itself, while printText lays out a text and starts new pages as needed.
 * The remaining functions list printers and carry settings between a PrinterChoice and a QPrinter.
 */
#include "platform/printer.h"

#include "platform/failure.h"

#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <optional>

namespace vq {
namespace {

const QString kSource = QStringLiteral("Printer");
// Enough for crisp text and lines; larger only makes coordinates longer.
constexpr int kPdfResolution = 600;
constexpr double kTextMarginMm = 20.0;

// The device a print draws on, begun on construction: a PDF file written
// whole and renamed into place, or a printer of the system.
class Sheet {
public:
    // An orientation given here overrides the choice's. Without margins a PDF page gets none,
    // while a printer keeps those it has.
    Sheet(const PrinterChoice& choice, const std::optional<QMarginsF>& marginsMm,
          std::optional<QPageLayout::Orientation> orientation, const QString& jobTitle) {
        const QPageLayout::Orientation upright = orientation.value_or(choice.orientation);
        if (choice.toPdf()) {
            if (choice.pdfFile.isEmpty()) throw Failure(kSource, QStringLiteral("No PDF file is chosen"));
            // An unfinished print never replaces the PDF file a former print left.
            try {
                file_.emplace(choice.pdfFile, choice.pdfLinks);
            } catch (const Failure& failure) {
                // Raised again under this file's source, so the caller sees "Printer" whichever
                // step failed.
                throw Failure(kSource, failure.description());
            }
            pdf_.emplace(&file_->device());
            pdf_->setResolution(kPdfResolution);
            pdf_->setCreator(QStringLiteral("vq410"));
            pdf_->setTitle(jobTitle);
            pdf_->setPageLayout(QPageLayout(choice.pageSize, upright, marginsMm.value_or(QMarginsF()),
                                            QPageLayout::Millimeter));
            device_ = &*pdf_;
            target_ = choice.pdfFile;
        } else {
            printer_.emplace(QPrinter::HighResolution);
            applyChoice(*printer_, choice);
            // The job's name in the queue, where the user looks for the page.
            printer_->setDocName(jobTitle);
            // Must follow applyChoice, which sets the choice's own orientation and would undo an
            // override such as printText's portrait.
            printer_->setPageOrientation(upright);
            if (marginsMm) printer_->setPageMargins(*marginsMm, QPageLayout::Millimeter);
            // Tested only now, because the answer concerns the printer whose name applyChoice has
            // just set.
            if (!printer_->isValid())
                throw Failure(kSource,
                              QStringLiteral("The printer %1 is not available").arg(choice.printerName));
            device_ = &*printer_;
            target_ = choice.printerName;
        }
        // A throw from the constructor does not run ~Sheet, only the destructors of the members; a
        // PDF file has not been committed by then.
        if (!painter_.begin(device_)) {
            throw Failure(kSource, QStringLiteral("Cannot start printing on %1").arg(target_));
        }
        painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                QPainter::SmoothPixmapTransform);
    }

    // The job is aborted before the painter ends, since ending the painter would otherwise
    // complete it. A PDF needs no such step: its file is put in place only by commit() in
    // finish().
    ~Sheet() {
        if (finished_) return;
        if (printer_) printer_->abort();
        if (painter_.isActive()) painter_.end();
    }

    QPainter& painter() { return painter_; }
    QPaintDevice& device() { return *device_; }
    QSizeF size() const { return {double(device_->width()), double(device_->height())}; }
    // Exactly one of printer_ and pdf_ is set once the constructor is through, so testing one is
    // enough.
    int resolution() const { return printer_ ? printer_->resolution() : pdf_->resolution(); }

    void newPage() {
        const bool ok = printer_ ? printer_->newPage() : pdf_->newPage();
        if (!ok) throw Failure(kSource, QStringLiteral("Cannot start a new page on %1").arg(target_));
    }

    void finish() {
        // Set before anything can fail, so that after a throw from here the destructor does not
        // try to abandon the print a second time.
        finished_ = true;
        // The painter must end before the commit below, because the PDF writer completes the
        // document only then.
        const bool ended = painter_.end();
        if (printer_) {
            if (!ended || printer_->printerState() == QPrinter::Error ||
                printer_->printerState() == QPrinter::Aborted)
                throw Failure(kSource, QStringLiteral("The printer %1 did not take the page").arg(target_));
            return;
        }
        if (!ended)
            throw Failure(kSource,
                          QStringLiteral("Cannot write %1: the page could not be finished").arg(target_));
        try {
            file_->commit();
        } catch (const Failure& failure) {
            throw Failure(kSource, failure.description());
        }
    }

private:
    // The order of these members matters: they are destroyed from the last to the first, so the
    // painter goes before its device, and the PDF writer before the file it writes into.
    std::optional<AtomicFile> file_;
    std::optional<QPdfWriter> pdf_;
    std::optional<QPrinter> printer_;
    // Points into pdf_ or printer_ and owns nothing.
    QPaintDevice* device_ = nullptr;
    QString target_;
    QPainter painter_;
    bool finished_ = false;
};

}  // namespace

QDebug operator<<(QDebug debug, const PrinterChoice& choice) {
    // Gives the caller's stream its own spacing back after nospace().
    const QDebugStateSaver saver(debug);
    debug.nospace() << "PrinterChoice(";
    if (choice.toPdf())
        debug << "PDF " << choice.pdfFile;
    else
        debug << "printer " << choice.printerName;
    debug << ", " << choice.pageSize.name() << ", "
          << (choice.orientation == QPageLayout::Landscape ? "landscape" : "portrait") << ", "
          << (choice.colour ? "colour" : "grey") << ')';
    return debug;
}

QStringList installedPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

QString systemDefaultPrinter() {
    return QPrinterInfo::defaultPrinterName();
}

PrinterChoice defaultPrinterChoice(const QStringList& printers, const QString& systemDefault,
                                   const QString& pdfFile) {
    PrinterChoice choice;
    choice.pdfFile = pdfFile;
    // A default that is not among the printers is passed over: with "A" and "B" offered and "C"
    // the default, "A" is chosen. With none offered the name stays empty, which makes toPdf()
    // true.
    if (printers.contains(systemDefault))
        choice.printerName = systemDefault;
    else if (!printers.isEmpty())
        choice.printerName = printers.constFirst();
    return choice;
}

void applyChoice(QPrinter& printer, const PrinterChoice& choice) {
    if (choice.toPdf()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.pdfFile);
    } else {
        // A file name left from an earlier PDF choice would keep the output going to a file, so it
        // is cleared.
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(choice.printerName);
    }
    printer.setPageSize(choice.pageSize);
    printer.setPageOrientation(choice.orientation);
    printer.setColorMode(choice.colour ? QPrinter::Color : QPrinter::GrayScale);
}

// A QPrinter has no place for pdfLinks, so the result carries the default, Links::Replace,
// whatever an earlier choice held. A caller that needs another value must set it again.
PrinterChoice choiceOf(const QPrinter& printer) {
    PrinterChoice choice;
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        choice.pdfFile = printer.outputFileName();
    else
        choice.printerName = printer.printerName();
    choice.pageSize = printer.pageLayout().pageSize();
    choice.orientation = printer.pageLayout().orientation();
    choice.colour = printer.colorMode() == QPrinter::Color;
    return choice;
}

struct PrintPage::Impl {
    Sheet sheet;
    QFont face;
    Impl(const PrinterChoice& choice, const QString& jobTitle)
        : sheet(choice, std::nullopt, std::nullopt, jobTitle) {
        // Taken before any drawText changes the painter's font.
        face = sheet.painter().font();
    }
};

PrintPage::PrintPage(const PrinterChoice& choice, const QString& jobTitle)
    : d_(std::make_unique<Impl>(choice, jobTitle)) {}

PrintPage::~PrintPage() = default;

QSizeF PrintPage::size() const {
    return d_->sheet.size();
}

int PrintPage::resolution() const {
    return d_->sheet.resolution();
}

void PrintPage::drawImage(const QRectF& target, const QImage& image) {
    if (image.isNull()) throw Failure(kSource, QStringLiteral("No picture to print"));
    d_->sheet.painter().drawImage(target, image);
}

void PrintPage::drawText(const QPointF& topLeft, const QString& text, int pointSize, const QColor& colour) {
    QPainter& painter = d_->sheet.painter();
    // Starts from the untouched face each time, so one text's size does not carry over to the
    // next.
    QFont font = d_->face;
    font.setPointSize(pointSize);
    painter.setFont(font);
    painter.setPen(colour);
    // At or beyond the page's edge the room is zero or negative: on a page 1000 wide, x = 1200
    // leaves -200, which is raised to 1. The text may run out of this rectangle, since it is not
    // clipped to it.
    const QSizeF room = d_->sheet.size() - QSizeF(topLeft.x(), topLeft.y());
    painter.drawText(QRectF(topLeft, room.expandedTo(QSizeF(1, 1))),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void PrintPage::finish() {
    d_->sheet.finish();
}

void printText(const PrinterChoice& choice, const QString& text, const QFont& font, const QString& jobTitle) {
    const double m = kTextMarginMm;
    Sheet sheet(choice, QMarginsF(m, m, m, m), QPageLayout::Portrait, jobTitle);
    QTextDocument document;
    // The sheet already has its margins; the document's own would add to them.
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    // Makes the layout measure the font at the sheet's resolution, so that line widths and heights
    // are in the same units as the page size set below.
    document.documentLayout()->setPaintDevice(&sheet.device());
    document.setPlainText(text);
    const QSizeF page = sheet.size();
    document.setPageSize(page);
    // The layout moves a line that would cross a page's foot to the top of the
    // next page. Each line is drawn once, on the page its top lies on: drawing
    // whole pages through a clip would also put the next page's first line,
    // hidden, at the foot of this one, where a PDF reader's copy or search finds it.
    QPainter& painter = sheet.painter();
    painter.setPen(Qt::black);
    int current = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Block positions run on through the whole document and do not start again on each page.
        const QPointF blockTop = document.documentLayout()->blockBoundingRect(block).topLeft();
        QTextLayout* layout = block.layout();
        for (int n = 0; n < layout->lineCount(); ++n) {
            const QTextLine line = layout->lineAt(n);
            const int onPage = int((blockTop.y() + line.y()) / page.height());
            // The constructor has begun page 0, so only later pages are started here, one for each
            // step even if a page has no line.
            for (; current < onPage; ++current) sheet.newPage();
            line.draw(&painter, blockTop - QPointF(0, onPage * page.height()));
        }
    }
    sheet.finish();
}

}  // namespace vq
