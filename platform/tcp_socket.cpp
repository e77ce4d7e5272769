/*
 * Looks for the network module when the program runs and makes sockets through the one function
 * resolved from it. The first newTcpSocket() does the search, and its result, a factory or the
 * text of a problem, serves later calls too.
 */
#include "platform/tcp_socket.h"

#include "platform/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace vq {
namespace {

using Factory = TcpSocket* (*)();

struct Module {
    // Null when no folder gave a usable module; only then does `problem` count.
    Factory factory = nullptr;
    QString problem;
};

// Beside the program, as it is installed (the build tree has the same
// layout), and then where it was configured to be installed.
Module loadModule() {
    QStringList folders;
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (!exeFolder.isEmpty())
        folders << QDir::cleanPath(exeFolder + QStringLiteral("/" VQ410_MODULE_DIR_FROM_BIN));
    folders << QStringLiteral(VQ410_MODULE_DIR);
    Module module;
    for (const QString& folder : folders) {
        const QString path = folder + QStringLiteral("/" VQ410_NETWORK_MODULE);
        if (!QFileInfo::exists(path)) continue;
        // Destroying a QLibrary does not unload it, so the factory stays valid after this object
        // goes.
        QLibrary library(path);
        module.factory = reinterpret_cast<Factory>(library.resolve("vq410NewTcpSocket"));
        if (module.factory) return module;
        // The first load error is kept, so "missing" is reported only when no error was recorded.
        if (module.problem.isEmpty()) module.problem = library.errorString();
    }
    if (module.problem.isEmpty())
        module.problem =
            QStringLiteral("%1 is missing from %2; reinstall the program")
                .arg(QStringLiteral(VQ410_NETWORK_MODULE), folders.join(QStringLiteral(" and ")));
    return module;
}

}  // namespace

std::unique_ptr<TcpSocket> newTcpSocket() {
    static const Module module = loadModule();
    if (!module.factory)
        throw Failure(QStringLiteral("RS232"),
                      QStringLiteral("Network lines cannot be used: %1").arg(module.problem),
                      Failure::kLineDown);
    return std::unique_ptr<TcpSocket>(module.factory());
}

}  // namespace vq
