// Waveform save through the real main window against the simulator: what
// opening freezes, the three files OK writes, the failures told in a message
// box, and live acquisition paused meanwhile and running again afterwards.

#include "files/frm_save.h"
#include "files/waveform_save.h"
#include "link/protocol.h"
#include "link/timing.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/picture_file.h"
#include "platform/slide.h"
#include "save_rig.h"

#include <QLabel>
#include <QMenu>

using namespace vq;
using vq::dialogs::MessageQuestion;
using vq::dialogs::ScopedAnswers;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

constexpr double kTimeScale = 10.0;

// The data lines a channel's block gives, decoded here byte by byte.
QStringList samplesOf(const QByteArray& block) {
    // The block must be whole: indexes run up to 14 + 2 * 499 + 1 = 1013, so an empty or shortened
    // block may not be passed in.
    QStringList values;
    // The quint8 casts matter where char is signed, since a low byte of 0xCE would otherwise be
    // sign-extended over the high byte. FF, CE gives 65486 and, through qint16, -50.
    for (int i = 0; i < 500; ++i)
        values << QString::number(
            qint16(quint16(quint8(block[14 + 2 * i]) << 8 | quint8(block[15 + 2 * i]))));
    return values;
}

// Block requests the simulator received after `mark`, up to the sentinel query sent now.
QStringList requestsUpToSentinel(FrmDSO& w, const Sim& sim, qsizetype mark) {
    // Commands reach the simulator in order, so once the sentinel has arrived, whatever was
    // requested before it is in the list as well.
    w.channel().SendDSOCmd(QStringLiteral("*IDN?"));
    sim.waitForLine(QStringLiteral("*IDN?"), mark);
    QStringList requests;
    for (const QString& line : sim.linesSince(mark)) {
        // Stops at the first *IDN? after the mark, so a caller must choose a mark with no other
        // such query behind it. Lines that do not start with :ACQ, such as a change of offset, are
        // passed over.
        if (line == QStringLiteral("*IDN?")) break;
        if (line.startsWith(QStringLiteral(":ACQ"))) requests << line;
    }
    return requests;
}

// The messages of the window's own error log, without date and source.
QStringList logged(FrmDSO& w) {
    QStringList messages;
    // section(" - ", 1) drops the text before the first separator and keeps the rest, even if the
    // message contains " - " itself. An entry without a separator gives an empty string but still
    // counts.
    for (const QString& entry : w.errorLog().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        messages << entry.section(QStringLiteral(" - "), 1);
    return messages;
}

}  // namespace

// Every test declares its folder, simulator and window in that order. Destruction runs the other
// way, so the window goes first, while the simulator and folder it uses still exist.
class TestWaveformSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void bothChannelsAsPngWhileAcquisitionWaits();
    void channelTwoFromTheMenuAsJpg();
    void beforeConnectNothingIsMeasuredAndNothingStarts();
    void cancelledFileDialogAndCancelWriteNothing();
    void aFailedSaveIsToldLoggedAndCanBeRetried();
    void aFailedOpeningLeavesTheWindowWhole();
};

