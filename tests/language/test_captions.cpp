/*
 * Checks how caption text reaches windows and their controls. Most tests build a FakeWindow with
 * controls in a known order, feed it section text through LoadCaptions or a file through
 * LoadAllCaptions, and compare the captions afterwards. A section starts with a header line "//
 * window,unread,caption" and goes on with lines "control,unread,caption", which are matched to the
 * window's controls in one forward pass. LoadCaptions returns whether the window's section was
 * found, while LoadAllCaptions collects problems for its caller. The remaining tests cover the
 * dump that serves as a translation template and the helpers that read and set a single control's
 * caption.
 */
#include "fake_window.h"
#include "language/caption_text.h"
#include "language/localisation.h"
#include "test_log_capture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

// A control of its own kind that shows its caption through a property, as
// the instrument-style slides do.
class CaptionedControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    QString caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }

private:
    QString caption_;
};

namespace {

// A window with four buttons A to D, captioned "a" to "d".
struct FourButtons {
    // The window name without its "frm" is what a header must give, so sections for this window
    // start with "// Test".
    FakeWindow window{QStringLiteral("frmTest"), QStringLiteral("Test")};
    QList<QPushButton*> buttons;
    FourButtons() {
        // name + 3 skips the "cmd" prefix: "cmdC" gives "C", then the caption "c". The buttons are
        // added in this order, which is the order the section lines are matched in.
        for (const char* name : {"cmdA", "cmdB", "cmdC", "cmdD"})
            buttons << window.add<QPushButton>(QString::fromLatin1(name),
                                               QString::fromLatin1(name + 3).toLower());
    }
    QStringList captions() const {
        QStringList texts;
        for (auto* b : buttons) texts << b->text();
        return texts;
    }
};

// Joins the lines as a caption file has them, with a line end after the last one too.
QString crlf(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace

class TestCaptions : public QObject {
    Q_OBJECT
private slots:
    void sectionLines_data();
    void sectionLines();
    void controlArrayTakesOneLinePerMember();
    void missingSectionKeepsCaptions();
    void headerFindsItsWindowAmongOthers();
    void captionOfEveryKindOfControl();
    void dumpIsAUsableSection();
    void loadAllAppliesOneFileToEveryWindow();
    void loadAllWithMissingFileKeepsCaptions();
    void overlongCaptionsAreCut();
    void controlCharactersInATitleAreEscaped();
};

void TestCaptions::sectionLines_data() {
    QTest::addColumn<QStringList>("lines");  // the section after its header
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("in order") << QStringList{"cmdA,x,A1", "cmdB,x,B1", "cmdC,x,C1", "cmdD,x,D1"}
                              << QStringList{"A1", "B1", "C1", "D1"};
    QTest::newRow("some controls skipped")
        << QStringList{"cmdB,x,B1", "cmdD,x,D1"} << QStringList{"a", "B1", "c", "D1"};
    // The search for a control goes on from the last match and does not turn back. After cmdA and
    // cmdC, cmdB lies behind, so its line stays unmatched and blocks the cmdD line after it: b and
    // d keep their captions.
    QTest::newRow("out of order: lines from the first backward one have no effect")
        << QStringList{"cmdA,x,A1", "cmdC,x,C1", "cmdB,x,B1", "cmdD,x,D1"}
        << QStringList{"A1", "b", "C1", "d"};
    // The caption is what follows the second comma. "cmdA,A1" has only one, so it is not taken for
    // cmdA, and like an unknown name it stops the lines after it.
    QTest::newRow("a line with one comma matches nothing and holds the rest")
        << QStringList{"cmdA,A1", "cmdB,x,B1"} << QStringList{"a", "b", "c", "d"};
    QTest::newRow("unknown control holds the rest")
        << QStringList{"cmdZ,x,Z", "cmdB,x,B1"} << QStringList{"a", "b", "c", "d"};
    // The line is trimmed as a whole before it is split, so the blanks after "world" go but the
    // one before "Hello" stays, as it is inside the line. "cmdB,," has an empty caption, which is
    // applied and clears the button's text.
    QTest::newRow("caption keeps commas and inner blanks, line blanks trimmed")
        << QStringList{"  cmdA,x, Hello,  world  ", "cmdB,,"} << QStringList{" Hello,  world", "", "c", "d"};
    QTest::newRow("names are compared exactly")
        << QStringList{"cmda,x,A1", "cmdB ,x,B1"} << QStringList{"a", "b", "c", "d"};
    QTest::newRow("blank lines in a section are passed over")
        << QStringList{"cmdA,x,A1", "", "   ", "cmdB,x,B1"} << QStringList{"A1", "B1", "c", "d"};
    QTest::newRow("the next header ends the section")
        << QStringList{"cmdA,x,A1", "// Other,x,Other", "cmdB,x,B1"} << QStringList{"A1", "b", "c", "d"};
}

void TestCaptions::sectionLines() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, captions);
    FourButtons four;
    // Each row gets the same header, so the window caption must change even where the control
    // lines have no effect. The blanks around "New Test" are dropped, unlike the leading blank of
    // a control's caption.
    const QString text = crlf(QStringList{QStringLiteral("// Test,unread,  New Test  ")} + lines);
    QVERIFY(vq::LoadCaptions(four.window, text));
    QCOMPARE(four.captions(), captions);
    QCOMPARE(four.window.windowCaption(), QStringLiteral("New Test"));
}

