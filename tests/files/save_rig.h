#pragma once

// The real main window with its save dialog, against the simulator, and the
// means to act on the dialog once it is up.

#include "acquisition/live_controls.h"
#include "acquisition/trace_state.h"
#include "files/frm_save.h"
#include "files/waveform_save.h"
#include "platform/clock.h"
#include "platform/image_control.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>

namespace vq::test {

// 09:05:07 on 3 February.
inline QDateTime saveClock() {
    return QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7));
}

inline void pointCom2At(const Sim& sim) {
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
}

// Runs `body` once the save dialog is up; whatever the body leaves open is
// cancelled afterwards, so a failed check cannot leave the test waiting.
inline void whileSaveShown(FrmSave& dialog, std::function<void()> body, bool* ran) {
    QPointer<FrmSave> open(&dialog);
    *ran = false;
    onceShown(dialog, [open, body = std::move(body), ran] {
        *ran = true;
        body();
        if (open && open->isVisible()) open->reject();
    });
}

// Presses Save on the main window and runs `body` while the dialog is up;
// returns once the dialog has closed.
inline bool saveWith(FrmDSO& w, std::function<void()> body) {
    bool ran = false;
    whileSaveShown(*w.windows().window<FrmSave>(WindowId::Save), std::move(body), &ran);
    w.controls().cmdSave->click();
    return ran;
}

// Connects and waits until every displayed channel has a block.
inline bool connectAndWatch(FrmDSO& w) {
    w.controls().cmdStart->click();
    if (!w.channel().state().acquiring()) return false;
    TraceState& t = w.liveControls().traces();
    t.Ch1Block.clear();
    t.Ch2Block.clear();
    return waitUntil(
        [&] {
            return (!w.channel().channelDisplayed(1) || t.Ch1Block.size() == 1014) &&
                   (!w.channel().channelDisplayed(2) || t.Ch2Block.size() == 1014);
        },
        20000);
}

// The lines of a CR LF text file; the last one may lack its CR LF.
inline QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<unreadable %1>").arg(path)};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

inline QString testOutput(const QString& name) {
    return qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath()) + QLatin1Char('/') + name;
}

}  // namespace vq::test
