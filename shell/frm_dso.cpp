#include "shell/frm_dso.h"

#include "acquisition/acquisition_pace.h"
#include "acquisition/cursor_readout.h"
#include "acquisition/frm_ch_div.h"
#include "acquisition/frm_time_div.h"
#include "acquisition/graph_setup.h"
#include "acquisition/live_view.h"
#include "acquisition/scale_controls.h"
#include "acquisition/scale_pickers.h"
#include "files/frm_load.h"
#include "files/frm_save.h"
#include "files/overlays.h"
#include "files/printing.h"
#include "files/quick_csv.h"
#include "files/waveform_browser.h"
#include "files/waveform_export.h"
#include "files/waveform_save.h"
#include "language/caption_key.h"
#include "language/localisation.h"
#include "link/delay.h"
#include "link/error_log.h"
#include "link_windows/connect_button.h"
#include "link_windows/error_log_window.h"
#include "link_windows/frm_rs232.h"
#include "link_windows/serial_setup.h"
#include "measure/frm_vmeasure.h"
#include "measure/measure_panel.h"
#include "platform/dialogs.h"
#include "platform/double_click.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "platform/lock_switch.h"
#include "platform/picture_printer.h"
#include "platform/program_folder.h"
#include "platform/slide.h"
#include "platform/text_box.h"
#include "platform/toolkit_language.h"
#include "platform/user_settings.h"
#include "record_windows/live_recording.h"
#include "record_windows/recording_status.h"
#include "record_windows/recording_viewers.h"
#include "settings/acquisition_settings.h"
#include "settings/autoset.h"
#include "settings/channel_settings.h"
#include "settings/display_settings.h"
#include "settings/frm_acq.h"
#include "settings/frm_channel.h"
#include "settings/frm_display.h"
#include "settings/frm_setup.h"
#include "settings/settings_fields.h"
#include "settings/setup_file.h"
#include "settings/setup_menu.h"
#include "settings/status_report.h"
#include "settings/trigger_dialog.h"
#include "shell/command_console.h"
#include "shell/frm_msg.h"
#include "shell/window_place.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace vq {
namespace {

// How often a close that waits for a running handler looks again.
constexpr int kCloseRetryMs = 20;

}  // namespace

FrmDSO::FrmDSO(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmDSO"));
    setWindowTitle(kDesignCaption);
    // The controls scroll when the screen is smaller than they need, so no
    // caption or screen makes the window larger than the screen it is on.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollDSO"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* central = new QWidget(scroll);
    controls_.build(central);
    scroll->setWidget(central);
    setCentralWidget(scroll);
    menu_.build(menuBar());

    MainControls& c = controls_;
    liveView_ = std::make_unique<LiveView>(
        channel_, LiveView::Widgets{*c.graphDSO,  *c.txtMsg,     *c.cmdStart,  *c.spConnect, *c.lblConnect,
                                    *c.lblTest,   *c.cmdRunStop, *c.knobChan1, *c.knobChan2, *c.knobTime,
                                    *c.lblChan1,  *c.lblChan2,   *c.lblTime,   *c.slideCH1,  *c.slideCH2,
                                    *c.slideTime, *c.slideTrig,  *c.cbCh1,     *c.cbCh2,     *c.cbMath,
                                    *c.opOff,     *c.opTime,     *c.opVoltage, *c.cbCurChan},
        [this](Message entry) { return message(entry); }, [this] { return serialSettings(gridMeasure); },
        this);
    liveView_->connectButton().setLineRemedy([this] { return controls_.capChoosePort->text(); });
    enlargedView_ = new EnlargedView(c.besideGraph(), {c.lblTest, c.barBusy, c.cmdBusyCancel}, this);
    connect(c.graphDSO, &Graph::clicked, enlargedView_, &EnlargedView::toggle);
    connect(c.cmdBusyCancel, &QPushButton::clicked, this, [this] {
        if (BusyWork* work = BusyWork::current()) work->cancel();
        controls_.cmdBusyCancel->setEnabled(false);
    });
    setBusyDisplay(this);
    wireMenus();
    wireRecording();
    startUp();
}

FrmDSO::~FrmDSO() {
    setBusyDisplay(nullptr);
    if (busyCursor_) QApplication::restoreOverrideCursor();
    setWaitsCut(false);
    setPicturePrinter({});
    if (ErrorLog::installed() == &errorLog_) ErrorLog::install(nullptr);
}