void TestWaveformSave::bothChannelsAsPngWhileAcquisitionWaits() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    test::pointCom2At(sim);
    FrmDSO w;
    w.show();
    // A fixed clock makes the proposed file name predictable; it is compared with 0203090507
    // below.
    w.windows().behaviour<WaveformSave>(WindowId::Save)->setClock(&test::saveClock);
    // An offset of 6 divisions, beyond the slide's 4: the description keeps the 6 the program holds.
    w.channel().SendDSOCmd(QStringLiteral(":CHAN1:OFFS 6E0"));
    w.controls().cbCh2->click();
    QVERIFY(test::connectAndWatch(w));
    // The program's position and the slide part here, 6 against 4. This is what lets the
    // description show further down which of the two was written.
    QCOMPARE(w.liveControls().positions().Ch1Position, 6.0);
    QCOMPARE(w.controls().slideCH1->value(), 4.0);
    w.controls().slideTime->setValue(1.5);

    ScopedAnswers answers;
    // Queued before the dialog opens, because OK asks for the file name while the click is still
    // being handled.
    answers.queueFile(folder.file(QStringLiteral("run1.png")));
    QByteArray block1, block2;
    QImage stamped;
    FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
    // The steps run while the dialog is shown. A failed check inside them returns from the lambda
    // only, so the test function carries on below; `ran` tells whether the steps were reached at
    // all.
    const bool ran = test::saveWith(w, [&] {
        QCOMPARE(w.channel().state().phase, LinkPhase::Paused);
        // Both blocks are copied while acquisition is paused. After OK it runs again and new
        // blocks would take their place, so the files could no longer be compared with what was
        // saved.
        block1 = w.liveControls().traces().Ch1Block;
        block2 = w.liveControls().traces().Ch2Block;
        const qsizetype mark = sim.mark();
        // Type 7 is PNG. The other tests here use 8 for JPG and 1 for BMP.
        d.opFiletype[7]->click();
        d.txtAuthor->setText(QStringLiteral("Ada"));
        d.txtDes->setText(QStringLiteral("Sine, square"));
        d.cbWord->click();
        d.txtWord->setText(QStringLiteral("Peak"));
        QTest::mouseClick(d.pictureTemp, Qt::LeftButton, {}, QPoint(120, 80));
        stamped = d.pictureTemp->picture();
        // Proves that the click really changed the picture. Without this, the comparison with the
        // saved file would also hold if no text had been stamped.
        QVERIFY(stamped != w.windows().behaviour<WaveformSave>(WindowId::Save)->pictureSave());
        // Nothing is requested while the dialog is open.
        QCOMPARE(requestsUpToSentinel(w, sim, mark), QStringList());
        d.cmdOK->click();
    });
    QVERIFY(ran);
    QVERIFY(!d.isVisible());

    QCOMPARE(answers.fileQuestions().size(), 1);
    const dialogs::FileQuestion& asked = answers.fileQuestions().at(0);
    QCOMPARE(asked.mode, dialogs::FileQuestion::Mode::Save);
    // Not the program folder: the desktop's documents folder, or home without one.
    QCOMPARE(QDir(asked.folder).canonicalPath(), QDir::home().canonicalPath());
    QCOMPARE(asked.fileName, QStringLiteral("0203090507"));
    QCOMPARE(asked.filter, QStringLiteral("*.png (*.png)"));

    const QStringList data = test::fileLines(folder.file(QStringLiteral("run1.csv")));
    QCOMPARE(data.size(), 501);
    QCOMPARE(data[0], QStringLiteral("Channel 1,Channel 2"));
    const QStringList one = samplesOf(block1), two = samplesOf(block2);
    for (int i = 0; i < 500; ++i) QCOMPARE(data[i + 1], one[i] + QLatin1Char(',') + two[i]);
    // Nine lines: picture, data file, author, description, the two positions, the two volts/div
    // values and the time position. Channel 1 has 6, the program's value, not the slide's 4.
    QCOMPARE(test::fileLines(folder.file(QStringLiteral("run1.inf"))),
             (QStringList{folder.file(QStringLiteral("run1.png")), folder.file(QStringLiteral("run1.csv")),
                          "Ada", "Sine, square", "6", "0", "1.000 V", "1.000 V", "1.5"}));
    // PNG is lossless, so the file must match the stamped picture pixel for pixel. For JPG only
    // the leading bytes are checked.
    QCOMPARE(picture::load(folder.file(QStringLiteral("run1.png")), picture::kPng), stamped);

    // Live acquisition runs again: blocks are requested.
    QCOMPARE(w.channel().state().phase, LinkPhase::Acquiring);
    // sim.mark() is taken at the moment of each call, so only a request that arrives from then on
    // counts. Either channel will do, since the test does not fix which one comes next.
    QVERIFY(sim.waitForLine(QStringLiteral(":ACQ1:POIN"), sim.mark(), 10000) ||
            sim.waitForLine(QStringLiteral(":ACQ2:POIN"), sim.mark(), 10000));
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
    QVERIFY(answers.unanswered().isEmpty());
}

void TestWaveformSave::channelTwoFromTheMenuAsJpg() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    test::pointCom2At(sim);
    FrmDSO w;
    w.show();
    // Channel 1 is displayed from the start, so the first click hides it and the second shows
    // channel 2.
    w.controls().cbCh1->click();
    w.controls().cbCh2->click();
    QVERIFY(test::connectAndWatch(w));
    // Read before saving, to be compared with the volts/div line of channel 2 in the description.
    const QString label2 = w.controls().lblChan2->text();

    ScopedAnswers answers;
    answers.queueFile(folder.file(QStringLiteral("run2")));
    bool ran = false;
    // The hook has to be in place before the menu entry is triggered: by the time trigger()
    // returns, the dialog has been shown and closed again.
    test::whileSaveShown(
        *w.windows().window<FrmSave>(WindowId::Save),
        [&] { w.windows().window<FrmSave>(WindowId::Save)->cmdOK->click(); }, &ran);
    w.menu().mnbSaveWaveform->trigger();
    QVERIFY(ran);

    QCOMPARE(answers.fileQuestions().value(0).filter, QStringLiteral("*.jpg (*.jpg)"));
    const QStringList data = test::fileLines(folder.file(QStringLiteral("run2.csv")));
    QCOMPARE(data.size(), 501);
    QCOMPARE(data[0], QStringLiteral("Channel 2"));
    // A single channel gives a single column, so a data line holds no comma.
    QVERIFY(!data[1].contains(QLatin1Char(',')));
    const QStringList description = test::fileLines(folder.file(QStringLiteral("run2.inf")));
    QCOMPARE(description.size(), 9);
    QCOMPARE(description[0], folder.file(QStringLiteral("run2.jpg")));
    QCOMPARE(description[1], folder.file(QStringLiteral("run2.csv")));
    QCOMPARE(description.mid(4), (QStringList{"N", "0", "N", label2, "0"}));
    QVERIFY(folder.read(QStringLiteral("run2.jpg")).startsWith("\xFF\xD8\xFF"));
}

