// vq410-cli: the instrument from the command line, on the core alone.
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/session.h"
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

namespace vq::cli {

void printText(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void printJson(const QJsonObject& object) {
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

}  // namespace vq::cli

int main(int argc, char* argv[]) {
    using namespace vq::cli;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vq410-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VQ410_VERSION));

    const ParsedCommandLine parsed = parseCommandLine(app.arguments());
    if (parsed.help) {
        printText(usageText());
        return kDone;
    }
    if (parsed.version) {
        std::printf("vq410-cli %s\n", VQ410_VERSION);
        return kDone;
    }
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "vq410-cli: %s\nTry \"vq410-cli --help\".\n", qPrintable(parsed.error));
        return kUsage;
    }
    const CliOptions& options = parsed.options;
    if (!options.home.isEmpty()) qputenv("VQ410_HOME", options.home.toLocal8Bit());
    // A first run in the per-user folder finds the shipped files there, as the window does.
    for (const QString& problem : vq::fillProgramFolder()) Session::tell(problem);

    // A reader that went away (| head) is told by a failed write, not by a signal that ends the program
    // mid-way.
    std::signal(SIGPIPE, SIG_IGN);
    catchTerminationSignals();
    static const std::map<QString, std::function<int(const CliOptions&)>> kCommands{
        {QStringLiteral("state"), runState},     {QStringLiteral("capture"), runCapture},
        {QStringLiteral("measure"), runMeasure}, {QStringLiteral("send"), runSend},
        {QStringLiteral("record"), runRecord},   {QStringLiteral("export"), runExport}};
    return kCommands.at(options.command)(options);
}