QList<QObject*> FrmDSO::captionControls() const {
    return menu_.captionControls() + controls_.captionControls() + menu_.addedCaptionControls() +
           controls_.addedCaptionControls() + controls_.captionKeys() +
           QList<QObject*>{menu_.mnbRecord, menu_.mnbOpenRecording} + liveRecording_->captionKeys();
}

SecondaryWindow* FrmDSO::secondaryWindow(const QString& name) {
    buildWhenFirstNeeded(name);
    for (const auto& w : dialogs_)
        if (w->objectName() == name) return w.get();
    return nullptr;
}

void FrmDSO::buildWhenFirstNeeded(const QString& name) {
    const auto pending = unbuilt_.find(name);
    if (pending == unbuilt_.end() || shutDown_) return;
    const std::function<void()> build = std::move(pending->second);
    unbuilt_.erase(pending);
    build();
}

void FrmDSO::adopt(std::unique_ptr<SecondaryWindow> window) {
    // The captions of start-up and of every language chosen since, in turn,
    // as if the window had been built at start-up.
    for (const CaptionText& captions : appliedCaptions_) captions.applyTo(*window);
    dialogs_.push_back(std::move(window));
}

void FrmDSO::startUp() {
    // An installed program's first start fills the per-user folder first, so
    // that every file below is read from there.
    const QStringList fillFailures = fillProgramFolder();
    claimProgramFolder();
    // The error log's text lives for the whole run; every entry also reaches
    // "dso.err" as it is logged, so nothing is lost to a crash.
    const QString logPath = programFile(QStringLiteral("dso.err"));
    const QString loadNote = errorLog_.load(logPath);
    errorLog_.setMirrorPath(logPath);
    ErrorLog::install(&errorLog_);
    for (const QString& failure : fillFailures) LogError(QStringLiteral("Start-up : ") + failure);
    if (!loadNote.isEmpty()) LogError(QStringLiteral("frmErrLog : ") + loadNote);
    // Handing the front panel back switches the lock off.
    connect(&channel_, &CommandChannel::stateChanged, this,
            [this, locked = false](const LinkState& state) mutable {
                if (locked && !state.panelLocked) controls_.cmdLock->setOn(false);
                locked = state.panelLocked;
            });

    controls_.graphDSO->setCursorPosition(1, 5, 5);
    controls_.graphDSO->setCursorPosition(2, 5, 5);
    controls_.graphDSO->setAxisVisible(Graph::Axis::Y2, false);
    update();

    buildDialogs();
    removeStaleTemporaries();
    setupEncoding_ = loadStartupSetup(gridMeasure, programFile(QStringLiteral("default.dso"))).encoding;
    applyStoredLine();
    loadLanguage();
    update();

    liveView_->connectButton().showPhase(LinkPhase::Idle);
    fitToScreen();
    restoreWindowPlace();
    startSize_ = size();
}

// The size, place and enlarged view of the last run, within the screen the window opens on.
void FrmDSO::restoreWindowPlace() {
    const std::optional<WindowPlace> place = storedWindowPlace();
    if (!place) return;
    if (restoreGeometry(place->geometry)) keepFrameOnScreen(*this);
    if (place->enlarged) enlargedView_->enlarge();
}

// The frame's size is known once the desktop has framed the window: then
// frame and title bar are kept on the screen as well.
void FrmDSO::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (frameWatched_ || !windowHandle()) return;
    frameWatched_ = true;
    windowHandle()->installEventFilter(this);
}

bool FrmDSO::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // Only the size start-up chose: a picture of the whole window, or a
        // size set before showing, is taken as it was asked for.
        if (!unattended_ && size() == startSize_) keepFrameOnScreen(*this);
    }
    return QMainWindow::eventFilter(watched, event);
}

// The dialogs are built hidden, most of them when first opened or asked for,
// taking then the captions the windows built before them took; the cheap
// ones the main window's own work needs are built here. Windows of no
// behaviour yet are placeholders.
void FrmDSO::buildDialogs() {
    const auto add = [this](auto window) {
        auto* typed = window.get();
        dialogs_.push_back(std::move(window));
        return typed;
    };
    frmMsg_ = add(std::make_unique<FrmMsg>(this));
    addSettingsDialogs();
    buildSerialSetup();
    addMeasureDialog();
    addPrintingAndReport();
    buildErrorLogWindow();
    buildConsole();
    buildGraphSetup();
    wireWaveformFiles();
    buildScaleDialogs();
    QStringList builtLater;
    for (const auto& [name, build] : unbuilt_) builtLater << name;
    addPlaceholderWindows(dialogs_, this, builtLater);
}

