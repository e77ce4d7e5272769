#pragma once

#include "acquisition/frm_graph.h"
#include "handler/busy_work.h"
#include "handler/dialog_host.h"
#include "language/caption_text.h"
#include "language/caption_window.h"
#include "language/messages.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link_windows/frm_err_log.h"
#include "platform/folder_lock.h"
#include "platform/text_file.h"
#include "settings/frm_trig.h"
#include "settings/settings_table.h"
#include "shell/enlarged_view.h"
#include "shell/frm_about.h"
#include "shell/frm_cmd.h"
#include "shell/frm_msg.h"
#include "shell/main_controls.h"
#include "shell/main_menu.h"
#include "shell/secondary_windows.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vq {

class AcquisitionSettings;
class ChannelSettings;
class CommandConsole;
class DisplaySettings;
class ErrorLogWindow;
class FrmChDiv;
class FrmChannel;
class FrmLoad;
class FrmMsg;
class FrmSave;
class FrmTimeDiv;
class FrmVMeasure;
class GraphSetup;
class LiveRecording;
class LiveView;
class MeasurePanel;
class Printing;
class RecordingStatus;
class RecordingViewers;
class ScalePickers;
class SerialSetup;
class StatusReport;
class WaveformBrowser;
class WaveformSave;

// The main window: it owns everything that lives for the whole run and wires
// the subsystems to its controls. The behaviour lives in the subsystems.
class FrmDSO : public QMainWindow, public CaptionWindow, public DialogHost, public BusyDisplay {
    Q_OBJECT
public:
    // The designed caption; the caption file replaces it at start-up.
    static inline const QString kDesignCaption = QStringLiteral("VELNOR Digitizing Oscilloscope VQ-410  ");

    explicit FrmDSO(QWidget* parent = nullptr);
    ~FrmDSO() override;

    QString windowName() const override { return QStringLiteral("frmDSO"); }
    QString windowCaption() const override { return windowTitle(); }
    void setWindowCaption(const QString& caption) override { setWindowTitle(caption); }
    QList<QObject*> captionControls() const override;
    // What the dialogs need of the window while they run.
    QWidget* hostWindow() override { return this; }
    void showWaiting(const QString& detail = QString()) override;
    void hideWaiting() override;
    QString waitingCaption() const override;
    void clearMessages() override;
    void appendMessage(const QString& line) override;
    void showNotice(const QString& text) override;
    void hideNotice() override;
    void repaintHost() override { repaint(); }
    // Work the user waits for: the busy cursor, step n of m beside "Waiting", and Cancel where it may stop.
    void showBusy(const BusyStep& step) override;
    void hideBusy() override;

    // The size the controls ask for, whatever the screen.
    QSize sizeHint() const override;
    // Takes the size the controls ask for, as far as the screen has room.
    void fitToScreen();

    // The Close button and File > Close: asks, then shuts down.
    void cmdClose_Click();
    // Sends the text of txtTest and shows the reply in txtMsg.
    void SendCmd();

