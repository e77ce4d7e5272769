#include "shell/frm_dso.h"

#include "acquisition/acquisition_pace.h"
#include "acquisition/acquisition_windows.h"
#include "acquisition/cursor_readout.h"
#include "acquisition/live_controls.h"
#include "acquisition/scale_controls.h"
#include "files/file_windows.h"
#include "files/overlays.h"
#include "files/printing.h"
#include "files/quick_csv.h"
#include "files/waveform_export.h"
#include "language/caption_key.h"
#include "language/caption_text.h"
#include "language/localisation.h"
#include "link/delay.h"
#include "link_windows/connect_button.h"
#include "link_windows/link_windows.h"
#include "measure/measure_windows.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/folder_lock.h"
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
#include "settings/autoset.h"
#include "settings/settings_fields.h"
#include "settings/settings_windows.h"
#include "settings/setup_file.h"
#include "settings/setup_menu.h"
#include "shell/enlarged_view.h"
#include "shell/frm_msg.h"
#include "shell/shell_windows.h"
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
    setObjectName(windowRow(WindowId::DSO).objectName());
    setWindowTitle(windowRow(WindowId::DSO).designCaption());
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
    liveControls_ = std::make_unique<LiveControls>(
        channel_, LiveControls::widgetsOf(c), [this](Message entry) { return message(entry); },
        [this] { return serialSettings(gridMeasure); }, this);
    liveControls_->connectButton().setLineRemedy([this] { return controls_.capChoosePort->text(); });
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

bool FrmDSO::holdsProgramFolder() const {
    return folderLock_ && folderLock_->held();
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

    buildDialogs();
    wireButtons();
    removeStaleTemporaries();
    setupEncoding_ = loadStartupSetup(gridMeasure, programFile(QStringLiteral("default.dso"))).encoding;
    applyStoredLine();
    loadLanguage();
    update();

    liveControls_->connectButton().showPhase(LinkPhase::Idle);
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
// taking then the captions the windows built before them took; each
// subsystem's factory says which it builds at start-up.
void FrmDSO::buildDialogs() {
    MainControls& c = controls_;
    addShellWindows(windows_, {programFile(QStringLiteral("dso.cmd")),
                               [this](const QString& command) {
                                   controls_.txtTest->setText(command);
                                   SendCmd();
                               },
                               *c.cmdDSOcmd});
    addSettingsWindows(
        windows_, {gridMeasure, liveControls_->scales(), messageText(),
                   [this](int n) { return plainCaption((n == 2 ? menu_.mnbCh2 : menu_.mnbCh1)->text()); },
                   [this](const QString& text, const QFont& font) { printing().printText(text, font); },
                   *c.cmdCh1, *c.cmdCh2, *c.cmdTrig, *c.cmdAcq, *c.cmdDisplay, *menu_.mnbConf});
    addLinkWindows(windows_, {errorLog_, programFile(QStringLiteral("dso.err")),
                              [this] { return serialSettings(gridMeasure); },
                              [this](const SerialSettings& texts) { setSerialSettings(gridMeasure, texts); },
                              *menu_.mnbRS232, *menu_.mnbErrLog, *c.lblDSOCmd});
    addMeasureWindows(windows_, {gridMeasure, c.lblMeasure, *c.cmdVMeasure, *c.cmdFMeasure});
    addAcquisitionWindows(windows_, {liveControls_->scales(), *c.graphDSO, *c.cmdChannel1, *c.cmdChannel2,
                                     *c.cmdTime, *c.cmdGraph});
    addFileWindows(windows_, {*liveControls_, *c.graphDSO, *c.cmdSave, *c.cmdLoad});
}

// What the main window's buttons do that opens no dialog of its own.
void FrmDSO::wireButtons() {
    MainControls& c = controls_;
    connect(c.cmdAutoset, &QPushButton::clicked, this, [this] {
        cmdAutoset_Click(channel_, *this, gridMeasure, liveControls_->scales(), message(Message::Standby));
    });
    // The save dialog's "print" goes to the printer Print Setup chose too.
    setPicturePrinter([this](const QImage& picture) { printing().printPicture(picture); });
    connect(c.cmdPrint, &QPushButton::clicked, this, [this] { printing().cmdPrint_Click(); });
    connect(menu_.mnbPrintSetup, &QAction::triggered, this,
            [this] { printing().mnbPrintSetup_Click(controls_.capPrintSetup->text()); });
    connect(c.cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(*controls_.graphDSO); });
    connect(c.cmdLoadCSV, &QPushButton::clicked, this, [this] {
        cmdLoadCSV_Click(channel_, *this, *controls_.graphDSO, *controls_.txtMsg, liveControls_->scales(),
                         documentFolder(), messageText(), controls_.capLoadCSV->text());
    });
    connect(c.cmdExportCSV, &QPushButton::clicked, this,
            [this] { cmdExportCSV_Click(*this, *controls_.txtMsg, programFolder(), messageText()); });
    connect(menu_.mnbExportWaveform, &QAction::triggered, this, [this] {
        mnbExportWaveform_Click(channel_, *this, exportedWaveform(liveControls_->snapshot()),
                                plainCaption(menu_.mnbExportWaveform->text()), documentFolder(),
                                messageText());
    });
}