// The channel setup and the two scale pickers, built at their first use; the
// pickers share one behaviour, so either name builds both.
void FrmDSO::buildScaleDialogs() {
    unbuilt_[QStringLiteral("frmChannel")] = [this] {
        auto window = std::make_unique<FrmChannel>(this);
        frmChannel_ = window.get();
        channelSettings_ = std::make_unique<ChannelSettings>(
            channel_, *this, gridMeasure, liveView_->scales(), *frmChannel_,
            [this](int n) { return plainCaption((n == 2 ? menu_.mnbCh2 : menu_.mnbCh1)->text()); });
        adopt(std::move(window));
    };
    const auto buildPickers = [this] {
        unbuilt_.erase(QStringLiteral("frmChDiv"));
        unbuilt_.erase(QStringLiteral("frmTimeDiv"));
        auto chDiv = std::make_unique<FrmChDiv>(this);
        auto timeDiv = std::make_unique<FrmTimeDiv>(this);
        frmChDiv_ = chDiv.get();
        frmTimeDiv_ = timeDiv.get();
        scalePickers_ =
            std::make_unique<ScalePickers>(channel_, *this, liveView_->scales(), *frmChDiv_, *frmTimeDiv_);
        adopt(std::move(chDiv));
        adopt(std::move(timeDiv));
    };
    unbuilt_[QStringLiteral("frmChDiv")] = buildPickers;
    unbuilt_[QStringLiteral("frmTimeDiv")] = buildPickers;

    const auto channelSetup = [this](int n) {
        buildWhenFirstNeeded(QStringLiteral("frmChannel"));
        if (channelSettings_) channelSettings_->cmdCh_Click(n);
    };
    connect(controls_.cmdCh1, &QPushButton::clicked, this, [channelSetup] { channelSetup(1); });
    connect(controls_.cmdCh2, &QPushButton::clicked, this, [channelSetup] { channelSetup(2); });
    const auto pickers = [this]() -> ScalePickers* {
        buildWhenFirstNeeded(QStringLiteral("frmChDiv"));
        return scalePickers_.get();
    };
    connect(controls_.cmdChannel1, &QPushButton::clicked, this, [pickers] {
        if (ScalePickers* p = pickers()) p->cmdChannel_Click(1);
    });
    connect(controls_.cmdChannel2, &QPushButton::clicked, this, [pickers] {
        if (ScalePickers* p = pickers()) p->cmdChannel_Click(2);
    });
    connect(controls_.cmdTime, &QPushButton::clicked, this, [pickers] {
        if (ScalePickers* p = pickers()) p->cmdTime_Click();
    });
}

// The measurement selection and its readout into the sixteen labels.
void FrmDSO::addMeasureDialog() {
    unbuilt_[QStringLiteral("frmVMeasure")] = [this] {
        auto measure = std::make_unique<FrmVMeasure>(this);
        frmVMeasure_ = measure.get();
        measurePanel_ =
            std::make_unique<MeasurePanel>(channel_, *this, gridMeasure, *frmVMeasure_, controls_.lblMeasure);
        adopt(std::move(measure));
    };
    connect(controls_.cmdVMeasure, &QPushButton::clicked, this, [this] {
        if (MeasurePanel* panel = builtMeasurePanel()) panel->cmdVMeasure_Click();
    });
    connect(controls_.cmdFMeasure, &QPushButton::clicked, this, [this] {
        if (MeasurePanel* panel = builtMeasurePanel()) panel->cmdFMeasure_Click();
    });
}

MeasurePanel* FrmDSO::builtMeasurePanel() {
    buildWhenFirstNeeded(QStringLiteral("frmVMeasure"));
    return measurePanel_.get();
}

