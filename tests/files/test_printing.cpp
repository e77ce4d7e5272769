// File > Print and Print Setup on a PDF printer: the page rendered back with
// pdftoppm and measured against the layout; the graph put back however the
// print ends.
#include "print_rig.h"

#include "files/graph_print.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>

using namespace vq;
using printtest::Rig;

namespace {

// Page sizes below follow from this in pixels: A4 landscape is 297 mm / 25.4 * 100, about 1169
// pixels wide.
constexpr int kRenderDpi = 100;
// A fraction of the page side, not pixels: on that A4 page about 12 pixels across and 8 down.
constexpr double kTolerance = 0.01;
// The two colours lie 360 apart by near()'s sum of differences (170 + 20 + 170) and at least 290
// from black, so its reach of 60 cannot take one caption for another.
const QColor kTrace1(210, 40, 40);
const QColor kTrace2(40, 60, 210);

// One dark channel is enough, so coloured traces count as well as black; greys of 200 and above,
// such as the faint rim of smoothed text, do not.
bool inkOf(QRgb p) {
    return qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200;
}

// The differences of the three channels are added and must stay below reach: (190, 60, 60) is
// exactly 60 away from kTrace1 and so not near.
bool near(QRgb p, const QColor& c, int reach = 60) {
    return std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue()) <
           reach;
}

// The bounding box of the pixels `wanted` picks inside `zone`, given as fractions of the image.
template <typename Wanted>
QRectF inkBox(const QImage& image, const QRectF& zone, Wanted wanted) {
    const int x0 = int(zone.left() * image.width()), x1 = int(zone.right() * image.width());
    const int y0 = int(zone.top() * image.height()), y1 = int(zone.bottom() * image.height());
    // Inverted bounds let the first picked pixel set all four; right stays -1 when nothing is
    // picked.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
            if (wanted(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A zone without a match gives a null rectangle whose edges are all 0, so a caller who must
    // tell that from ink at the edge asks isEmpty().
    if (right < 0) return {};
    // The + 1 takes the far side of the last pixel: ink up to column 99 of 100 gives right 1.0,
    // and a single pixel still has a width.
    return QRectF(QPointF(double(left) / image.width(), double(top) / image.height()),
                  QPointF(double(right + 1) / image.width(), double(bottom + 1) / image.height()));
}

// A macro rather than a function, so that a failed QVERIFY2 leaves the test itself. The actual
// value is written out twice, so pass an expression that can be evaluated again.
#define VQ_NEAR(actual, expected, what)                \
    QVERIFY2(                                          \
        std::abs((actual) - (expected)) <= kTolerance, \
        qPrintable(QStringLiteral("%1: %2 of the page, expected %3").arg(what).arg(actual).arg(expected)))

PrinterChoice pdfOn(const QString& file, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation) {
    PrinterChoice choice;
    choice.pdfFile = file;
    choice.pageSize = QPageSize(paper);
    choice.orientation = orientation;
    return choice;
}

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void toldWhereThePageWent();
    void pageFollowsTheLayout_data();
    void pageFollowsTheLayout();
    void stylingIsWornWhilePrintingAndPutBack();
    void graphIsPutBackHoweverThePrintEnds_data();
    void graphIsPutBackHoweverThePrintEnds();
    void printSetupChoosesTheNextPrinter();
    void reportTextIsPrintedAndToldWhere();
};

// A page sent to a printer says which, and under which name its queue lists the job.
void TestPrinting::toldWhereThePageWent() {
    PrinterChoice pdf;
    pdf.pdfFile = QStringLiteral("/home/ann/vq410/print.pdf");
    QCOMPARE(printedWhere(pdf, QStringLiteral("VQ-410 4 Jan 2027 10:15")),
             QStringLiteral("Printed to the PDF file /home/ann/vq410/print.pdf"));
    PrinterChoice queue;
    queue.printerName = QStringLiteral("Lab_LaserJet");
    const QString told = printedWhere(queue, QStringLiteral("VQ-410 4 Jan 2027 10:15"));
    QVERIFY2(told.contains(QStringLiteral("Lab_LaserJet")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("\"VQ-410 4 Jan 2027 10:15\"")), qPrintable(told));
}

// Qt runs pageFollowsTheLayout once for each row. The enums travel as int and are cast back there;
// each row has its own picture name, so the second page does not overwrite the first.
void TestPrinting::pageFollowsTheLayout_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("picture");
    QTest::newRow("A4 landscape") << int(QPageSize::A4) << int(QPageLayout::Landscape)
                                  << QStringLiteral("printed_page.png");
    QTest::newRow("Letter portrait") << int(QPageSize::Letter) << int(QPageLayout::Portrait)
                                     << QStringLiteral("printed_page_portrait.png");
}

