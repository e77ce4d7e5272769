// vq410-cli: the instrument from the command line, on the core alone.
#include "cli/scale_report.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link/read_back.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Exit statuses.
constexpr int kDone = 0;
constexpr int kNoAnswer = 1;  // the instrument did not answer, or a failure was logged
constexpr int kUsage = 2;

const char kUsageText[] =
    "Usage: vq410-cli --port P [--baud N] [COMMAND]\n"
    "Talks to a VELNOR VQ-410 on the line P names: a COM port number, a device\n"
    "path, rfc2217://HOST:PORT or tcp://HOST:PORT, as the RS-232 dialog takes it.\n"
    "\n"
    "Commands:\n"
    "  scales  read the scales and positions back, as Connect does, and print\n"
    "          them (the default)\n"
    "\n"
    "Options:\n"
    "  --port P    the line to the instrument\n"
    "  --baud N    its speed (19200 unless given)\n"
    "  --help      this text\n"
    "  --version   the program's version\n"
    "\n"
    "Results go to standard output, failures to standard error, one line each.\n"
    "Exit status: 0 done, 1 the instrument did not answer or a failure was met,\n"
    "2 the command line is wrong.\n";

struct Options {
    vq::SerialSettings line;
};

// The instrument's side of one run: the command channel and the log whose
// entries go to standard error as they are made.
struct Session {
    vq::ErrorLog log;
    vq::CommandChannel channel{log};
    bool failed = false;
    Session() {
        vq::ErrorLog::install(&log);
        QObject::connect(&log, &vq::ErrorLog::logged, [this](const QString& entry) {
            failed = true;
            std::fprintf(stderr, "%s\n", qPrintable(entry.trimmed()));
        });
    }
    ~Session() {
        channel.UnlockDSO();  // the front panel is the user's again
        vq::ErrorLog::install(nullptr);
    }
};

int readScales(const Options& options) {
    Session session;
    vq::ScaleReport report;
    const bool answered = vq::InitDSO(session.channel, options.line, report);
    if (!answered) {
        if (!session.failed)
            std::fprintf(stderr, "DSO not responding on %s\n", qPrintable(options.line.port));
        return kNoAnswer;
    }
    std::fputs(report.text().toLocal8Bit().constData(), stdout);
    return session.failed ? kNoAnswer : kDone;
}

const std::map<QString, std::function<int(const Options&)>> kCommands{
    {QStringLiteral("scales"), readScales},
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vq410-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VQ410_VERSION));

    QCommandLineParser parser;
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("P"));
    const QCommandLineOption baud(QStringLiteral("baud"), QString(), QStringLiteral("N"),
                                  QStringLiteral("19200"));
    parser.addOptions({help, version, port, baud});
    parser.addPositionalArgument(QStringLiteral("command"), QString());
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "vq410-cli: %s\n%s", qPrintable(parser.errorText()), kUsageText);
        return kUsage;
    }
    if (parser.isSet(help)) {
        std::fputs(kUsageText, stdout);
        return kDone;
    }
    if (parser.isSet(version)) {
        std::printf("vq410-cli %s\n", VQ410_VERSION);
        return kDone;
    }
    const QStringList words = parser.positionalArguments();
    const QString command = words.value(0, QStringLiteral("scales"));
    const auto run = kCommands.find(command);
    if (run == kCommands.end() || words.size() > 1) {
        std::fprintf(stderr, "vq410-cli: no command \"%s\"\n%s", qPrintable(words.join(QLatin1Char(' '))),
                     kUsageText);
        return kUsage;
    }
    if (parser.value(port).trimmed().isEmpty()) {
        std::fprintf(stderr, "vq410-cli: --port names no line\n%s", kUsageText);
        return kUsage;
    }
    bool isNumber = false;
    if (parser.value(baud).trimmed().toInt(&isNumber) <= 0 || !isNumber) {
        std::fprintf(stderr, "vq410-cli: --baud %s is no speed in baud\n%s", qPrintable(parser.value(baud)),
                     kUsageText);
        return kUsage;
    }
    Options options;
    options.line.port = parser.value(port);
    options.line.baudRate = parser.value(baud);
    return run->second(options);
}