// The settings dialogs and the commands that open them; the trigger and
// display dialogs, whose lists and slides cost start-up most, are built at
// their first use.
void FrmDSO::addSettingsDialogs() {
    unbuilt_[QStringLiteral("frmTrig")] = [this] {
        auto trig = std::make_unique<FrmTrig>(gridMeasure, this);
        trig->setMessages(messageText());
        frmTrig_ = trig.get();
        adopt(std::move(trig));
    };
    auto acq = std::make_unique<FrmAcq>(this);
    acquisitionSettings_ = std::make_unique<AcquisitionSettings>(channel_, gridMeasure, *this, *acq);
    dialogs_.push_back(std::move(acq));
    unbuilt_[QStringLiteral("frmDisplay")] = [this] {
        auto display = std::make_unique<FrmDisplay>(this);
        displaySettings_ = std::make_unique<DisplaySettings>(channel_, gridMeasure, *this, *display);
        adopt(std::move(display));
    };

    connect(controls_.cmdTrig, &QPushButton::clicked, this, [this] {
        if (FrmTrig* trig = frmTrig()) cmdTrig_Click(channel_, *this, gridMeasure, *trig);
    });
    connect(controls_.cmdAcq, &QPushButton::clicked, this, [this] { acquisitionSettings_->cmdAcq_Click(); });
    connect(controls_.cmdDisplay, &QPushButton::clicked, this, [this] {
        buildWhenFirstNeeded(QStringLiteral("frmDisplay"));
        if (displaySettings_) displaySettings_->cmdDisplay_Click();
    });
    connect(controls_.cmdAutoset, &QPushButton::clicked, this, [this] {
        cmdAutoset_Click(channel_, *this, gridMeasure, liveView_->scales(), message(Message::Standby));
    });
}

// File > Print and Print Setup, and the status report window, which reads
// its template now and prints on the printer Print Setup chose.
void FrmDSO::addPrintingAndReport() {
    unbuilt_[QStringLiteral("frmSetup")] = [this] {
        auto report = std::make_unique<FrmSetup>(this);
        statusReport_ = std::make_unique<StatusReport>(
            gridMeasure, *this, *report, programFolder(),
            [this](const QString& text, const QFont& font) { printing().printText(text, font); },
            [this](Message entry) { return message(entry); });
        adopt(std::move(report));
    };

    // The save dialog's "print" goes to the printer Print Setup chose too.
    setPicturePrinter([this](const QImage& picture) { printing().printPicture(picture); });
    connect(controls_.cmdPrint, &QPushButton::clicked, this, [this] { printing().cmdPrint_Click(); });
    connect(menu_.mnbPrintSetup, &QAction::triggered, this,
            [this] { printing().mnbPrintSetup_Click(controls_.capPrintSetup->text()); });
    connect(menu_.mnbConf, &QAction::triggered, this, [this] {
        buildWhenFirstNeeded(QStringLiteral("frmSetup"));
        if (statusReport_) statusReport_->mnbConf_Click();
    });
}

// Asking the print system for its printers loads it, which costs more
// start-up time and memory than any control, and nothing needs a printer
// before the first print or Print Setup.
Printing& FrmDSO::printing() {
    if (!printing_)
        printing_ =
            std::make_unique<Printing>(channel_, *this,
                                       Printing::Sources{*controls_.graphDSO, liveView_->scales(),
                                                         [this](Message entry) { return message(entry); },
                                                         [this] { return windowTitle(); }},
                                       startupPrinter(programFolder()));
    return *printing_;
}

QSize FrmDSO::sizeHint() const {
    const auto* scroll = static_cast<const QScrollArea*>(centralWidget());
    const QSize content = scroll->widget()->sizeHint();
    return {content.width(), content.height() + menuBar()->sizeHint().height()};
}

void FrmDSO::fitToScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : sizeHint();
    resize(sizeHint().boundedTo(room));
}

// A save the program was killed in leaves its temporary file behind; nothing
// else would ever remove it. Saves go to the program folder and to where the
// user chose, whose last folder is noted for this.
void FrmDSO::removeStaleTemporaries() {
    const QString record = saveFolderRecordPath();
    QStringList folders{programFolder(), notedSaveFolder(record), QFileInfo(record).absolutePath()};
    folders.removeAll(QString());
    folders.removeDuplicates();
    QStringList removed;
    for (const QString& folder : folders) removed += vq::removeStaleTemporaries(folder);
    // Those of the toolkit's writer that earlier versions used, in the program folder only.
    removed += textfile::removeEarlierTemporaries(
        programFolder(),
        {QStringLiteral("default.dso"), QStringLiteral("default.dso.bad"), QStringLiteral("dso.err"),
         QStringLiteral("default.sir"), QStringLiteral("text.csv"), kPrintFileName});
    for (const QString& path : removed)
        LogError(QStringLiteral("Start-up : removed %1, left by a save that did not finish").arg(path));
    noteSaveFoldersIn(record);
}