// Asking the print system for its printers loads it, which costs more
// start-up time and memory than any control, and nothing needs a printer
// before the first print or Print Setup.
Printing& FrmDSO::printing() {
    if (!printing_)
        printing_ = std::make_unique<Printing>(
            channel_, *this,
            Printing::Sources{*controls_.graphDSO, [this] { return liveControls_->snapshot(); },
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
    removed += wholefile::removeEarlierTemporaries(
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

void FrmDSO::loadLanguage() {
    const QString language = languageText(gridMeasure);
    const int number = languageNumber(language);
    if (isOfferedLanguage(number)) menu_.tickLanguage(number);
    // A window not built yet stands in by name, so that a caption file without
    // its section is still told; it takes the text when it is built.
    std::vector<std::unique_ptr<UnbuiltCaptionWindow>> standIns;
    const QList<CaptionWindow*> windows = windows_.captionWindows(*this, standIns);
    const QString waitingShown = controls_.lblTest->text();
    LanguageProblems problems;
    auto applied = vq::loadLanguage(language, programFolder(), windows, MessageTable, problems);
    for (const LanguageProblem& problem : problems) LogError(problem.message, problem.source);
    if (applied) {
        if (FrmAbout* about = aboutBox_.window()) applied->applyTo(*about);
        recordingViewers_->applyCaptions(*applied);
        windows_.captionsApplied(std::move(*applied));
    }
    showCaptionKeys();
    // The captions that tell a state say it again, in the new language.
    liveControls_->showStateCaptions();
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
    liveControls_->cursors().setTimeAxisCaption(c.capTimeAxis->text());
    liveControls_->scales().setNotInitialized(c.capNotInitialized->text());
    liveControls_->scales().setUnits(c.capDiv->text(), c.capVolt->text());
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
    routeTo(menu_.mnbCmd, controls_.cmdDSOcmd);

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
    aboutBox_.setCaptions([this](FrmAbout& about) { windows_.applyCaptionsTo(about); });
    connect(menu_.mnbVN, &QAction::triggered, this, [this] { aboutBox_.mnbVN_Click(); });
    connect(controls_.cmdClose, &QPushButton::clicked, this, &FrmDSO::cmdClose_Click);
}

// File > Record and File > Open Recording: the recording's status at the
// right of the menu bar, its blocks with the scales the window drew them at.
void FrmDSO::wireRecording() {
    auto* status = new RecordingStatus(menuBar());
    menuBar()->setCornerWidget(status, Qt::TopRightCorner);
    const auto folder = [] { return documentFolder(); };
    liveRecording_ = std::make_unique<LiveRecording>(
        channel_, *this, *menu_.mnbRecord, *status,
        LiveRecording::Sources{[this] { return recordedScalesOf(liveControls_->snapshot()); },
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
    if (auto* notice = windows_.window<FrmMsg>(WindowId::Msg)) notice->showText(text);
}

void FrmDSO::hideNotice() {
    auto* notice = windows_.window<FrmMsg>(WindowId::Msg);
    if (notice && notice->isVisible()) {
        notice->hide();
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
        for (CaptionDialog* dialog : windows_.builtWindows())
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
    windows_.unload();
}

}  // namespace vq
