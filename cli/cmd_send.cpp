// vq410-cli send: one command or query, checked as the command console
// checks it; nothing goes out when the check fails.
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/session.h"
#include "link/command_channel.h"
#include "link/command_list.h"
#include "link/commands.h"
#include "platform/failure.h"
#include "platform/program_folder.h"
#include "platform/whole_file.h"

namespace vq::cli {

// Joins the words with single spaces, has decideRun check them against the command list and opens
// the session only once the command has passed. Usage and list errors therefore return without
// touching the line. After the exchange, a signal, a broken line and a missing answer are ruled
// out in that order before the reply is printed.
int runSend(const CliOptions& options) {
    const QString text = options.words.join(QLatin1Char(' '));
    const QString listPath = programFile(QStringLiteral("dso.cmd"));
    QList<CommandEntry> entries;
    try {
        entries = parseCommandList(wholefile::read(listPath, kMaxCommandListBytes));
    } catch (const Failure& f) {
        Session::tell(
            QStringLiteral("the command list %1 cannot be read (%2); send checks every command against it")
                .arg(listPath, f.description()));
        return kFileNotRead;
    }
    const RunDecision decision = decideRun(entries, text);
    if (decision.kind == RunDecision::Kind::Refuse) {
        Session::tell(kOutOfRange + QStringLiteral(": ") + refusalDetail(decision));
        return kUsage;
    }
    // Called only for the Failure it may throw; the result is dropped. A command that cannot be
    // put on the line is thus a usage error, found before the session opens.
    try {
        commands::line(decision.command);
    } catch (const Failure& f) {
        Session::tell(f.description());
        return kUsage;
    }
    Session session(options);
    if (const int status = session.open(); status != kDone) return status;
    CommandChannel& channel = session.channel();
    const QString reply = channel.SendCmd(decision.command);
    if (session.signalNumber()) return signalStatus(session.signalNumber());
    if (channel.state().lineDown) return kLineBroke;
    const bool query = commands::isQuery(decision.command);
    // Only a query is held to an answer; a plain command prints nothing unless JSON is asked for,
    // where its reply is null and so differs from a query's empty string.
    if (query && !channel.LinkOk()) return session.notResponding();
    if (options.json)
        printJson({{"command", decision.command},
                   {"reply", query ? QJsonValue(reply) : QJsonValue(QJsonValue::Null)}});
    else if (query)
        printText(reply + QLatin1Char('\n'));
    return session.failed() ? kFailed : kDone;
}

}  // namespace vq::cli