void TestCaptions::controlArrayTakesOneLinePerMember() {
    FakeWindow window(QStringLiteral("frmTrig"), QStringLiteral("Trigger"));
    auto* ok = window.add<QPushButton>(QStringLiteral("cmdOK"), QStringLiteral("OK"));
    QList<QLabel*> labels;
    // Three labels share one name, as members of a control array do. The forward search hands each
    // "lblTrig" line to the next label not yet passed, so the lines must stand in the order of the
    // members; cmdCancel is then still ahead.
    for (int i = 0; i < 3; ++i)
        labels << window.add<QLabel>(QStringLiteral("lblTrig"), QStringLiteral("L%1").arg(i));
    auto* cancel = window.add<QPushButton>(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    vq::LoadCaptions(window, crlf({"// Trig,Trigger,Déclenchement", "cmdOK,OK,Valider", "lblTrig,L0,Source :",
                                   "lblTrig,L1,Mode :", "lblTrig,L2,Pente :", "cmdCancel,Cancel,Annuler"}));
    QCOMPARE(ok->text(), QStringLiteral("Valider"));
    QCOMPARE(labels[0]->text(), QStringLiteral("Source :"));
    QCOMPARE(labels[1]->text(), QStringLiteral("Mode :"));
    QCOMPARE(labels[2]->text(), QStringLiteral("Pente :"));
    QCOMPARE(cancel->text(), QStringLiteral("Annuler"));
    QCOMPARE(window.windowCaption(), QStringLiteral("Déclenchement"));
}

// A title reaches the window manager: what a file puts there is shown escaped, never sent raw.
void TestCaptions::controlCharactersInATitleAreEscaped() {
    FourButtons four;
    // ESC (0x1b) and BEL (0x07) each turn into four visible characters, a backslash, "x" and two
    // hex digits; the printable "]0;t" between them stays. The control lines after such a header
    // still apply.
    QVERIFY(vq::LoadCaptions(four.window, crlf({"// Test,x,VQ-410\x1b]0;t\x07", "cmdA,x,A1"})));
    QCOMPARE(four.window.windowCaption(), QStringLiteral("VQ-410\\x1b]0;t\\x07"));
    QCOMPARE(four.captions().first(), QStringLiteral("A1"));
}

void TestCaptions::missingSectionKeepsCaptions() {
    FourButtons four;
    const QString text = crlf({"// Acq,x,Acquisition", "cmdA,x,A1", "// Trig,x,Trigger", "cmdB,x,B1"});
    // Both sections belong to other windows, so their cmdA and cmdB lines must not touch this one
    // even though the control names match. A null text and one without a header also return false.
    QVERIFY(!vq::LoadCaptions(four.window, text));
    QCOMPARE(four.captions(), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(four.window.windowCaption(), QStringLiteral("Test"));
    QVERIFY(!vq::LoadCaptions(four.window, QString()));
    QVERIFY(!vq::LoadCaptions(four.window, QStringLiteral("no header at all")));
}

void TestCaptions::headerFindsItsWindowAmongOthers() {
    FourButtons four;
    // Text before the first header is ignored; a header without a caption
    // field finds its window but leaves the caption; a bare LF ends a line too.
    const QString text = QStringLiteral(
        "cmdA,x,before\r\n//Acq,x,Acquisition\r\ncmdA,x,wrong\r\n"
        "//   Test  \ncmdA,x,A1\r\ncmdB,x,B1");
    // The header matches with several blanks after the slashes and none of the commas, just as
    // "//Acq" is a header without a blank. The last line has no line end and is still read.
    QVERIFY(vq::LoadCaptions(four.window, text));
    QCOMPARE(four.captions(), (QStringList{"A1", "B1", "c", "d"}));
    QCOMPARE(four.window.windowCaption(), QStringLiteral("Test"));
}

void TestCaptions::captionOfEveryKindOfControl() {
    QMenu menu(QStringLiteral("File"));
    QAction action(QStringLiteral("Load Setup"));
    QPushButton button(QStringLiteral("Connect"));
    QCheckBox check(QStringLiteral("CH1"));
    QRadioButton option(QStringLiteral("Off"));
    QLabel label(QStringLiteral("Source :"));
    QGroupBox frame(QStringLiteral("Cursor "));
    CaptionedControl slide;
    slide.setCaption(QStringLiteral("Channel One Position : 0.00 V"));
    const QList<QObject*> captioned{&menu, &action, &button, &check, &option, &label, &frame, &slide};
    for (QObject* control : captioned) {
        QVERIFY(vq::hasCaption(control));
        const QString before = vq::captionOf(control);
        QVERIFY(!before.isEmpty());
        // Appending to the caption just read shows that reading and setting use the same text for
        // each kind of control.
        vq::setCaptionOf(control, before + QStringLiteral(" *"));
        QCOMPARE(vq::captionOf(control), before + QStringLiteral(" *"));
    }
    // Read through the classes' own getters, to show that the text arrived where the control
    // displays it. "Cursor " keeps its trailing blank, hence the two blanks before the star.
    QCOMPARE(menu.title(), QStringLiteral("File *"));
    QCOMPARE(frame.title(), QStringLiteral("Cursor  *"));
    QCOMPARE(slide.caption(), QStringLiteral("Channel One Position : 0.00 V *"));

    QLineEdit box(QStringLiteral("typed"));
    QObject plain;
    // A line edit's text is user input, not a caption, so a translation must not overwrite it:
    // hasCaption is false and setCaptionOf leaves the text alone. hasCaption also accepts null.
    QVERIFY(!vq::hasCaption(&box));
    QVERIFY(!vq::hasCaption(&plain));
    QVERIFY(!vq::hasCaption(nullptr));
    vq::setCaptionOf(&box, QStringLiteral("ignored"));
    QCOMPARE(box.text(), QStringLiteral("typed"));
}

void TestCaptions::dumpIsAUsableSection() {
    FakeWindow window(QStringLiteral("frmAcq"), QStringLiteral("Acquisition"));
    window.add<QLabel>(QStringLiteral("lblMode"), QStringLiteral("Mode : "));
    window.add<QLineEdit>(QStringLiteral("txtValue"));
    window.add<QPushButton>(QStringLiteral("cmdOK"), QStringLiteral("OK"));
    const QString dump = vq::DumpCaptions(window);
    // Each line carries the current caption twice; the last field is the one to translate.
    // txtValue has no caption and gets no line, and the blank at the end of "Mode : " is kept.
    QCOMPARE(dump,
             QStringLiteral("// Acq,Acquisition,Acquisition\r\nlblMode,Mode : ,Mode : \r\ncmdOK,OK,OK\r\n"));

    // Edited into a translation, the template renames the window and its controls.
    QString edited = dump;
    // Including the line end in the search text limits the replacement to the last field; the same
    // words in the middle field are followed by a comma and stay.
    edited.replace(QStringLiteral(",Acquisition\r\n"), QStringLiteral(",Сбор данных\r\n"))
        .replace(QStringLiteral(",Mode : \r\n"), QStringLiteral(",Режим : \r\n"));
    vq::LoadCaptions(window, edited);
    QCOMPARE(window.windowCaption(), QStringLiteral("Сбор данных"));
    // The blank after the colon is gone, because lines are trimmed when they are read.
    QCOMPARE(vq::captionOf(window.captionControls()[0]), QStringLiteral("Режим :"));
}

void TestCaptions::loadAllAppliesOneFileToEveryWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dso_la3.cap"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(crlf({"// DSO,x,Oscilloscope", "cmdStart,Connect,Connecter", "// Msg,x,Message",
                     "lblMsg,x,Patientez"})
                   .toUtf8());
    // Closed before loading, so that buffered text is on disk when LoadAllCaptions opens the path.
    file.close();

    FakeWindow dso(QStringLiteral("frmDSO"), QStringLiteral("VELNOR"));
    auto* start = dso.add<QPushButton>(QStringLiteral("cmdStart"), QStringLiteral("Connect"));
    FakeWindow trig(QStringLiteral("frmTrig"), QStringLiteral("Trigger"));
    FakeWindow msg(QStringLiteral("frmMsg"), QStringLiteral("Message"));
    auto* label = msg.add<QLabel>(QStringLiteral("lblMsg"), QStringLiteral("Standby"));
    FakeWindow acq(QStringLiteral("frmAcq"), QStringLiteral("Acquisition"));

    vq::test::LogCapture log;
    vq::LanguageProblems problems;
    vq::LoadAllCaptions({&dso, &trig, &msg, &acq}, path, problems);
    QCOMPARE(dso.windowCaption(), QStringLiteral("Oscilloscope"));
    QCOMPARE(start->text(), QStringLiteral("Connecter"));
    QCOMPARE(label->text(), QStringLiteral("Patientez"));
    QCOMPARE(trig.windowCaption(), QStringLiteral("Trigger"));
    // The file has sections for frmDSO and frmMsg only. The two windows left without one share a
    // single problem, named in the order they were passed, and do not keep the others from being
    // translated.
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().message.startsWith(QStringLiteral("LoadAllCaptions : ")));
    QVERIFY(problems.first().message.contains(QStringLiteral("frmTrig, frmAcq")));
    QVERIFY2(log.messages().isEmpty(), "the caller logs what it is told");
}