// The picture's drawing and the three captions land where the layout's
// fractions put them, the captions in their traces' colours, channel 2's
// also while its trace is hidden.
void TestPrinting::pageFollowsTheLayout() {
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QFETCH(QString, picture);
    Rig rig;
    rig.graph.setPlotColor(1, kTrace1);
    rig.graph.setPlotColor(2, kTrace2);
    rig.graph.setPlotVisible(2, false);
    const QString file = rig.folder.filePath(QStringLiteral("page.pdf"));
    dialogs::ScopedAnswers answers;
    answers.queuePrintSetup(pdfOn(file, QPageSize::PageSizeId(paper), QPageLayout::Orientation(orientation)));
    answers.queueMessage(true);
    rig.printing.mnbPrintSetup_Click();
    rig.printing.cmdPrint_Click();
    QVERIFY2(rig.log.messages().isEmpty(), qPrintable(rig.log.text()));
    QCOMPARE(answers.messageQuestions().size(), 1);
    QVERIFY2(answers.messageQuestions()[0].text.contains(file),
             qPrintable(answers.messageQuestions()[0].text));

    const QImage page = printtest::renderPdf(file, kRenderDpi);
    QVERIFY(!page.isNull());
    QVERIFY(
        page.save(qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath()) + QLatin1Char('/') + picture));
    // The whole sheet, in the orientation chosen.
    QSizeF sheet = QPageSize(QPageSize::PageSizeId(paper)).size(QPageSize::Millimeter) / 25.4 * kRenderDpi;
    if (orientation == QPageLayout::Landscape) sheet.transpose();
    QVERIFY2(std::abs(page.width() - sheet.width()) <= 1 && std::abs(page.height() - sheet.height()) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));

    // Where the picture's own drawing begins and ends inside it, printed as the print styles it.
    const QRectF pictureAt(0.1, 0.1, 0.8, 0.75);
    QRectF drawn;
    {
        const PrintStyling styling(rig.graph);
        const QSize size(qRound(pictureAt.width() * page.width()),
                         qRound(pictureAt.height() * page.height()));
        drawn = inkBox(rig.graph.image(size), QRectF(0, 0, 1, 1), inkOf);
    }
    const QRectF want(pictureAt.left() + drawn.left() * pictureAt.width(),
                      pictureAt.top() + drawn.top() * pictureAt.height(), drawn.width() * pictureAt.width(),
                      drawn.height() * pictureAt.height());
    // Each edge is measured where no text line of the page lies.
    const double textTop = 0.86;
    VQ_NEAR(inkBox(page, QRectF(0.02, 0.10, 0.96, textTop - 0.10), inkOf).left(), want.left(),
            "picture left");
    VQ_NEAR(inkBox(page, QRectF(0.02, 0.10, 0.96, textTop - 0.10), inkOf).right(), want.right(),
            "picture right");
    VQ_NEAR(inkBox(page, QRectF(0.50, 0.09, 0.28, 0.50), inkOf).top(), want.top(), "picture top");
    VQ_NEAR(inkBox(page, QRectF(0.50, 0.50, 0.28, 0.37), inkOf).bottom(), want.bottom(), "picture bottom");

    struct Caption {
        const char* what;
        QPointF at;
        QColor colour;
    };
    for (const Caption& c : {Caption{"channel 1 caption", {0.08, 0.87}, kTrace1},
                             Caption{"channel 2 caption", {0.08, 0.91}, kTrace2},
                             Caption{"time caption", {0.08, 0.95}, QColor(Qt::black)}}) {
        const QRectF zone(c.at.x() - 0.02, c.at.y() - 0.02, 0.035, 0.045);
        const QRectF ink = inkBox(page, zone, [&](QRgb p) { return near(p, c.colour); });
        QVERIFY2(!ink.isEmpty(), c.what);
        VQ_NEAR(ink.left(), c.at.x(), c.what);
        VQ_NEAR(ink.top(), c.at.y(), c.what);
        // Clear of the graph: nothing of the picture's drawing runs through the caption.
        QVERIFY2(ink.top() > want.bottom(), c.what);
    }
    const QRectF title = inkBox(page, QRectF(0.1, 0, 0.8, 0.09), inkOf);
    VQ_NEAR(title.left(), 0.18, "title");
    const QRectF date = inkBox(page, QRectF(0.78, 0.93, 0.22, 0.07), inkOf);
    VQ_NEAR(date.left(), 0.8, "date");
}

