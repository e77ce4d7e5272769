/*
 * Keeps the process-wide state behind the fuzz targets: the application, the error log and the
 * path of a scratch folder. initialise() must run before startInput() or writeScratchFile(), which
 * use the log and the folder it sets up. Each input then overwrites the same scratch file, and the
 * folder is removed at exit.
 */
#include "fuzz/fuzz_support.h"

#include "link/error_log.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vq::fuzz {
namespace {

// Never destroyed: libFuzzer leaves through exit(), after Qt's own statics
// may be gone, and a QCoreApplication destroyed then crashes.
QCoreApplication* g_app = nullptr;
ErrorLog* g_log = nullptr;
std::string g_scratchDir;

void removeScratchDir() {
    // The error_code overload reports a failed removal here instead of throwing during exit.
    std::error_code ignored;
    std::filesystem::remove_all(g_scratchDir, ignored);
}

}  // namespace

void initialise(int* argc, char*** argv, AppKind kind) {
    if (g_app) return;
    if (kind == AppKind::Widgets) {
        // Has to be set before the QApplication is constructed, since Qt picks its platform plugin
        // then.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        g_app = new QApplication(*argc, *argv);
    } else {
        g_app = new QCoreApplication(*argc, *argv);
    }
    g_log = new ErrorLog;
    ErrorLog::install(g_log);
    std::string pattern = QDir::tempPath().toStdString() + "/vq410-fuzz-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr, "the scratch folder could not be made");
    // mkdtemp has replaced the X's in place, so pattern now holds the real folder name.
    g_scratchDir = pattern;
    std::atexit(removeScratchDir);
}

void startInput() {
    g_log->clear();
}

QString writeScratchFile(const QByteArray& bytes) {
    const QString path = QString::fromStdString(g_scratchDir) + QStringLiteral("/input");
    QFile file(path);
    // Truncating matters because the path is reused: without it, a short input would keep the tail
    // of a longer one before it.
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file could not be opened");
    check(file.write(bytes) == bytes.size(), "the scratch file could not be written");
    return path;
}

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace vq::fuzz