// A second program on the folder would overwrite the first one's setup at
// exit, or have its own overwritten: it says so and leaves the setup alone.
void FrmDSO::claimProgramFolder() {
    folderLock_ = std::make_unique<FolderLock>(programFolder());
    if (folderLock_->tryClaim() || !folderLock_->heldByAnother()) return;
    const QString process = folderLock_->holder() > 0
                                ? QStringLiteral("process %1").arg(folderLock_->holder())
                                : QStringLiteral("another process");
    const QString text =
        QStringLiteral(
            "The program folder %1 is in use by %2, another vq410. This window works as usual, "
            "but it does not save its settings to default.dso when it closes, unless that "
            "program has ended by then.")
            .arg(QDir::toNativeSeparators(programFolder()), process);
    std::fprintf(stderr, "vq410: %s\n", qPrintable(text));
    // Once the window is up, so the box stands over it.
    QTimer::singleShot(0, this, [this, text] {
        if (!unattended_ && !shutDown_) dialogs::showMessage(this, windowTitle(), text);
    });
}

// The line uses the stored port and baud rate from the start, so a knob
// turned before the first Connect reaches the instrument the setup names.
void FrmDSO::applyStoredLine() {
    const SerialSettings stored = serialSettings(gridMeasure);
    try {
        channel_.applyLineSettings(stored.baudRate, stored.port);
    } catch (const Failure& failure) {
        LogError(QStringLiteral("RS232 : ") + failure.description(), failure.source());
    }
}

void FrmDSO::buildSerialSetup() {
    unbuilt_[QStringLiteral("frmRS232")] = [this] {
        auto window = std::make_unique<FrmRS232>(this);
        serialSetup_ = new SerialSetup(
            *window, channel_, *this, [this] { return serialSettings(gridMeasure); },
            [this](const SerialSettings& texts) { setSerialSettings(gridMeasure, texts); });
        adopt(std::move(window));
    };
    connect(menu_.mnbRS232, &QAction::triggered, this, [this] {
        buildWhenFirstNeeded(QStringLiteral("frmRS232"));
        if (serialSetup_) serialSetup_->mnbRS232_Click();
    });
}

void FrmDSO::buildErrorLogWindow() {
    auto window = std::make_unique<FrmErrLog>(this);
    frmErrLog_ = window.get();
    errorLogWindow_ =
        new ErrorLogWindow(*window, errorLog_, channel_, *this, programFile(QStringLiteral("dso.err")));
    const auto open = [this] {
        if (errorLogWindow_) errorLogWindow_->lblDSOCmd_DblClick();
    };
    onDoubleClick(*controls_.lblDSOCmd, open);
    connect(menu_.mnbErrLog, &QAction::triggered, this, open);
    dialogs_.push_back(std::move(window));
}

void FrmDSO::buildConsole() {
    unbuilt_[QStringLiteral("frmCmd")] = [this] {
        auto window = std::make_unique<FrmCmd>(this);
        frmCmd_ = window.get();
        console_ = new CommandConsole(*window, channel_, *this, programFile(QStringLiteral("dso.cmd")),
                                      [this](const QString& command) {
                                          controls_.txtTest->setText(command);
                                          SendCmd();
                                      });
        adopt(std::move(window));
    };
    connect(controls_.cmdDSOcmd, &QPushButton::clicked, this, [this] {
        buildWhenFirstNeeded(QStringLiteral("frmCmd"));
        if (console_) console_->cmdDSOcmd_Click();
    });
    connect(menu_.mnbCmd, &QAction::triggered, controls_.cmdDSOcmd, &QPushButton::click);
}

void FrmDSO::buildGraphSetup() {
    unbuilt_[QStringLiteral("frmGraph")] = [this] {
        auto window = std::make_unique<FrmGraph>(this);
        frmGraph_ = window.get();
        graphSetup_ = new GraphSetup(*window, *controls_.graphDSO, channel_, *this);
        adopt(std::move(window));
    };
    connect(controls_.cmdGraph, &QPushButton::clicked, this, [this] {
        buildWhenFirstNeeded(QStringLiteral("frmGraph"));
        if (graphSetup_) graphSetup_->cmdGraph_Click();
    });
}