void TestWaveformSave::beforeConnectNothingIsMeasuredAndNothingStarts() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    test::pointCom2At(sim);
    FrmDSO w;
    w.show();
    ScopedAnswers answers;
    // Answers are used up in the order they are queued, so the JPG save comes first and the BMP
    // save second.
    answers.queueFile(folder.file(QStringLiteral("nodata.jpg")));
    answers.queueFile(folder.file(QStringLiteral("none.bmp")));
    const auto okWithType = [&](int type) {
        return test::saveWith(w, [&, type] {
            w.windows().window<FrmSave>(WindowId::Save)->opFiletype[type]->click();
            w.windows().window<FrmSave>(WindowId::Save)->cmdOK->click();
        });
    };

    // Channel 1 is displayed but no block has arrived.
    QVERIFY(okWithType(8));
    QCOMPARE(folder.read(QStringLiteral("nodata.csv")), QByteArray("No Measured Data!"));
    // Channel 1 is displayed and so has a position, but its scale was never received and stays
    // "Null". "N" marks channel 2, which is not displayed.
    QCOMPARE(test::fileLines(folder.file(QStringLiteral("nodata.inf"))).mid(4),
             (QStringList{"0", "N", "Null", "N", "0"}));
    QVERIFY(folder.read(QStringLiteral("nodata.jpg")).startsWith("\xFF\xD8\xFF"));

    // No channel displayed: an empty data file, every channel line "N".
    w.controls().cbCh1->click();
    QVERIFY(okWithType(1));
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("none.csv"))));
    QCOMPARE(QFileInfo(folder.file(QStringLiteral("none.csv"))).size(), 0);
    QCOMPARE(test::fileLines(folder.file(QStringLiteral("none.inf"))).mid(4),
             (QStringList{"N", "N", "N", "N", "0"}));
    QVERIFY(folder.read(QStringLiteral("none.bmp")).startsWith("BM"));

    // Acquisition that never ran is not started by the dialog's end.
    QCOMPARE(w.channel().state().phase, LinkPhase::Idle);
    // Mark 0 takes in everything the simulator has received since it started, so no block was
    // requested at any point of this test.
    QCOMPARE(requestsUpToSentinel(w, sim, 0), QStringList());
}

void TestWaveformSave::cancelledFileDialogAndCancelWriteNothing() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    test::pointCom2At(sim);
    FrmDSO w;
    w.show();
    QVERIFY(test::connectAndWatch(w));
    // Listed after connecting, so that only the save could add a file. The comparison covers
    // names, not contents.
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    ScopedAnswers answers;
    // Messages are answered although none is expected, so that one which does appear is counted
    // below.
    answers.answerMessages([](QWidget*, const MessageQuestion&) { return true; });
    // An empty name stands for a cancelled file dialog.
    answers.queueFile(QString());
    const bool ran = test::saveWith(w, [&] {
        w.windows().window<FrmSave>(WindowId::Save)->cmdOK->click();
        // The file dialog was cancelled: the save dialog stays, nothing is said.
        QVERIFY(w.windows().window<FrmSave>(WindowId::Save)->isVisible());
        w.windows().window<FrmSave>(WindowId::Save)->cmdCancel->click();
    });
    QVERIFY(ran);
    QVERIFY(!w.windows().window<FrmSave>(WindowId::Save)->isVisible());
    // The one question came from OK; Cancel closes the save dialog without asking for a file.
    QCOMPARE(answers.fileQuestions().size(), 1);
    QVERIFY(answers.messageQuestions().isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), before);
    QCOMPARE(w.channel().state().phase, LinkPhase::Acquiring);
    QVERIFY(sim.waitForLine(QStringLiteral(":ACQ1:POIN"), sim.mark(), 10000));
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

