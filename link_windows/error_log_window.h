#pragma once

#include <QObject>
#include <QString>

namespace vq {

class CommandChannel;
class DialogHost;
class ErrorLog;
class FrmErrLog;

// The error log window's behaviour. It shows the run's one log, the object
// LogError appends to, and an entry logged while it is open at once; Clear
// empties the log and its file; Close saves the log whole and hides.
class ErrorLogWindow : public QObject {
public:
    // Lives as long as `window`, whose buttons it answers; `path` is "dso.err".
    ErrorLogWindow(FrmErrLog& window, ErrorLog& log, CommandChannel& channel, DialogHost& host, QString path);

    // The double-click on lblDSOCmd and Tools > Error Log: shows the log modally.
    void lblDSOCmd_DblClick();
    void cmdClear_Click();
    void cmdClose_Click();

private:
    FrmErrLog& window_;
    ErrorLog& log_;
    CommandChannel& channel_;
    DialogHost& host_;
    QString path_;
};

}  // namespace vq
