#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A program folder of its own, filled with the shipped files of the source
// tree, so a main window built in a test reads the captions as committed.
class ProgramFolder {
public:
    ProgramFolder() {
        const QDir shipped(QStringLiteral(VQ_DATA_DIR));
        for (const QString& name : shipped.entryList({QStringLiteral("*.dso"), QStringLiteral("dso_*")}, QDir::Files))
            QFile::copy(shipped.filePath(name), dir_.filePath(name));
        qputenv("VQ410_HOME", dir_.path().toLocal8Bit());
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};
