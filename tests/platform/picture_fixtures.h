#pragma once

// Pictures for the image tests: the real graph with two traces, PPM bytes for
// netpbm's independent readers and writers, and running those programs.

#include "platform/graph.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace vq::test {

// The oscilloscope screen with a sine and a square wave, as the save dialog captures it.
inline QImage graphPicture(const QSize& size) {
    Graph graph;
    graph.resize(size);
    QVector<double> x(500), sine(500), square(500);
    for (int i = 0; i < 500; ++i) {
        x[i] = i - 250;
        sine[i] = std::round(120 * std::sin(i / 40.0));
        square[i] = (i / 60) % 2 ? 80 : -40;
    }
    graph.setPlotData(1, x, sine);
    graph.setPlotData(2, x, square);
    graph.setPlotVisible(2, true);
    graph.replotNow();
    return graph.image().convertToFormat(QImage::Format_RGB32);
}

// A binary PPM (P6, maxval 255) of the picture's colours.
inline QByteArray toPpm(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray out = QStringLiteral("P6\n%1 %2\n255\n").arg(rgb.width()).arg(rgb.height()).toLatin1();
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    return out;
}

// A binary PPM as a picture; a null picture when it is not one.
inline QImage fromPpm(const QByteArray& ppm) {
    qsizetype at = 0;
    const auto field = [&]() -> int {
        while (at < ppm.size()) {
            if (ppm[at] == '#')
                while (at < ppm.size() && ppm[at] != '\n') ++at;
            else if (QChar::isSpace(uchar(ppm[at])))
                ++at;
            else
                break;
        }
        int value = 0;
        bool any = false;
        while (at < ppm.size() && ppm[at] >= '0' && ppm[at] <= '9') {
            value = value * 10 + (ppm[at++] - '0');
            any = true;
        }
        return any ? value : -1;
    };
    if (!ppm.startsWith("P6")) return {};
    at = 2;
    const int w = field(), h = field(), maxval = field();
    ++at;  // the one blank after maxval
    if (w <= 0 || h <= 0 || maxval != 255 || ppm.size() - at < qsizetype(w) * h * 3) return {};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const uchar*>(ppm.constData() + at + (qsizetype(y) * w + x) * 3);
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    return image;
}

// A netpbm program's standard output for the input; fails the test when it
// does not run cleanly. Input and output go through files, so that no pipe
// between the two processes can cut the picture short.
inline QByteArray runNetpbm(const QString& program, const QStringList& args, const QByteArray& input,
                            bool* ok) {
    *ok = false;
    QTemporaryDir dir;
    QFile in(dir.filePath(QStringLiteral("in")));
    if (!dir.isValid() || !in.open(QIODevice::WriteOnly) || in.write(input) != input.size()) {
        qWarning("cannot write the input of %s", qPrintable(program));
        return {};
    }
    in.close();
    QProcess process;
    process.setStandardInputFile(in.fileName());
    process.setStandardOutputFile(dir.filePath(QStringLiteral("out")));
    process.start(program, args);
    if (!process.waitForStarted(10000)) {
        qWarning("%s does not run (netpbm is installed by scripts/install-deps): %s", qPrintable(program),
                 qPrintable(process.errorString()));
        return {};
    }
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    if (!*ok) qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    QFile out(dir.filePath(QStringLiteral("out")));
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

}  // namespace vq::test
