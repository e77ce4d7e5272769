#pragma once

#include "acquisition/trace_state.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link/panel_state.h"
#include "link/timing.h"
#include "platform/serial_port.h"
#include "platform/ticker.h"
#include "settings/settings_table.h"
#include "shell/caption_window.h"
#include "shell/front_panel.h"
#include "shell/main_menu.h"
#include "shell/secondary_windows.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

namespace vq {

class ChannelToggles;
class ConnectionControls;
class CursorReadout;
class LiveAcquisition;
class ScaleControls;

// The main window: it owns everything that lives for the whole run and wires
// the subsystems to its controls. The behaviour lives in the subsystems.
class FrmDSO : public QMainWindow, public CaptionWindow {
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

    // The Close button and File > Close: asks, then shuts down.
    void cmdClose_Click();
    // Sends the text of txtTest and shows the reply in txtMsg.
    void SendCmd();

    FrontPanel& panel() { return panel_; }
    MainMenu& menu() { return menu_; }
    SerialPort& port() { return RS232; }
    Ticker& acquisitionTimer() { return tmDSO; }
    CommandChannel& channel() { return channel_; }
    SettingsTable& settings() { return gridMeasure; }
    ErrorLog& errorLog() { return errorLog_; }
    const QStringList& messages() const { return MessageTable; }
    SecondaryWindow* secondaryWindow(const QString& name) const;
    PanelState& panelState() { return state_; }
    TraceState& traces() { return traces_; }
    ConnectionControls& connection() { return *connection_; }
    LiveAcquisition& live() { return *live_; }
    bool isShutDown() const { return shutDown_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void composeSubsystems();
    void startUp();
    void wireMenus();
    QList<CaptionWindow*> captionWindows();
    void loadLanguage();
    void chooseLanguage(int n);
    void shutDown();
    QString message(int index) const;

    ErrorLog errorLog_;
    SerialPort RS232;
    Ticker tmDSO{1200};
    LinkTiming timing_;
    CommandChannel channel_{RS232, tmDSO, timing_};
    SettingsTable gridMeasure;
    QStringList MessageTable;
    PanelState state_;
    TraceState traces_;

    FrontPanel panel_;
    MainMenu menu_;
    std::unique_ptr<LiveAcquisition> live_;
    std::unique_ptr<CursorReadout> cursors_;
    std::unique_ptr<ScaleControls> scales_;
    std::unique_ptr<ChannelToggles> toggles_;
    std::unique_ptr<ConnectionControls> connection_;
    std::vector<std::unique_ptr<SecondaryWindow>> dialogs_;
    bool shutDown_ = false;
};

}  // namespace vq
