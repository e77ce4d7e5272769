#pragma once

// What the waveform benchmarks share: both channels acquired from the
// simulator in the real main window, and a waveform saved through its Save
// dialog as the user saves one, timed.

#include "bench_application.h"

#include "files/frm_save.h"
#include "files/waveform_files.h"
#include "link/command_channel.h"
#include "platform/dialogs.h"
#include "shell/frm_dso.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace vqbench {

struct SaveTimes {
    double toDialog = -1;  // Save pressed to the dialog painted with the picture
    double toFiles = -1;   // OK pressed to the files closed
    double total() const { return toDialog < 0 || toFiles < 0 ? -1 : toDialog + toFiles; }
};

inline int pngType() {
    for (int i = 0; i < vq::kPictureTypeCount; ++i)
        if (vq::pictureTypeExtension(i) == QLatin1String("png")) return i;
    return -1;
}

// Save pressed, PNG chosen and OK pressed as soon as the dialog is painted, the
// file question answered with `path`.
inline SaveTimes save(vq::FrmDSO& window, const QString& path) {
    settle();
    auto& app = BenchApplication::instance();
    vq::dialogs::ScopedAnswers answers;
    answers.answerFiles([&path](QWidget*, const vq::dialogs::FileQuestion&) { return path; });
    SaveTimes t;
    QElapsedTimer clock;
    app.watchPaint(nullptr, {});
    app.addPaintWatch(inWindowNamed(QStringLiteral("frmSave")), [&] {
        if (t.toDialog >= 0) return;
        t.toDialog = msSince(clock);
        // The dialog is modal: OK is pressed from inside its own loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<vq::FrmSave*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->opFiletype[pngType()]->click();
            QElapsedTimer ok;
            ok.start();
            dialog->cmdOK->click();
            t.toFiles = msSince(ok);
            if (dialog->isVisible()) dialog->reject();
        });
    });
    clock.start();
    window.controls().cmdSave->click();
    app.watchPaint(nullptr, {});
    return t;
}

// Both channels acquired once from the simulator, so the graph holds two traces.
inline bool acquireBothChannels(vq::FrmDSO& window, const QString& port) {
    qputenv("VQ410_COM2", port.toLocal8Bit());
    if (!window.controls().cbCh2->isChecked()) window.controls().cbCh2->click();
    window.controls().cmdStart->click();
    if (!window.channel().Connected()) return false;
    int blocks = 0;
    QEventLoop loop;
    QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, &loop, [&] {
        if (++blocks >= 2) loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return blocks >= 2;
}

}  // namespace vqbench