void FrmDSO::loadLanguage() {
    const QString language = languageText(gridMeasure);
    const int number = languageNumber(language);
    if (isOfferedLanguage(number)) menu_.tickLanguage(number);
    // A window not built yet stands in by name, so that a caption file without
    // its section is still told; it takes the text when it is built.
    std::vector<std::unique_ptr<UnbuiltCaptionWindow>> standIns;
    QList<CaptionWindow*> windows{this};
    for (const QString& name : captionWindowOrder().mid(1)) {
        if (unbuilt_.count(name)) {
            standIns.push_back(std::make_unique<UnbuiltCaptionWindow>(name));
            windows.append(standIns.back().get());
        } else if (SecondaryWindow* w = secondaryWindow(name)) {
            windows.append(w);
        }
    }
    const QString waitingShown = controls_.lblTest->text();
    LanguageProblems problems;
    auto applied = vq::loadLanguage(language, programFolder(), windows, MessageTable, problems);
    for (const LanguageProblem& problem : problems) LogError(problem.message, problem.source);
    if (applied) {
        // Applied again, a text overwrites all it set before, so only its last turn counts.
        std::erase(appliedCaptions_, *applied);
        appliedCaptions_.push_back(std::move(*applied));
        if (FrmAbout* about = aboutBox_.window()) appliedCaptions_.back().applyTo(*about);
        recordingViewers_->applyCaptions(appliedCaptions_.back());
    }
    showCaptionKeys();
    // The captions that tell a state say it again, in the new language.
    liveView_->showStateCaptions();
    if (!controls_.lblTest->isHidden() && controls_.lblTest->text() != waitingShown) {
        waitingCaption_ = controls_.lblTest->text();
        showWaiting(waitingDetail_);
    }
    useToolkitLanguage(toolkitLocale(number));
    update();
}

// The window's texts that are no control's own caption, as the language gives them now.
void FrmDSO::showCaptionKeys() {
    MainControls& c = controls_;
    liveView_->cursors().setTimeAxisCaption(c.capTimeAxis->text());
    liveView_->scales().setNotInitialized(c.capNotInitialized->text());
    liveView_->scales().setUnits(c.capDiv->text(), c.capVolt->text());
    c.nameForAssistiveTools();
}

// Language menu entry n: stored in the table, then both files are read again,
// also when n is the language already in use.
void FrmDSO::chooseLanguage(int n) {
    setLanguage(gridMeasure, n);
    loadLanguage();
}

void FrmDSO::wireMenus() {
    const auto routeTo = [](QAction* entry, QPushButton* button) {
        QObject::connect(entry, &QAction::triggered, button, &QPushButton::click);
    };
    routeTo(menu_.mnbSaveWaveform, controls_.cmdSave);
    routeTo(menu_.mnbLoad, controls_.cmdLoad);
    routeTo(menu_.mnbLoadCSV, controls_.cmdLoadCSV);
    routeTo(menu_.mnbExportCSV, controls_.cmdExportCSV);
    routeTo(menu_.mnbPrint, controls_.cmdPrint);
    routeTo(menu_.mnbClose, controls_.cmdClose);
    routeTo(menu_.mnbVoltage, controls_.cmdVMeasure);
    routeTo(menu_.mnbTrig, controls_.cmdTrig);
    routeTo(menu_.mnbAcq, controls_.cmdAcq);
    routeTo(menu_.mnbDisplay, controls_.cmdDisplay);
    routeTo(menu_.mnbCh1, controls_.cmdCh1);
    routeTo(menu_.mnbCh2, controls_.cmdCh2);

    connect(menu_.mnbLoadSetup, &QAction::triggered, this, [this] {
        mnbLoadSetup_Click(this, gridMeasure, documentFolder(), messageText(),
                           controls_.capLoadSetup->text());
    });
    connect(menu_.mnbSaveSetup, &QAction::triggered, this, [this] {
        mnbSaveSetup_Click(this, gridMeasure, documentFolder(), messageText(),
                           controls_.capSaveSetup->text());
    });
    for (int i = 0; i < menu_.mnbLA.size(); ++i)
        connect(menu_.mnbLA[i], &QAction::triggered, this, [this, i] { chooseLanguage(i + 1); });
    bindAcquisitionPace(*menu_.mnbLinePace, channel_);

    // The about box, built at each opening, takes the captions applied so far.
    aboutBox_.setCaptions([this](FrmAbout& about) {
        for (const CaptionText& captions : appliedCaptions_) captions.applyTo(about);
    });
    connect(menu_.mnbVN, &QAction::triggered, this, [this] { aboutBox_.mnbVN_Click(); });
    connect(controls_.cmdClose, &QPushButton::clicked, this, &FrmDSO::cmdClose_Click);
}

