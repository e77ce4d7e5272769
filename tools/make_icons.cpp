// Renders the program's icon, drawn by hand as SVG, into the PNG sizes of the
// desktop's icon theme: FOLDER/vq410-<size>.png.
// Usage: vq410-icons ICON.svg FOLDER

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

// Loads one SVG and renders it afresh at each listed size instead of scaling a bitmap, saving
// every result as a PNG. The first file that cannot be written ends the run with status 1, and the
// smaller sizes already saved stay in the folder.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3) {
        err << "usage: vq410-icons ICON.svg FOLDER\n";
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        err << "vq410-icons: cannot read " << args[1] << "\n";
        return 1;
    }
    const QDir folder(args[2]);
    for (const int size : kSizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, which would show wherever the drawing leaves
        // gaps.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const QString file = folder.filePath(QStringLiteral("vq410-%1.png").arg(size));
        // PNG stores colour that is not multiplied by alpha, so the pixels are converted first:
        // half-transparent white goes from 0x80808080 to 0x80ffffff.
        if (!image.convertToFormat(QImage::Format_ARGB32).save(file, "PNG")) {
            err << "vq410-icons: cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
