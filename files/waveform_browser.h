#pragma once

#include "files/saved_waveform.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vq {

class CommandChannel;
class DialogHost;
class FrmLoad;
class Graph;

// The browser's behaviour: opening it with acquisition paused, the preview
// of a clicked description file, and "Load", which draws its saved curves
// over the live traces.
class WaveformBrowser : public QObject {
    Q_OBJECT
public:
    WaveformBrowser(CommandChannel& channel, DialogHost& host, Graph& graphDSO, FrmLoad& frmLoad,
                    std::function<QString()> programFolder, QObject* parent = nullptr);

    // The main window's "Load" and File > Load: shows the browser at the
    // program folder, modally, with acquisition paused while it is open.
    void cmdLoad_Click();
    // Previews a description file. One that is not a saved waveform's, or
    // names a picture of a format not accepted, is refused with "File is
    // not correct!" and leaves nothing chosen, so Load is disabled until a
    // valid file is chosen; a file that cannot be read is also logged.
    void fileCSV_Click(const QString& infPath);
    // Draws the chosen curves of the last accepted description and hides the
    // browser; a failure is logged and leaves it open.
    void cmdOK_Click();

    // The last accepted description file without "inf" ("/data/run1."), and what it holds.
    const QString& CSVBase() const { return CSVBase_; }
    const std::optional<WaveformDescription>& chosen() const { return chosen_; }

    // The preview's description lines, as FrmLoad::Field orders them.
    static QStringList previewFields(const WaveformDescription& description);
    // The picture of a description: line 1 as written, else its file name
    // beside the description file (the files were moved or come from another machine).
    static QString picturePath(const WaveformDescription& description, const QString& infPath);

private:
    void refuse();
    void forgetChoice();

    CommandChannel& channel_;
    DialogHost& host_;
    Graph& graph_;
    QPointer<FrmLoad> window_;
    std::function<QString()> programFolder_;
    QString CSVBase_;
    std::optional<WaveformDescription> chosen_;
};

inline const QString kFileNotCorrect = QStringLiteral("File is not correct!");

}  // namespace vq
