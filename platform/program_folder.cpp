/*
 * Decides which folder holds the program's files, and fills it with the shipped ones when it is
 * the user's own. choose() works the answer out anew on each call from the environment and the
 * disk, so a change to either during a run can move the folder. It returns the rule along with the
 * folder, which lets fillProgramFolder leave the other kinds of folder alone.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef VQ410_DATA_DIR
#define VQ410_DATA_DIR "/usr/local/share/vq410"
#endif
#ifndef VQ410_DATA_DIR_FROM_BIN
#define VQ410_DATA_DIR_FROM_BIN "../share/vq410"
#endif

namespace vq {
namespace {

enum class Rule { Home, ExecutableFolder, PerUser };

struct Choice {
    QString folder;
    Rule rule;
};

// The first match wins. VQ410_HOME is taken without a look at whether the folder exists; the
// executable's folder counts only if it holds default.dso.
Choice choose() {
    const QString home = qEnvironmentVariable("VQ410_HOME");
    if (!home.isEmpty()) return {QDir::cleanPath(home), Rule::Home};
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (!exeFolder.isEmpty() && QFile::exists(exeFolder + QStringLiteral("/default.dso")))
        return {exeFolder, Rule::ExecutableFolder};
    return {userProgramFolder(), Rule::PerUser};
}

// $XDG_DATA_HOME counts only as an absolute path; unset, empty or relative
// it stands for ~/.local/share.
QString userDataHome() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as an empty text, which is not an absolute path, so it falls through
    // to the home folder.
    if (QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString userStateHome() {
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/state");
}

}  // namespace

QString saveFolderRecordPath() {
    return userStateHome() + QStringLiteral("/vq410/save-folder");
}

QString programFolder() {
    return choose().folder;
}

QString programFile(const QString& fileName) {
    return programFolder() + QLatin1Char('/') + fileName;
}

QString userProgramFolder() {
    return userDataHome() + QStringLiteral("/vq410");
}

QString installedDataFolder() {
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (!exeFolder.isEmpty()) {
        // With the default setting, an executable in /opt/vq/bin looks in /opt/vq/share/vq410. The
        // macro must be a string literal, as it is joined to the "/" at compile time.
        const QString beside = QDir::cleanPath(exeFolder + QStringLiteral("/" VQ410_DATA_DIR_FROM_BIN));
        if (QFileInfo(beside).isDir()) return beside;
    }
    return QStringLiteral(VQ410_DATA_DIR);
}

// Returns the problems met. An empty list means that nothing failed, or that the folder is not the
// per-user one and nothing was tried.
QStringList fillProgramFolder(const QString& shipped) {
    const Choice choice = choose();
    if (choice.rule != Rule::PerUser) return {};
    const QDir source(shipped);
    if (!QFileInfo(shipped).isDir())
        return {QStringLiteral("the shipped files are not in %1, so %2 is not filled")
                    .arg(shipped, choice.folder)};
    if (!QDir().mkpath(choice.folder))
        return {QStringLiteral("cannot create the folder %1").arg(choice.folder)};
    QStringList failures;
    // Takes only the files directly in the folder: subfolders are not entered and hidden files are
    // not listed. One failed copy does not stop the others.
    for (const QString& name : source.entryList(QDir::Files)) {
        // What is already there is kept, so a repeated call adds only missing files and leaves the
        // user's changes alone.
        const QString target = choice.folder + QLatin1Char('/') + name;
        // A dangling link is the user's too: it is not replaced.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
        QFile file(source.filePath(name));
        if (!file.copy(target)) {
            failures << QStringLiteral("cannot copy %1 to %2: %3")
                            .arg(file.fileName(), target, file.errorString());
            continue;
        }
        // A read-only shipped file must not give a read-only copy: the program saves into it.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    return failures;
}

}  // namespace vq