// While the print runs the graph wears the print styling; afterwards its
// own colours, widths and frame are back, whatever they were.
void TestPrinting::stylingIsWornWhilePrintingAndPutBack() {
    Graph graph;
    // Every colour differs from the others and from the white and black of the styling, so a
    // skipped change or a mix-up on the way back shows.
    graph.setBackgroundColor(QColor(10, 20, 30));
    graph.setPlotAreaColor(QColor(5, 6, 7));
    graph.setAxisGridColor(Graph::Axis::X, QColor(1, 2, 3));
    graph.setAxisGridColor(Graph::Axis::Y1, QColor(4, 5, 6));
    // One width per plot, plot i at index i - 1; none is the 1.2 of the styling. The list must be
    // as long as kPlotCount.
    const QList<double> widths{2.5, 1.0, 1.0, 1.0, 1.5, 3.0};
    for (int i = 1; i <= Graph::kPlotCount; ++i) graph.setPlotLineWidth(i, widths[i - 1]);
    {
        const PrintStyling styling(graph);
        QCOMPARE(graph.backgroundColor(), QColor(Qt::white));
        QCOMPARE(graph.plotAreaColor(), QColor(Qt::white));
        QCOMPARE(graph.axisGridColor(Graph::Axis::X), QColor(Qt::black));
        QCOMPARE(graph.axisGridColor(Graph::Axis::Y1), QColor(Qt::black));
        QVERIFY(!graph.frameVisible());
        for (int i = 1; i <= 5; ++i) QCOMPARE(graph.plotLineWidth(i), 1.2);
        QCOMPARE(graph.plotLineWidth(6), 3.0);
    }
    QCOMPARE(graph.backgroundColor(), QColor(10, 20, 30));
    QCOMPARE(graph.plotAreaColor(), QColor(5, 6, 7));
    QCOMPARE(graph.axisGridColor(Graph::Axis::X), QColor(1, 2, 3));
    QCOMPARE(graph.axisGridColor(Graph::Axis::Y1), QColor(4, 5, 6));
    QVERIFY(graph.frameVisible());
    for (int i = 1; i <= Graph::kPlotCount; ++i) QCOMPARE(graph.plotLineWidth(i), widths[i - 1]);
}

void TestPrinting::graphIsPutBackHoweverThePrintEnds_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("page sent") << false;
    QTest::newRow("PDF folder missing") << true;
}

// Also a failed print leaves the screen as it was, hides "Waiting" and
// says why in a message box as well as in the log.
void TestPrinting::graphIsPutBackHoweverThePrintEnds() {
    QFETCH(bool, fails);
    Rig rig;
    const QColor background = rig.graph.backgroundColor(), area = rig.graph.plotAreaColor();
    const QColor grid = rig.graph.axisGridColor(Graph::Axis::X);
    const QString file = fails ? rig.folder.filePath(QStringLiteral("gone/page.pdf"))
                               : rig.folder.filePath(QStringLiteral("page.pdf"));
    dialogs::ScopedAnswers answers;
    answers.queuePrintSetup(pdfOn(file, QPageSize::A4, QPageLayout::Landscape));
    answers.queueMessage(true);
    rig.printing.mnbPrintSetup_Click();
    rig.host.waiting = true;
    rig.printing.cmdPrint_Click();

    QCOMPARE(rig.graph.backgroundColor(), background);
    QCOMPARE(rig.graph.plotAreaColor(), area);
    QCOMPARE(rig.graph.axisGridColor(Graph::Axis::X), grid);
    QVERIFY(rig.graph.frameVisible());
    QCOMPARE(rig.graph.plotLineWidth(1), 1.0);
    QVERIFY(!rig.host.waiting);
    QCOMPARE(QFile::exists(file), !fails);
    // Either way the user is told: where the page went, or why it went nowhere.
    QCOMPARE(answers.messageQuestions().size(), 1);
    QCOMPARE(answers.messageQuestions()[0].text.contains(QStringLiteral("Cannot write ") + file), fails);
    if (fails) {
        QCOMPARE(rig.log.messages().size(), 1);
        QVERIFY2(rig.log.messages()[0].startsWith(QStringLiteral("cmdPrint_Click : Cannot write ") + file),
                 qPrintable(rig.log.text()));
    } else {
        QVERIFY2(rig.log.messages().isEmpty(), qPrintable(rig.log.text()));
    }
}