    MainControls& controls() { return controls_; }
    MainMenu& menu() { return menu_; }
    CommandChannel& channel() { return channel_; }
    SettingsTable& settings() { return gridMeasure; }
    ErrorLog& errorLog() { return errorLog_; }
    const QStringList& messages() const { return MessageTable; }
    QString message(Message entry) const { return MessageTable.value(int(entry)); }
    MessageText messageText() const {
        return [this](Message entry) { return message(entry); };
    }
    // A dialog by name, built now if it was left to its first use; none once
    // the window has shut down.
    SecondaryWindow* secondaryWindow(const QString& name);
    FrmTrig* frmTrig() {
        buildWhenFirstNeeded(QStringLiteral("frmTrig"));
        return frmTrig_;
    }
    FrmErrLog* frmErrLog() const { return frmErrLog_; }
    FrmCmd* frmCmd() {
        buildWhenFirstNeeded(QStringLiteral("frmCmd"));
        return frmCmd_;
    }
    FrmGraph* frmGraph() {
        buildWhenFirstNeeded(QStringLiteral("frmGraph"));
        return frmGraph_;
    }
    // A click on the graph enlarges it and the next one puts everything back.
    EnlargedView& enlargedView() { return *enlargedView_; }
    LiveView& liveView() { return *liveView_; }
    AboutBox& aboutBox() { return aboutBox_; }
    FrmVMeasure& frmVMeasure() {
        buildWhenFirstNeeded(QStringLiteral("frmVMeasure"));
        return *frmVMeasure_;
    }
    FrmChannel& frmChannel() {
        buildWhenFirstNeeded(QStringLiteral("frmChannel"));
        return *frmChannel_;
    }
    FrmChDiv& frmChDiv() {
        buildWhenFirstNeeded(QStringLiteral("frmChDiv"));
        return *frmChDiv_;
    }
    FrmTimeDiv& frmTimeDiv() {
        buildWhenFirstNeeded(QStringLiteral("frmTimeDiv"));
        return *frmTimeDiv_;
    }
    FrmLoad& frmLoad() {
        buildWhenFirstNeeded(QStringLiteral("frmLoad"));
        return *frmLoad_;
    }
    WaveformBrowser& waveformBrowser() {
        buildWhenFirstNeeded(QStringLiteral("frmLoad"));
        return *browser_;
    }
    FrmSave& frmSave() {
        buildWhenFirstNeeded(QStringLiteral("frmSave"));
        return *frmSave_;
    }
    WaveformSave& waveformSave() {
        buildWhenFirstNeeded(QStringLiteral("frmSave"));
        return *waveformSave_;
    }
    // File > Record and File > Open Recording.
    LiveRecording& liveRecording() { return *liveRecording_; }
    RecordingViewers& recordingViewers() { return *recordingViewers_; }
    bool isShutDown() const { return shutDown_; }
    // A termination signal or the end of --screenshot: closes as the close box
    // does, and a failed save is left to the caller instead of a message box.
    void closeUnattended();
    // Whether the settings reached "default.dso" at shut-down, and why not.
    bool setupSaved() const { return setupFailure_.isEmpty(); }
    // Whether this window holds its program folder, so that it saves the setup at exit.
    bool holdsProgramFolder() const { return folderLock_ && folderLock_->held(); }
    // For --screenshot and --first-paint: what start-up has to say goes to standard error alone.
    void setUnattended() { unattended_ = true; }
    QString setupFailure() const { return setupFailure_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startUp();
    void buildDialogs();
    void buildScaleDialogs();
    void buildWhenFirstNeeded(const QString& name);
    // Takes a dialog built after start-up, with the captions it would have had.
    void adopt(std::unique_ptr<SecondaryWindow> window);
    void removeStaleTemporaries();
    void claimProgramFolder();
    void restoreWindowPlace();
    void applyStoredLine();
    void wireMenus();
    void buildSerialSetup();
    void addSettingsDialogs();
    void addMeasureDialog();
    MeasurePanel* builtMeasurePanel();
    void addPrintingAndReport();
    Printing& printing();
    void wireWaveformFiles();
    void buildErrorLogWindow();
    void buildConsole();
    void buildGraphSetup();
    void wireRecording();
    void loadLanguage();
    void chooseLanguage(int n);
    void showCaptionKeys();
    void shutDown();

    ErrorLog errorLog_;
    CommandChannel channel_{errorLog_};
    SettingsTable gridMeasure;
    QStringList MessageTable;

    MainControls controls_;
    MainMenu menu_;
    std::unique_ptr<LiveView> liveView_;
    EnlargedView* enlargedView_ = nullptr;
    std::vector<std::unique_ptr<SecondaryWindow>> dialogs_;
    // Dialogs left to their first use, by name, with what builds each.
    std::map<QString, std::function<void()>> unbuilt_;
    // Every caption text applied, in turn, for the dialogs built later.
    std::vector<CaptionText> appliedCaptions_;
    // Gone once the window has shut down, which a handler's wait may outlive.
    QPointer<FrmMsg> frmMsg_;
    QPointer<FrmTrig> frmTrig_;
    FrmChannel* frmChannel_ = nullptr;
    FrmChDiv* frmChDiv_ = nullptr;
    FrmTimeDiv* frmTimeDiv_ = nullptr;
    FrmVMeasure* frmVMeasure_ = nullptr;
    QPointer<FrmErrLog> frmErrLog_;
    QPointer<ErrorLogWindow> errorLogWindow_;
    QPointer<FrmCmd> frmCmd_;
    QPointer<CommandConsole> console_;
    QPointer<FrmGraph> frmGraph_;
    QPointer<GraphSetup> graphSetup_;
    QPointer<SerialSetup> serialSetup_;
    AboutBox aboutBox_{*this};
    // The dialogs' behaviour; declared after the dialogs, so it goes first.
    std::unique_ptr<ChannelSettings> channelSettings_;
    std::unique_ptr<ScalePickers> scalePickers_;
    std::unique_ptr<AcquisitionSettings> acquisitionSettings_;
    std::unique_ptr<DisplaySettings> displaySettings_;
    std::unique_ptr<MeasurePanel> measurePanel_;
    std::unique_ptr<Printing> printing_;
    std::unique_ptr<StatusReport> statusReport_;
    FrmLoad* frmLoad_ = nullptr;
    std::unique_ptr<WaveformBrowser> browser_;
    FrmSave* frmSave_ = nullptr;
    std::unique_ptr<WaveformSave> waveformSave_;
    std::unique_ptr<LiveRecording> liveRecording_;
    std::unique_ptr<RecordingViewers> recordingViewers_;
    QString waitingCaption_;
    QString waitingDetail_;
    textfile::Encoding setupEncoding_ = textfile::Encoding::Utf8;
    QString setupFailure_;
    bool shutDown_ = false;
    bool closingUnattended_ = false;
    bool unattended_ = false;
    bool frameWatched_ = false;
    bool busyCursor_ = false;
    QSize startSize_;  // the size start-up gave the window
    std::unique_ptr<FolderLock> folderLock_;
};

}  // namespace vq
