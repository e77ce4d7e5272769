#pragma once

#include "language/localisation.h"
#include "settings/frm_setup.h"
#include "settings/settings_table.h"

#include <QFont>
#include <QPointer>
#include <QString>

#include <functional>

namespace vq {

class DialogHost;

// Setup > Status Report: the settings table shown through the report
// template "default.sit", printed on the chosen printer or saved as ".sir".
// It leaves live acquisition running.
class StatusReport {
public:
    // Prints text in a font on the printer chosen with File > Print Setup; raises vq::Failure.
    using PrintText = std::function<void(const QString& text, const QFont& font)>;

    static inline const QString kTemplateFile = QStringLiteral("default.sit");
    static inline const QString kReportFile = QStringLiteral("default.sir");
    // The shipped template takes a few kilobytes.
    static constexpr qint64 kMaxTemplateBytes = 1024 * 1024;

    // Reads the template once, now; one that cannot be read (or is longer
    // than kMaxTemplateBytes) is logged and the report then lists the values
    // plainly. A print or save that fails is logged and told in a message box.
    StatusReport(const SettingsTable& table, DialogHost& host, FrmSetup& window, const QString& programFolder,
                 PrintText print, MessageText message = builtInMessageText());

    // Fills a fresh copy of the template and shows the window modally.
    void mnbConf_Click();
    // Fills the window's report box from the table as it is now.
    void fillReport();
    void cmdPrint_Click();
    // Asks for a ".sir" file and writes the report as shown; a failed write keeps the old file.
    void cmdSave_Click();
    void cmdOK_Click();

    const QString& reportTemplate() const { return template_; }

private:
    const SettingsTable& table_;
    DialogHost& host_;
    QPointer<FrmSetup> window_;
    QString programFolder_;
    PrintText print_;
    MessageText message_;
    QString template_;
};

}  // namespace vq