// The dialog is asked with the printer in use; its choice holds for the next
// prints, cancelling keeps the old one, and a PDF choice without a file
// name writes where the program would by itself.
void TestPrinting::printSetupChoosesTheNextPrinter() {
    Rig rig;
    const PrinterChoice first = rig.printing.printer();
    QCOMPARE(first.pdfFile, rig.folder.filePath(QStringLiteral("print.pdf")));
    QVERIFY(first.toPdf());
    dialogs::ScopedAnswers answers;
    PrinterChoice other = pdfOn(rig.folder.filePath("other.pdf"), QPageSize::A5, QPageLayout::Portrait);
    answers.queuePrintSetup(other);
    // A file the user named is written where a link in its place leads.
    other.pdfLinks = Links::Follow;
    answers.queuePrintSetup(std::nullopt);
    answers.queuePrintSetup(pdfOn(QString(), QPageSize::Letter, QPageLayout::Landscape));
    rig.printing.mnbPrintSetup_Click();
    QCOMPARE(rig.printing.printer(), other);
    rig.printing.mnbPrintSetup_Click();
    QCOMPARE(rig.printing.printer(), other);
    rig.printing.mnbPrintSetup_Click();
    QCOMPARE(rig.printing.printer().pdfFile, first.pdfFile);
    QCOMPARE(rig.printing.printer().pageSize, QPageSize(QPageSize::Letter));
    QCOMPARE(answers.printSetupQuestions(),
             (QList<dialogs::PrintSetupQuestion>{{QStringLiteral("Print Setup"), first},
                                                 {QStringLiteral("Print Setup"), other},
                                                 {QStringLiteral("Print Setup"), other}}));
    QCOMPARE(answers.unanswered(), QStringList{});
}

void TestPrinting::reportTextIsPrintedAndToldWhere() {
    Rig rig;
    dialogs::ScopedAnswers answers;
    answers.queueMessage(true);
    QString text;
    for (int i = 1; i <= 150; ++i) text += QStringLiteral("Line %1 of the report\r\n").arg(i);
    rig.printing.printText(text, QFont(QStringLiteral("Times New Roman"), 11));
    QFile file(rig.pdf.pdfFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // 150 lines of 11 points run over several upright pages (how many depends
    // on the face the machine has for the font); every line is printed once,
    // in order, and each page is filled before the next begins.
    const int pages = bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r");
    QVERIFY2(pages >= 2 && pages <= 6, qPrintable(QString::number(pages)));
    const QStringList pageTexts =
        printtest::pdfText(rig.pdf.pdfFile).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
    QStringList printed;
    QList<int> perPage;
    for (const QString& page : pageTexts) {
        const QStringList lines = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        perPage << int(lines.size());
        printed += lines;
    }
    QStringList expected;
    for (int i = 1; i <= 150; ++i) expected << QStringLiteral("Line %1 of the report").arg(i);
    QCOMPARE(printed, expected);
    // Middle pages must hold as many lines as the first; the last may be shorter. With 60, 60 and
    // 30 lines only the second is compared, with two pages none.
    for (int p = 1; p + 1 < perPage.size(); ++p) QCOMPARE(perPage[p], perPage[0]);
    QCOMPARE(answers.messageQuestions().size(), 1);
    QVERIFY(answers.messageQuestions()[0].text.contains(rig.pdf.pdfFile));
}

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
