#pragma once

// The real main window against the simulator behind COM2, as the settings
// dialogs' tests drive it: the lines the instrument received, block requests
// left out, and questions put to it through the program's own channel.

#include "settings/settings_fields.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"

#include <QDir>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace vq::test {

class DialogRig {
public:
    // How the simulator sends: at once, or at the pace of the baud rate.
    enum class Line { Fast, Paced };

    // The simulator with `args` and the main window pointed at it, shown.
    // COM2 is the simulator's own link, which goes when it ends: a terminal
    // freed by a stopped simulator may be another test's next moment.
    explicit DialogRig(const QStringList& args = {}, Line line = Line::Fast,
                       const QString& baud = QStringLiteral("4800"))
        : sim_(args, linkDir_.filePath(QStringLiteral("com2")), line == Line::Fast) {
        if (!sim_.ok()) return;
        qputenv("VQ410_COM2", linkDir_.filePath(QStringLiteral("com2")).toLocal8Bit());
        window_ = std::make_unique<FrmDSO>();
        // The simulator answers at once (--fast); a slower stored baud rate
        // only lengthens the reply time-outs, so that a loaded machine that
        // schedules it late does not make a reply miss its time-out.
        SerialSettings stored = serialSettings(window_->settings());
        stored.baudRate = baud;
        setSerialSettings(window_->settings(), stored);
        window_->channel().applyLineSettings(stored.baudRate, stored.port);
        window_->show();
    }

    bool ok() const { return sim_.ok() && window_; }
    QString error() const { return sim_.error(); }
    FrmDSO& window() { return *window_; }
    MainControls& controls() { return window_->controls(); }
    SettingsTable& table() { return window_->settings(); }
    Sim& sim() { return sim_; }

    template <typename Dialog>
    Dialog& dialog(WindowId id) {
        return dynamic_cast<Dialog&>(*window_->windows().window(id));
    }

    // Pauses acquisition and asks the instrument; once the reply is in, every
    // line sent before the query has been logged by the simulator.
    QString ask(const QString& query) {
        window_->channel().StopAcq();
        return window_->channel().SendDSOCmd(query);
    }

    // The lines logged since `mark`, without the live waveform requests.
    QStringList commandsSince(qsizetype mark) const {
        QStringList out;
        for (const QString& line : sim_.linesSince(mark))
            if (!line.endsWith(QStringLiteral(":POIN"))) out << line;
        return out;
    }

    // For a check inside a shown dialog: a failed one returns early, and the
    // dialog is then closed as its close box would, so the test goes on.
    static auto closeOnExit(QWidget& dialog) {
        return qScopeGuard([&dialog] {
            if (dialog.isVisible()) dialog.close();
        });
    }

    // Saves a picture of a shown window into the test output folder.
    static bool picture(QWidget& shown, const QString& name) {
        const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
        return shown.grab().save(out + QLatin1Char('/') + name);
    }

private:
    ProgramFolder folder_;
    QTemporaryDir linkDir_;
    Sim sim_;
    std::unique_ptr<FrmDSO> window_;
};

}  // namespace vq::test

#define VQ_REQUIRE_RIG(rig) QVERIFY2((rig).ok(), qPrintable((rig).error()))
