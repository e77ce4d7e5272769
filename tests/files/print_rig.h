#pragma once

// The printout's collaborators built from real parts: a graph with two
// traces, the scale labels, a command channel with no line, a host that
// records what the dialogs asked of it, and the PDF page rendered back to
// pixels with pdftoppm.

#include "acquisition/live_snapshot.h"
#include "files/printing.h"
#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "platform/graph.h"
#include "test_dialog_host.h"
#include "test_log_capture.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace printtest {

using HostRecord = vq::test::RecordingHost;

// The scale labels the window shows.
inline vq::LiveSnapshot shownScales() {
    vq::LiveSnapshot live;
    live.voltsDiv = {QStringLiteral("1.000 V"), QStringLiteral("500.0 mV")};
    live.timeDiv = QStringLiteral("1.000 ms");
    return live;
}

inline QString messageText(vq::Message entry) {
    switch (entry) {
        case vq::Message::PrintCh1:
            return QStringLiteral("CH1 :");
        case vq::Message::PrintCh2:
            return QStringLiteral("CH2 :");
        case vq::Message::PrintTime:
            return QStringLiteral("Time :");
        default:
            return QStringLiteral("message %1").arg(int(entry));
    }
}

inline QVector<double> sine(double amplitude, double period) {
    QVector<double> y(500);
    // Samples are whole numbers: amplitude 150 and period 200 give 150 at i = 50.
    for (int i = 0; i < 500; ++i) y[i] = std::round(amplitude * std::sin(i * 2 * M_PI / period));
    return y;
}

inline QVector<double> traceX() {
    QVector<double> x(500);
    for (int i = 0; i < 500; ++i) x[i] = -250 + i;
    return x;
}

struct Rig {
    vq::test::LogCapture log;
    vq::CommandChannel channel{log.log()};
    HostRecord host;
    vq::Graph graph;
    QTemporaryDir folder;
    vq::PrinterChoice pdf;
    vq::Printing printing;

    Rig()
        : printing(channel, host,
                   vq::Printing::Sources{graph, shownScales, messageText,
                                         [] { return QStringLiteral("VQ-410 printout"); }},
                   pdfChoice(folder)) {
        pdf = printing.printer();
        graph.resize(640, 420);
        graph.setPlotData(1, traceX(), sine(150, 200));
        graph.setPlotData(2, traceX(), sine(80, 125));
        graph.show();
    }

    // Static because it runs in the initializer list, before the rig is complete; the folder
    // already exists by then.
    static vq::PrinterChoice pdfChoice(const QTemporaryDir& dir) {
        return vq::defaultPrinterChoice({}, {}, dir.filePath(QStringLiteral("print.pdf")));
    }
};

// The first page of a PDF file as pdftoppm draws it, at `dpi`.
inline QImage renderPdf(const QString& pdf, int dpi) {
    QTemporaryDir out;
    QProcess tool;
    // With -singlefile the output is named page.png, without a page number, which is the name read
    // back below.
    tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, out.filePath(QStringLiteral("page"))});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        qWarning("pdftoppm failed: %s", tool.readAllStandardError().constData());
        return {};
    }
    // The image is loaded before `out` is destroyed and takes the file with it.
    return QImage(out.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
}

// The text of every page of a PDF file as pdftotext reads it, pages parted by
// a form feed.
inline QString pdfText(const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        qWarning("pdftotext failed: %s", tool.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

}  // namespace printtest
