#include "shell/frm_dso.h"

#include "acquisition/channel_toggles.h"
#include "acquisition/connection_controls.h"
#include "acquisition/cursor_readout.h"
#include "acquisition/live_acquisition.h"
#include "acquisition/scale_controls.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/lock_switch.h"
#include "platform/program_folder.h"
#include "platform/text_box.h"
#include "settings/setup_file.h"
#include "settings/setup_menu.h"
#include "shell/localisation.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace vq {

FrmDSO::FrmDSO(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmDSO"));
    setWindowTitle(kDesignCaption);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    panel_.build(central);
    menu_.build(menuBar());
    composeSubsystems();
    wireMenus();
    startUp();
}

FrmDSO::~FrmDSO() {
    if (ErrorLog::installed() == &errorLog_) ErrorLog::install(nullptr);
}

QList<QObject*> FrmDSO::captionControls() const {
    return menu_.captionControls() + panel_.captionControls();
}

SecondaryWindow* FrmDSO::secondaryWindow(const QString& name) const {
    for (const auto& w : dialogs_)
        if (w->objectName() == name) return w.get();
    return nullptr;
}

QString FrmDSO::message(int index) const { return MessageTable.value(index); }

void FrmDSO::composeSubsystems() {
    FrontPanel& p = panel_;
    const MessageText text = [this](int index) { return message(index); };
    live_ = std::make_unique<LiveAcquisition>(channel_, tmDSO, *p.graphDSO, *p.txtMsg, *p.cmdRunStop, traces_,
                                              state_, text, this);
    cursors_ = std::make_unique<CursorReadout>(
        *p.graphDSO, traces_,
        CursorReadout::Widgets{*p.opOff, *p.opTime, *p.opVoltage, *p.cbCurChan, *p.lblChan1, *p.lblChan2, *p.lblTime},
        this);
    scales_ = std::make_unique<ScaleControls>(
        channel_, state_, *live_, *cursors_,
        ScaleControls::Widgets{*p.knobChan1, *p.knobChan2, *p.knobTime, *p.lblChan1, *p.lblChan2, *p.lblTime,
                               *p.slideCH1, *p.slideCH2, *p.slideTime, *p.slideTrig},
        this);
    toggles_ = std::make_unique<ChannelToggles>(channel_, traces_, *p.graphDSO, *p.cbCh1, *p.cbCh2, *p.cbMath, this);
    connection_ = std::make_unique<ConnectionControls>(
        channel_, tmDSO, state_, *scales_, ConnectionControls::Widgets{*p.cmdStart, *p.spConnect, *p.lblConnect, *p.lblTest},
        text, [this](int row, int column) { return gridMeasure.cell(row, column); }, this);
}

void FrmDSO::startUp() {
    // The error log's text lives for the whole run; every entry also reaches
    // "dso.err" as it is logged, so nothing is lost to a crash.
    errorLog_.load(programFile(QStringLiteral("dso.err")));
    errorLog_.setMirrorPath(programFile(QStringLiteral("dso.err")));
    ErrorLog::install(&errorLog_);
    // Every logged failure halts live acquisition, and the window says so.
    connect(&errorLog_, &ErrorLog::logged, this, [this] {
        tmDSO.setEnabled(false);
        connection_->acquisitionHalted();
    });
    connect(&RS232, &SerialPort::portFailed, this, [](const QString& description) {
        LogError(QStringLiteral("RS232 : ") + description, QStringLiteral("RS232"));
    });
    connect(&channel_, &CommandChannel::panelReleased, this, [this] { panel_.cmdLock->setOn(false); });

    panel_.graphDSO->setCursorPosition(1, 5, 5);
    panel_.graphDSO->setCursorPosition(2, 5, 5);
    panel_.graphDSO->setAxisVisible(Graph::Axis::Y2, false);
    update();

    dialogs_ = createSecondaryWindows(this);
    loadStartupSetup(gridMeasure, programFile(QStringLiteral("default.dso")));
    loadLanguage();
    update();

    connection_->showState(ConnectionState::Idle);
}

QList<CaptionWindow*> FrmDSO::captionWindows() {
    QList<CaptionWindow*> windows{this};
    for (const QString& name : captionWindowOrder().mid(1))
        if (SecondaryWindow* w = secondaryWindow(name)) windows.append(w);
    return windows;
}

void FrmDSO::loadLanguage() {
    const int language = languageNumber(gridMeasure);
    if (isOfferedLanguage(language)) menu_.tickLanguage(language);
    vq::loadLanguage(gridMeasure, programFolder(), captionWindows(), MessageTable);
    update();
}

void FrmDSO::chooseLanguage(int n) {
    menu_.tickLanguage(n);
    mnbLA_Click(n, gridMeasure, programFolder(), captionWindows(), MessageTable);
    update();
}

void FrmDSO::wireMenus() {
    const auto routeTo = [](QAction* entry, QPushButton* button) {
        QObject::connect(entry, &QAction::triggered, button, &QPushButton::click);
    };
    routeTo(menu_.mnbSaveWaveform, panel_.cmdSave);
    routeTo(menu_.mnbLoad, panel_.cmdLoad);
    routeTo(menu_.mnbPrint, panel_.cmdPrint);
    routeTo(menu_.mnbClose, panel_.cmdClose);
    routeTo(menu_.mnbVoltage, panel_.cmdVMeasure);
    routeTo(menu_.mnbTrig, panel_.cmdTrig);
    routeTo(menu_.mnbAcq, panel_.cmdAcq);
    routeTo(menu_.mnbDisplay, panel_.cmdDisplay);
    routeTo(menu_.mnbCh1, panel_.cmdCh1);
    routeTo(menu_.mnbCh2, panel_.cmdCh2);

    connect(menu_.mnbLoadSetup, &QAction::triggered, this,
            [this] { mnbLoadSetup_Click(this, gridMeasure, programFolder()); });
    connect(menu_.mnbSaveSetup, &QAction::triggered, this,
            [this] { mnbSaveSetup_Click(this, gridMeasure, programFolder()); });
    for (int i = 0; i < menu_.mnbLA.size(); ++i)
        connect(menu_.mnbLA[i], &QAction::triggered, this, [this, i] { chooseLanguage(i + 1); });

    connect(panel_.cmdClose, &QPushButton::clicked, this, &FrmDSO::cmdClose_Click);
}

void FrmDSO::SendCmd() {
    const QString reply = channel_.SendCmd(panel_.txtTest->text());
    if (reply.isNull()) return;
    panel_.txtMsg->setPlainText(reply);
}

void FrmDSO::cmdClose_Click() {
    if (!dialogs::askYesNo(this, windowTitle(), message(0))) return;
    close();
}

void FrmDSO::closeEvent(QCloseEvent* event) {
    shutDown();
    event->accept();
}

void FrmDSO::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    channel_.UnlockDSO();
    SaveSetup(gridMeasure, programFile(QStringLiteral("default.dso")));
    for (const QString& name : unloadOrder()) {
        for (auto it = dialogs_.begin(); it != dialogs_.end(); ++it) {
            if ((*it)->objectName() == name) {
                dialogs_.erase(it);
                break;
            }
        }
    }
    tmDSO.setEnabled(false);
}

}  // namespace vq
