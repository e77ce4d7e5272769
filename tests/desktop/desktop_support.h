#pragma once

// Running the build's tools and reading what they leave behind, for the
// installation and package tests.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vq::test {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return exitCode == 0; }
    QByteArray report() const { return "exit " + QByteArray::number(exitCode) + "\n" + out + err; }
};

// Runs a program to its end (a minute at most) with `environment`, or the
// test's own when it is empty.
inline Run run(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment()) {
    QProcess p;
    if (!environment.isEmpty()) p.setProcessEnvironment(environment);
    p.start(program, arguments);
    Run result;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        result.err = "did not finish: " + program.toLocal8Bit();
        return result;
    }
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = p.readAllStandardOutput();
    result.err = p.readAllStandardError();
    return result;
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The icon sizes the build renders and installs.
inline QList<int> iconSizes() {
    return {VQ_ICON_SIZES};
}

// The value of `key` in a desktop entry's text, or a null string.
inline QString entryValue(const QByteArray& entry, const QByteArray& key) {
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith(key + '=')) return QString::fromUtf8(line.mid(key.size() + 1));
    return {};
}

}  // namespace vq::test
