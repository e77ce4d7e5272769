#pragma once

// A program folder of the test's own: a temporary folder filled with the
// shipped files, which VQ410_HOME points at from construction on. It is not
// set back afterwards, so a window built too late finds no files instead of
// reading and writing the user's own program folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace vq::test {

class ProgramFolder {
public:
    // The shipped files as the build copies them next to the executable.
    ProgramFolder() : ProgramFolder(qEnvironmentVariable("VQ410_BUILD_BIN")) {}
    // The shipped files from `shippedFolder`.
    explicit ProgramFolder(const QString& shippedFolder) {
        const QDir shipped(shippedFolder);
        const QStringList names = shippedFolder.isEmpty()
                                      ? QStringList()
                                      : shipped.entryList({QStringLiteral("*.dso"), QStringLiteral("*.sit"),
                                                           QStringLiteral("dso_*"), QStringLiteral("dso.cmd"),
                                                           QStringLiteral("about.jpg")},
                                                          QDir::Files);
        if (names.isEmpty()) qWarning("ProgramFolder: no shipped files in \"%s\"", qPrintable(shippedFolder));
        for (const QString& name : names) {
            const QString copy = dir_.filePath(name);
            if (!QFile::copy(shipped.filePath(name), copy))
                qWarning("ProgramFolder: cannot copy %s", qPrintable(name));
            // A read-only source must not make the copy read-only: the program saves into it.
            QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
        }
        qputenv("VQ410_HOME", dir_.path().toLocal8Bit());
    }
    // The shipped files of the source tree's data folder, as committed.
    static ProgramFolder fromSourceData() { return ProgramFolder(QStringLiteral(VQ_SOURCE_DATA_DIR)); }

    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // A file's bytes, or nothing when it cannot be read.
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
};

}  // namespace vq::test
