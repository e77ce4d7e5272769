#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifndef VQ410_DATA_DIR
#define VQ410_DATA_DIR "/usr/local/share/vq410"
#endif

namespace vq {
namespace {

QString userFolderFilledFrom(const QString& shipped) {
    const QString base =
        qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    const QString folder = base + QStringLiteral("/vq410");
    QDir().mkpath(folder);
    const QDir source(shipped);
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString target = folder + QLatin1Char('/') + name;
        if (!QFile::exists(target)) QFile::copy(source.filePath(name), target);
    }
    return folder;
}

QString resolve() {
    const QString home = qEnvironmentVariable("VQ410_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(home);
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (!exeFolder.isEmpty() && QFile::exists(exeFolder + QStringLiteral("/default.dso"))) return exeFolder;
    return userFolderFilledFrom(installedDataFolder());
}

}  // namespace

QString programFolder() {
    return resolve();
}

QString programFile(const QString& fileName) {
    return programFolder() + QLatin1Char('/') + fileName;
}

QString installedDataFolder() {
    return QStringLiteral(VQ410_DATA_DIR);
}

}  // namespace vq
