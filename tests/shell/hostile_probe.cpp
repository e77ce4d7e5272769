// Reads one file through the program's own loader, in a process of its own
// whose memory the test bounds, and says how it went:
//   hostile_probe KIND PATH
// KIND names the loader: description, data, quickcsv, setup, picture-pcx,
// picture-png (the browser's preview), or program (PATH is a program folder:
// the main window starts on it, and the console, the status report and the
// about box are opened). Prints "refused <why>" or "read", then the bytes
// the loader read from files ("rchar N") and the peak resident memory
// ("maxrss_kb N"). Address space is limited to kAddressSpace unless the
// build has AddressSanitizer, whose own limit the test sets instead.

#include "files/browser_picture.h"
#include "files/quick_csv.h"
#include "files/saved_waveform.h"
#include "link/error_log.h"
#include "platform/failure.h"
#include "platform/program_folder.h"
#include "settings/setup_file.h"
#include "shell/frm_about.h"
#include "shell/frm_cmd.h"
#include "shell/frm_dso.h"
#include "shell/main_controls.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define VQ_PROBE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_PROBE_ASAN 1
#endif
#endif

namespace {

constexpr rlim_t kAddressSpace = rlim_t(2) << 30;

// The bytes this process has read from files so far.
long long bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

QString probe(const QString& kind, const QString& path) {
    using namespace vq;
    if (kind == QLatin1String("description")) {
        parseDescription(readSavedFile(path, kMaxDescriptionBytes));
    } else if (kind == QLatin1String("data")) {
        readSavedFile(path, kMaxDataBytes);
    } else if (kind == QLatin1String("quickcsv")) {
        parseQuickCsv(readQuickCsv(path));
    } else if (kind == QLatin1String("setup")) {
        SettingsTable table;
        QString failure;
        if (!LoadSetup(table, path, &failure)) return QStringLiteral("refused ") + failure;
    } else if (kind.startsWith(QLatin1String("picture-"))) {
        const std::optional<int> code = browserPictureCode(kind.mid(8));
        if (!code || loadPicture(path, *code).isNull()) return QStringLiteral("refused");
    } else if (kind == QLatin1String("program")) {
        qputenv("VQ410_HOME", QFile::encodeName(path));
        FrmDSO w;
        // The console reads its list when it opens; it is closed as soon as it shows.
        if (FrmCmd* console = w.windows().window<FrmCmd>(WindowId::Cmd)) {
            QTimer::singleShot(0, console, [console] { console->reject(); });
            w.controls().cmdDSOcmd->click();
        }
        w.windows().window(WindowId::Setup);
        const FrmAbout about(programFile(QStringLiteral("about.jpg")));
        std::printf(
            "log %s\n",
            qPrintable(QString(w.errorLog().text()).replace(QStringLiteral("\r\n"), QStringLiteral(" | "))));
    } else {
        return QStringLiteral("unknown kind ") + kind;
    }
    return QStringLiteral("read");
}

}  // namespace

int main(int argc, char** argv) {
#ifndef VQ_PROBE_ASAN
    const rlimit limit{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: hostile_probe KIND PATH\n");
        return 2;
    }
    const long long before = bytesRead();
    QString outcome;
    try {
        outcome = probe(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const vq::Failure& failure) {
        outcome = QStringLiteral("refused ") + failure.description();
    }
    const long long read = bytesRead() - before;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s\nrchar %lld\nmaxrss_kb %ld\n", qPrintable(outcome), read, usage.ru_maxrss);
    return 0;
}