void TestCaptions::loadAllWithMissingFileKeepsCaptions() {
    FourButtons four;
    vq::LanguageProblems problems;
    // A file that cannot be opened is reported as one problem, and the window keeps the captions
    // it had.
    vq::LoadAllCaptions({&four.window}, QStringLiteral("/nonexistent/dso_la2.cap"), problems);
    QCOMPARE(four.captions(), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().message.startsWith(QStringLiteral("LoadAllCaptions : ")));
}

// A caption longer than any translation needs is cut, window caption too,
// so that it cannot widen its window past the screen.
void TestCaptions::overlongCaptionsAreCut() {
    FourButtons f;
    const QString huge(64 * 1024, QLatin1Char('W'));
    // Exactly at the limit, so it must come through uncut.
    const QString fits(vq::kMaxCaptionLength, QLatin1Char('F'));
    vq::LoadCaptions(f.window, crlf({QStringLiteral("// Test,x,") + huge, QStringLiteral("cmdA,x,") + huge,
                                     QStringLiteral("cmdB,x,") + fits}));
    // The ellipsis counts towards the limit: kMaxCaptionLength - 1 letters plus one character make
    // a cut caption exactly as long as the longest one allowed.
    const QString cut = QString(vq::kMaxCaptionLength - 1, QLatin1Char('W')) + QChar(0x2026);
    QCOMPARE(f.window.windowCaption(), cut);
    QCOMPARE(f.captions(), (QStringList{cut, fits, QStringLiteral("c"), QStringLiteral("d")}));
}

QTEST_MAIN(TestCaptions)
#include "test_captions.moc"
