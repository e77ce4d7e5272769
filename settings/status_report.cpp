/*
 * Shows the settings table as a text report in a modal window and prints or saves that text. The
 * constructor loads the template and connects the three buttons; each opening then refills the
 * report from the table before the window runs. Print and save take their text from the window,
 * not from the table, and turn a vq::Failure into a log entry and a message box instead of letting
 * it leave the click handler.
 */
#include "settings/status_report.h"

#include "handler/dialog_host.h"
#include "link/error_log.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/user_settings.h"
#include "platform/whole_file.h"
#include "settings/frm_setup.h"
#include "settings/report_template.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vq {
namespace {

const QString kReportFilter = QStringLiteral("*.sir (*.sir)");
const QString kReportSuffix = QStringLiteral(".sir");

void logFailure(const QString& handler, const Failure& failure) {
    LogError(handler + QStringLiteral(" : ") + failure.description(), failure.source());
}

void tell(QWidget* window, const QString& lead, const Failure& failure) {
    dialogs::showMessage(window, window->windowTitle(),
                         lead + QStringLiteral("\n\n") + failure.description());
}

}  // namespace

StatusReport::StatusReport(const SettingsTable& table, DialogHost& host, FrmSetup& window,
                           const QString& programFolder, PrintText print, MessageText message)
    : table_(table),
      host_(host),
      window_(&window),
      programFolder_(programFolder),
      print_(std::move(print)),
      message_(std::move(message)) {
    // A failure ends here: the template stays empty and the dialog can still be opened, which a
    // throwing constructor would prevent.
    try {
        template_ = wholefile::read(QDir(programFolder_).filePath(kTemplateFile), kMaxTemplateBytes);
    } catch (const Failure& failure) {
        logFailure(QStringLiteral("frmSetup.Form_Load"), failure);
    }
    // With the window as context these connections end when it is destroyed; until then the
    // lambdas use this object, so it must exist whenever a button is clicked.
    QObject::connect(window.cmdPrint, &QPushButton::clicked, &window, [this] { cmdPrint_Click(); });
    QObject::connect(window.cmdSave, &QPushButton::clicked, &window, [this] { cmdSave_Click(); });
    QObject::connect(window.cmdOK, &QPushButton::clicked, &window, [this] { cmdOK_Click(); });
}

void StatusReport::mnbConf_Click() {
    // The windows are gone once the program has shut down.
    if (!window_) return;
    // The report is filled first because exec() returns only once the dialog is closed.
    fillReport();
    window_->exec();
}

void StatusReport::fillReport() {
    // The vq:: is needed: inside the class the plain name finds this member, not the free
    // function.
    window_->showReport(vq::fillReport(template_, table_));
}

void StatusReport::cmdPrint_Click() {
    try {
        print_(window_->textToPrint(), window_->txtSetup->font());
    } catch (const Failure& failure) {
        logFailure(QStringLiteral("frmSetup.cmdPrint_Click"), failure);
        tell(window_, message_(Message::PrintFailed), failure);
    }
}

void StatusReport::cmdSave_Click() {
    QString chosen = dialogs::saveFileName(window_, QStringLiteral("Save Setup Report file"),
                                           documentFolder(), kReportFile, kReportFilter);
    if (chosen.isEmpty()) return;
    if (!chosen.endsWith(kReportSuffix, Qt::CaseInsensitive)) chosen += kReportSuffix;
    try {
        wholefile::write(chosen, window_->reportText(), Links::Follow);
    } catch (const Failure& failure) {
        logFailure(QStringLiteral("frmSetup.cmdSave_Click"), failure);
        tell(window_, message_(Message::SaveFailed), failure);
    }
}

void StatusReport::cmdOK_Click() {
    // Hiding a dialog also ends its exec(), so the call in mnbConf_Click returns.
    window_->hide();
    host_.repaintHost();
}

}  // namespace vq