// The browser, the overlays, quick CSV load and export, and Export Waveform.
void FrmDSO::wireWaveformFiles() {
    MainControls& c = controls_;
    unbuilt_[QStringLiteral("frmSave")] = [this] {
        auto window = std::make_unique<FrmSave>(this);
        frmSave_ = window.get();
        waveformSave_ = std::make_unique<WaveformSave>(channel_, *this, *frmSave_,
                                                       liveWaveformSource(*liveView_, *controls_.graphDSO));
        adopt(std::move(window));
    };
    connect(c.cmdSave, &QPushButton::clicked, this, [this] {
        buildWhenFirstNeeded(QStringLiteral("frmSave"));
        if (waveformSave_) waveformSave_->cmdSave_Click();
    });
    unbuilt_[QStringLiteral("frmLoad")] = [this] {
        auto window = std::make_unique<FrmLoad>(this);
        frmLoad_ = window.get();
        browser_ = std::make_unique<WaveformBrowser>(channel_, *this, *controls_.graphDSO, *frmLoad_,
                                                     [] { return documentFolder(); });
        adopt(std::move(window));
    };
    connect(c.cmdLoad, &QPushButton::clicked, this, [this] {
        buildWhenFirstNeeded(QStringLiteral("frmLoad"));
        if (browser_) browser_->cmdLoad_Click();
    });
    connect(c.cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(*controls_.graphDSO); });
    connect(c.cmdLoadCSV, &QPushButton::clicked, this, [this] {
        cmdLoadCSV_Click(channel_, *this, *controls_.graphDSO, *controls_.txtMsg, liveView_->scales(),
                         documentFolder(), messageText(), controls_.capLoadCSV->text());
    });
    connect(c.cmdExportCSV, &QPushButton::clicked, this,
            [this] { cmdExportCSV_Click(*this, *controls_.txtMsg, programFolder(), messageText()); });
    connect(menu_.mnbExportWaveform, &QAction::triggered, this, [this] {
        const WaveformSnapshot snapshot =
            snapshotOf(liveView_->traces(), liveView_->scales(), controls_.slideTime->value());
        mnbExportWaveform_Click(channel_, *this, snapshot, plainCaption(menu_.mnbExportWaveform->text()),
                                documentFolder(), messageText());
    });
}

// File > Record and File > Open Recording: the recording's status at the
// right of the menu bar, its blocks with the scales the window drew them at.
void FrmDSO::wireRecording() {
    auto* status = new RecordingStatus(menuBar());
    menuBar()->setCornerWidget(status, Qt::TopRightCorner);
    const auto folder = [] { return documentFolder(); };
    liveRecording_ = std::make_unique<LiveRecording>(
        channel_, *this, *menu_.mnbRecord, *status,
        LiveRecording::Sources{[this] {
                                   return recordedScalesOf(liveView_->scales(), liveView_->positions(),
                                                           controls_.slideTime->value());
                               },
                               [this] {
                                   RecordingInfo info;
                                   info.line = serialSettings(gridMeasure);
                                   info.settingsTable = setupText(gridMeasure);
                                   return info;
                               },
                               folder});
    recordingViewers_ = std::make_unique<RecordingViewers>(
        *this, *menu_.mnbOpenRecording, *controls_.graphDSO, liveRecording_->filesCaption(),
        RecordingViewer::Context{[this](Message entry) { return message(entry); }, folder});
}

void FrmDSO::showWaiting(const QString& detail) {
    // The label and the message box are among what the enlarged graph hides: work to show brings them back.
    enlargedView_->restore();
    QLabel& label = *controls_.lblTest;
    if (label.isHidden()) waitingCaption_ = label.text();
    waitingDetail_ = detail;
    label.setText(detail.isEmpty() ? waitingCaption_ : waitingCaption_ + QStringLiteral(": ") + detail);
    label.setVisible(true);
    label.repaint();
}

void FrmDSO::showBusy(const BusyStep& step) {
    if (!busyCursor_) {
        // The arrow stays beside the hourglass: Cancel can still be pressed.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        busyCursor_ = true;
    }
    // Work that says nothing of its own (autoset's wait) speaks through "Waiting".
    if (controls_.lblTest->isHidden() || !step.cancellable) showWaiting(step.what);
    QProgressBar& bar = *controls_.barBusy;
    bar.setRange(0, std::max(0, step.steps));  // no count known: a bar that only moves
    bar.setValue(std::min(step.step, std::max(0, step.steps)));
    bar.setToolTip(step.what);
    bar.setVisible(true);
    if (!controls_.cmdBusyCancel->isVisible()) controls_.cmdBusyCancel->setEnabled(true);
    controls_.cmdBusyCancel->setVisible(step.cancellable);
    bar.repaint();
}