void TestWaveformSave::aFailedSaveIsToldLoggedAndCanBeRetried() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    test::pointCom2At(sim);
    FrmDSO w;
    w.show();
    QVERIFY(test::connectAndWatch(w));
    // A folder stands where the picture belongs: the data and description files are written first.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("run3.png")));
    ScopedAnswers answers;
    answers.answerMessages([](QWidget*, const MessageQuestion&) { return true; });
    // One answer for each of the three clicks on OK: a missing folder, a picture that cannot be
    // written, and a save that succeeds.
    answers.queueFile(folder.file(QStringLiteral("missing/run3.png")));
    answers.queueFile(folder.file(QStringLiteral("run3.png")));
    answers.queueFile(folder.file(QStringLiteral("run4.png")));
    QString csvBuilt;
    const bool ran = test::saveWith(w, [&] {
        FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
        d.opFiletype[7]->click();
        // Taken before the first OK, so it is the text from the opening and can show whether a
        // failed attempt altered it.
        csvBuilt = w.windows().behaviour<WaveformSave>(WindowId::Save)->CSVText();
        d.cmdOK->click();  // a folder that does not exist: nothing is written
        QVERIFY(d.isVisible());
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("missing"))));
        d.cmdOK->click();  // the picture cannot be written
        QVERIFY(d.isVisible());
        // The files written before the failing picture stay on disk; a failed save does not remove
        // them.
        QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("run3.csv"))));
        QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("run3.inf"))));
        d.cmdOK->click();
    });
    QVERIFY(ran);
    QVERIFY(!w.windows().window<FrmSave>(WindowId::Save)->isVisible());

    QCOMPARE(answers.messageQuestions().size(), 2);
    // The data file is the first to be written, so in a missing folder it is the .csv that the
    // message names, although a .png was chosen.
    QVERIFY2(answers.messageQuestions()[0].text.contains(folder.file(QStringLiteral("missing/run3.csv"))),
             qPrintable(answers.messageQuestions()[0].text));
    QVERIFY2(answers.messageQuestions()[1].text.contains(folder.file(QStringLiteral("run3.png"))),
             qPrintable(answers.messageQuestions()[1].text));
    QCOMPARE(answers.messageQuestions()[1].kind, MessageQuestion::Kind::Notice);
    QCOMPARE(logged(w).size(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(logged(w)[i], QStringLiteral("cmdOK_Click : ") + answers.messageQuestions()[i].text);
    // OK again writes the data text built at opening, not the description.
    QCOMPARE(QString::fromUtf8(folder.read(QStringLiteral("run4.csv"))), csvBuilt);
    QVERIFY(csvBuilt.startsWith(QStringLiteral("Channel 1\r\n")));
    QCOMPARE(test::fileLines(folder.file(QStringLiteral("run4.inf"))).size(), 9);
    QVERIFY(folder.read(QStringLiteral("run4.png")).startsWith("\x89PNG"));
    // A logged failure stops acquisition, and the window says so.
    QCOMPARE(w.channel().state().phase, LinkPhase::Stopped);
    QCOMPARE(w.controls().lblConnect->text(), w.message(Message::Stopped));
    QVERIFY(w.controls().lblTest->isHidden());
    // The reply timeout must be the ordinary one for commands again after the failure, not one
    // left over from the paused acquisition.
    QCOMPARE(w.channel().replyTimeout(), CmdTimeout(w.channel().timing()));
}

void TestWaveformSave::aFailedOpeningLeavesTheWindowWhole() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    test::pointCom2At(sim);
    FrmDSO w;
    w.show();
    QVERIFY(test::connectAndWatch(w));
    // A dialog and a WaveformSave of the test's own, because the window's pair cannot be given a
    // different source here. They are declared after the window and are therefore destroyed before
    // it.
    FrmSave dialog(&w);
    WaveformSource source = liveWaveformSource(w.liveControls(), *w.controls().graphDSO);
    // Only the picture is replaced; the rest of the source stays live. The failure therefore
    // strikes while the save is being opened, before the dialog is shown.
    source.graphImage = []() -> QImage {
        throw Failure(kProgramSource, QStringLiteral("The graph has no picture"));
    };
    WaveformSave save(w.channel(), w, dialog, source, &test::saveClock);
    bool shown = false;
    // The hook does nothing but set `shown`, which stays false if the dialog never appears.
    test::whileSaveShown(
        dialog, [] {}, &shown);
    // Called directly instead of through a button. The Failure must not escape from it: it ends up
    // as one log entry that starts with the handler's name.
    save.cmdSave_Click();
    QVERIFY(!shown);
    QCOMPARE(logged(w), QStringList{QStringLiteral("cmdSave_Click : The graph has no picture")});
    QCOMPARE(w.channel().state().phase, LinkPhase::Stopped);
    QCOMPARE(w.controls().lblConnect->text(), w.message(Message::Stopped));
    QVERIFY(w.controls().lblTest->isHidden());
    QCOMPARE(w.channel().replyTimeout(), CmdTimeout(w.channel().timing()));
    const qsizetype mark = sim.mark();
    // Acquisition stays stopped after a failed opening, unlike after Cancel, so no block request
    // may go out before the sentinel.
    QCOMPARE(requestsUpToSentinel(w, sim, mark), QStringList());
}

QTEST_MAIN(TestWaveformSave)
#include "test_waveform_save.moc"
