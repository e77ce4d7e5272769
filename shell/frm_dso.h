#pragma once

#include "handler/busy_work.h"
#include "handler/dialog_host.h"
#include "handler/window_shelf.h"
#include "language/caption_window.h"
#include "language/messages.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/whole_file.h"
#include "settings/settings_table.h"
#include "shell/frm_about.h"
#include "shell/main_controls.h"
#include "shell/main_menu.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

namespace vq {

class EnlargedView;
class FolderLock;
class LiveRecording;
class LiveControls;
class Printing;
class RecordingStatus;
class RecordingViewers;

// The main window: it owns everything that lives for the whole run and wires
// the subsystems to its controls. The behaviour lives in the subsystems.
class FrmDSO : public QMainWindow, public CaptionWindow, public DialogHost, public BusyDisplay {
    Q_OBJECT
public:
    explicit FrmDSO(QWidget* parent = nullptr);
    ~FrmDSO() override;

    QString windowName() const override { return windowRow(WindowId::DSO).objectName(); }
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
    // The dialogs, by their row in the window table.
    WindowShelf& windows() { return windows_; }
    // A click on the graph enlarges it and the next one puts everything back.
    EnlargedView& enlargedView() { return *enlargedView_; }
    LiveControls& liveControls() { return *liveControls_; }
    AboutBox& aboutBox() { return aboutBox_; }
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
    bool holdsProgramFolder() const;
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
    void removeStaleTemporaries();
    void claimProgramFolder();
    void restoreWindowPlace();
    void applyStoredLine();
    void wireMenus();
    void wireButtons();
    Printing& printing();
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
    std::unique_ptr<LiveControls> liveControls_;
    EnlargedView* enlargedView_ = nullptr;
    AboutBox aboutBox_{*this};
    std::unique_ptr<Printing> printing_;
    std::unique_ptr<LiveRecording> liveRecording_;
    std::unique_ptr<RecordingViewers> recordingViewers_;
    // Declared after what the dialogs' behaviour uses, so it goes first.
    WindowShelf windows_{channel_, *this};
    QString waitingCaption_;
    QString waitingDetail_;
    wholefile::Encoding setupEncoding_ = wholefile::Encoding::Utf8;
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