void FrmDSO::hideBusy() {
    if (busyCursor_) QApplication::restoreOverrideCursor();
    busyCursor_ = false;
    controls_.barBusy->setVisible(false);
    controls_.cmdBusyCancel->setVisible(false);
}

QString FrmDSO::waitingCaption() const {
    return controls_.lblTest->isHidden() ? controls_.lblTest->text() : waitingCaption_;
}

void FrmDSO::hideWaiting() {
    QLabel& label = *controls_.lblTest;
    if (label.isHidden()) return;
    label.setVisible(false);
    label.setText(waitingCaption_);
}

void FrmDSO::clearMessages() {
    controls_.txtMsg->setPlainText(QString());
}

void FrmDSO::appendMessage(const QString& line) {
    controls_.txtMsg->appendPlainText(line + QStringLiteral("\r\n"));
    controls_.txtMsg->repaint();
}

void FrmDSO::showNotice(const QString& text) {
    if (frmMsg_) frmMsg_->showText(text);
}

void FrmDSO::hideNotice() {
    if (frmMsg_ && frmMsg_->isVisible()) {
        frmMsg_->hide();
        repaint();
    }
}

void FrmDSO::SendCmd() {
    const QString reply = channel_.SendCmd(controls_.txtTest->text());
    if (reply.isNull()) return;
    controls_.txtMsg->setPlainText(reply);
}

void FrmDSO::cmdClose_Click() {
    if (!dialogs::askYesNo(this, windowTitle(), message(Message::ClosePrompt))) return;
    close();
}

void FrmDSO::closeUnattended() {
    closingUnattended_ = true;
    close();
}

void FrmDSO::closeEvent(QCloseEvent* event) {
    channel_.beginShutdown();
    if (channel_.busy()) {
        // Closed from inside a reply wait: that exchange ends first (within its
        // time-out), then the window closes and hands the front panel back.
        event->ignore();
        channel_.whenIdle([this] { close(); });
        return;
    }
    if (channel_.sequenceRunning()) {
        // A dialog's handler or Connect still runs and uses the dialogs: its
        // dialog, and a file dialog or message box it opened, close as Cancel
        // does, its waits are cut short, it ends (nothing more is sent), then
        // the window closes.
        event->ignore();
        setWaitsCut(true);
        dialogs::cancelOpenDialogs();
        for (const auto& dialog : dialogs_)
            if (dialog->isVisible() && dialog->isModal()) dialog->reject();
        QTimer::singleShot(kCloseRetryMs, this, [this] { close(); });
        return;
    }
    // A question asked outside a handler (the close question itself, a setup
    // file to load) is answered as cancelled once the window has gone.
    dialogs::cancelOpenDialogs();
    shutDown();
    event->accept();
}

void FrmDSO::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    setWaitsCut(false);
    // The recording is closed whole before anything else ends.
    liveRecording_->stop(closingUnattended_);
    channel_.UnlockDSO();
    const QString setupPath = programFile(QStringLiteral("default.dso"));
    QString failure;
    // The program that holds the folder saves; one that started second does
    // too once the first has ended.
    const bool mayWrite = !folderLock_ || folderLock_->tryClaim() || !folderLock_->heldByAnother();
    if (mayWrite && !SaveSetup(gridMeasure, setupPath, Links::Replace, setupEncoding_, &failure)) {
        setupFailure_ = QStringLiteral("The settings could not be saved to %1: %2").arg(setupPath, failure);
        // The user closing the window is told now; a signal's caller reads it on standard error.
        if (!closingUnattended_)
            dialogs::showMessage(
                this, windowTitle(),
                setupFailure_ + QStringLiteral(". This run's settings are lost when the program ends."));
    }
    if (folderLock_) folderLock_->release();
    if (!unattended_) {
        const QString failure = storeWindowPlace({saveGeometry(), enlargedView_->isEnlarged()});
        if (!failure.isEmpty())
            LogError(QStringLiteral("Close : the window's place is not kept: ") + failure);
    }
    for (const QString& name : unloadOrder()) {
        for (auto it = dialogs_.begin(); it != dialogs_.end(); ++it) {
            if ((*it)->objectName() == name) {
                dialogs_.erase(it);
                break;
            }
        }
    }
}

}  // namespace vq
