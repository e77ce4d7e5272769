#pragma once

// vq410-cli run as a user runs it: a process of its own in a program folder
// of the test's own, its exit status and what it printed.

#include "link_rig.h"
#include "test_program_folder.h"
#include "test_sim.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <csignal>

namespace vq::test {

struct CliRun {
    int status = -1;  // -1: it did not end by itself in time
    QString out;
    QString err;
};

inline QString cliProgram() {
    return qEnvironmentVariable("VQ410_BUILD_BIN") + QStringLiteral("/vq410-cli");
}

// The tool in `folder`, started; the caller waits for what it needs.
class CliProcess {
public:
    CliProcess(const ProgramFolder& folder, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VQ410_HOME"), folder.path());
        process_.setProcessEnvironment(env);
        process_.start(cliProgram(), arguments);
        process_.waitForStarted(10000);
    }
    ~CliProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool signal(int number) { return ::kill(pid_t(process_.processId()), number) == 0; }
    CliRun finish(int ms = 60000) {
        CliRun run;
        if (!process_.waitForFinished(ms) || process_.exitStatus() != QProcess::NormalExit) return run;
        run.status = process_.exitCode();
        run.out = QString::fromLocal8Bit(process_.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process_.readAllStandardError());
        return run;
    }

private:
    QProcess process_;
};

inline CliRun cli(const ProgramFolder& folder, const QStringList& arguments) {
    return CliProcess(folder, arguments).finish();
}

// Sets the simulated instrument by hand beforehand, through a line of the
// test's own, and hands its front panel back.
inline void setInstrument(const Sim& sim, const QStringList& commands) {
    LinkRig rig(sim.device(), 2000);
    for (const QString& command : commands) rig.channel.SendDSOCmd(command);
    rig.channel.UnlockDSO();
    QCOMPARE(rig.log.text(), QString());
    // Settings are not answered: the simulator has read them all once it has
    // logged the hand-back, so a mark taken next counts only what follows.
    if (!commands.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(sim.lines().value(sim.lines().size() - 1), QStringLiteral(":SYST:UNL"),
                                  5000);
}

}  // namespace vq::test
