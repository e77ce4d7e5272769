/*
 * Checks the shipped message and caption files of languages 1 to 5 against the message table and
 * the windows the program builds. A file's bytes are decoded and its line ends checked, then a
 * caption file is cut into one section per window. The tests compare the sections' order and
 * headers, match their lines to the controls of the real window, and load them to see the captions
 * arrive. Windows come from factories looked up by name; static holders keep the last one built
 * alive, so a window pointer lasts only until a factory fills the same holder again.
 */
#include "acquisition/scale_controls.h"
#include "fake_window.h"
#include "language/caption_text.h"
#include "language/localisation.h"
#include "record_windows/frm_recording.h"
#include "shell/frm_dso.h"
#include "test_log_capture.h"
#include "test_program_folder.h"

#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs parallel to kDesignedCaptions: index 2 is "frmChannel" here and "Channel Setup" there. A
// window added to one list needs its caption at the same index in the other.
const QStringList kWindowOrder{"frmDSO",     "frmAcq",      "frmChannel",  "frmChDiv",    "frmCmd",
                               "frmDisplay", "frmErrLog",   "frmFMeasure", "frmGraph",    "frmLoad",
                               "frmMsg",     "frmRS232",    "frmSave",     "frmSetup",    "frmTimeDiv",
                               "frmTrig",    "frmVMeasure", "frmAbout",    "frmRecording"};

// The windows' captions as designed, which the English file gives unchanged.
const QStringList kDesignedCaptions{"VELNOR Digitizing Oscilloscope VQ-410",
                                    "Acquisition",
                                    "Channel Setup",
                                    "Volts/Div",
                                    "VQ-410 Command List",
                                    "Display Setup",
                                    "Error Log",
                                    "Frequence Measure",
                                    "Graph Setup",
                                    "Load Waveform",
                                    "Message",
                                    "RS-232 Setup",
                                    "Save Waveform",
                                    "Setup",
                                    "Time/Div",
                                    "Trigger",
                                    "Voltage Measure",
                                    "About",
                                    "Recording"};

using WindowFactory = std::function<vq::CaptionWindow*()>;

// The main window built last; widgets must go before the application does.
std::unique_ptr<vq::FrmDSO>& lastWindow() {
    static std::unique_ptr<vq::FrmDSO> window;
    return window;
}
std::unique_ptr<vq::FrmRecording>& lastViewer() {
    static std::unique_ptr<vq::FrmRecording> window;
    return window;
}

// The real windows the shipped sections are checked against, by name: the
// main window and the dialogs it owns, each built fresh.
QMap<QString, WindowFactory> realWindows() {
    // The main window reads its start-up files from there.
    static const auto folder = vq::test::ProgramFolder::fromSourceData();
    const auto fresh = [] {
        // The new main window is complete before the assignment destroys the previous one, along
        // with the dialogs that one owned. Pointers from an earlier factory call are dangling from
        // here on.
        lastWindow() = std::make_unique<vq::FrmDSO>();
        return lastWindow().get();
    };
    // Filling the map builds no window; each factory does so when it is called.
    QMap<QString, WindowFactory> windows{{QStringLiteral("frmDSO"), [fresh] { return fresh(); }}};
    // The id is captured by value because the loop variable is gone by the time the factory runs.
    // The dialog returned belongs to the fresh main window and lives as long as that does.
    for (vq::WindowId id : vq::unloadOrder())
        windows.insert(vq::windowRow(id).objectName(), [fresh, id] { return fresh()->windows().window(id); });
    // The about box exists only while it is open.
    windows.insert(QStringLiteral("frmAbout"), [fresh] {
        vq::FrmDSO* w = fresh();
        w->aboutBox().mnbVN_Click();
        return static_cast<vq::CaptionWindow*>(w->aboutBox().window());
    });
    // A recording viewer opens beside the main window, one per recording.
    windows.insert(QStringLiteral("frmRecording"), [] {
        // The viewer has a holder of its own, so building it leaves the last main window alone.
        lastViewer() = std::make_unique<vq::FrmRecording>(QStringLiteral("run.vqrec"));
        return lastViewer().get();
    });
    return windows;
}

// A file that can't be opened gives an empty array, which checkedLines then reports as a last line
// without CR LF.
QByteArray shipped(const QString& name) {
    QFile file(QStringLiteral(VQ_DATA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The caption a control line gives: everything after its second comma.
QString captionOfLine(const QString& line) {
    // Later commas stay in the caption: "lblA,x,One, two" gives "One, two". Blanks at the end of
    // the line are trimmed, while blanks right after the second comma are kept.
    return line.trimmed().section(QLatin1Char(','), 2);
}

// UTF-8 without a byte order mark, every line ended by CR LF.
QStringList checkedLines(const QByteArray& bytes, QString& problem) {
    // Stateless makes a sequence cut off at the end of the file an error, where a stateful decoder
    // would wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // The first check that fails names the problem. If all of them hold, the string is left as it
    // was, so callers pass an empty one. The last check compares counts: a line feed without its
    // CR makes the first count larger than the second.
    if (utf8.hasError())
        problem = QStringLiteral("not UTF-8");
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        problem = QStringLiteral("begins with a byte order mark");
    else if (!text.endsWith(QStringLiteral("\r\n")))
        problem = QStringLiteral("last line has no CR LF");
    else if (text.count(QLatin1Char('\n')) != text.count(QStringLiteral("\r\n")))
        problem = QStringLiteral("a line ends without CR");
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Text that ends in CR LF splits into one empty piece too many: "a", "b" and "" for two lines.
    // Even empty text splits into one piece, so there is always one to remove.
    lines.removeLast();
    return lines;
}

// The window is the object name with its "frm" prefix, the header is the whole "//" line, and the
// lines are kept untrimmed.
struct Section {
    QString window;
    QString header;
    QStringList lines;
};

QList<Section> sectionsOf(const QStringList& lines) {
    QList<Section> sections;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("//"))) {
            // "// Msg,Message,Text" gives "Msg" and so the window "frmMsg".
            const QString name = line.mid(2).section(QLatin1Char(','), 0, 0).trimmed();
            sections.append({QStringLiteral("frm") + name, line, {}});
        } else if (!sections.isEmpty()) {
            // Lines ahead of the first header belong to no window and are dropped.
            sections.last().lines << line;
        }
    }
    return sections;
}

// The lines of a section that would rename nothing in the window: a line
// names a control of the window after the one the previous line named.
QStringList linesNotApplied(const vq::CaptionWindow& window, const QStringList& lines) {
    // Index of the first line not yet matched. It moves only when a control's name equals the
    // line's, so controls without a line are skipped, but a line out of order blocks the ones
    // after it. With the controls cmdOK, lblA, cmdCancel and the lines cmdOK, cmdCancel, lblA it
    // stops at 2 and lblA is returned.
    qsizetype at = 0;
    for (const QObject* control : window.captionControls()) {
        // Keeps the index in range once all lines are matched, and at once when there are none.
        if (at == lines.size()) break;
        if (lines[at].count(QLatin1Char(',')) >= 2 &&
            lines[at].trimmed().section(QLatin1Char(','), 0, 0) == control->objectName())
            ++at;
    }
    return lines.mid(at);
}

}  // namespace

class TestShippedFiles : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this after the last test function, while the application still exists. Left to
    // themselves, the static holders would be emptied only after main has returned.
    void cleanupTestCase() {
        lastViewer().reset();
        lastWindow().reset();
    }
    void captionFileSections_data() { languages(); }
    void captionFileSections();
    void sectionsNameControlsInOrder_data() { languages(); }
    void sectionsNameControlsInOrder();
    void languageEntriesAndSlideCaptions_data() { languages(); }
    void languageEntriesAndSlideCaptions();
    void undoReadsApartFromCancel_data() { languages(); }
    void undoReadsApartFromCancel();
    void messageFiles_data() { languages(); }
    void messageFiles();
    void englishIsBuiltInAndTheSpareLanguageIsItsCopy();
    void orderCheckFindsStrayLines();

private:
    // Shared by the data functions above, so each test that fetches "language" runs once per
    // shipped language.
    static void languages() {
        QTest::addColumn<int>("language");
        for (int n = 1; n <= 5; ++n) QTest::addRow("dso_la%d", n) << n;
    }
};

void TestShippedFiles::captionFileSections() {
    QFETCH(int, language);
    QString problem;
    const QStringList lines =
        checkedLines(shipped(vq::languageFile(language, QStringLiteral("cap"))), problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QList<Section> sections = sectionsOf(lines);
    QStringList windows;
    for (const Section& s : sections) windows << s.window;
    QCOMPARE(windows, kWindowOrder);

    // The three groups are the window's name, its designed caption and the caption to show. The
    // designed caption can hold no comma. The shown one may, but it must begin and end with
    // something other than a blank.
    static const QRegularExpression header(QStringLiteral("^// (\\w+),([^,]+),(\\S(?:.*\\S)?)$"));
    for (int i = 0; i < sections.size(); ++i) {
        const QRegularExpressionMatch match = header.match(sections[i].header);
        QVERIFY2(match.hasMatch(), qPrintable(sections[i].header));
        // The second field holds the designed English caption in every language; only the third is
        // translated.
        QCOMPARE(match.captured(2), kDesignedCaptions[i]);
        if (language == 1 || language == 5) QCOMPARE(match.captured(3), kDesignedCaptions[i]);
    }
}

void TestShippedFiles::sectionsNameControlsInOrder() {
    QFETCH(int, language);
    QString problem;
    const QStringList lines =
        checkedLines(shipped(vq::languageFile(language, QStringLiteral("cap"))), problem);
    const QMap<QString, WindowFactory> factories = realWindows();
    for (const Section& section : sectionsOf(lines)) {
        // A section that has only its header is passed over, so its window needs no factory.
        if (section.lines.isEmpty()) continue;
        QVERIFY2(factories.contains(section.window),
                 qPrintable(section.window +
                            QStringLiteral(" renames controls but is not among the real windows")));
        // Replaces the window of the previous round, which is no longer used by then.
        vq::CaptionWindow* window = factories.value(section.window)();
        QVERIFY2(window, qPrintable(section.window));
        const QStringList stray = linesNotApplied(*window, section.lines);
        QVERIFY2(stray.isEmpty(),
                 qPrintable(section.window + QStringLiteral(": ") + stray.join(QStringLiteral(" | "))));

        // Applied, every line's control shows the line's caption.
        QVERIFY(vq::LoadCaptions(*window, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        // LoadCaptions was given the whole file and not just this section, so a match here also
        // shows that it picked the section belonging to this window.
        QCOMPARE(window->windowCaption(), captionOfLine(section.header.mid(2)));
        qsizetype at = 0;
        for (const QObject* control : window->captionControls()) {
            if (at == section.lines.size()) break;
            if (section.lines[at].section(QLatin1Char(','), 0, 0) != control->objectName()) continue;
            QCOMPARE(vq::captionOf(control), captionOfLine(section.lines[at]));
            ++at;
        }
        // Guards the walk above: a line that met no control would otherwise go uncompared without
        // notice.
        QCOMPARE(at, section.lines.size());
    }
}

void TestShippedFiles::languageEntriesAndSlideCaptions() {
    QFETCH(int, language);
    QString problem;
    const QStringList lines =
        checkedLines(shipped(vq::languageFile(language, QStringLiteral("cap"))), problem);
    // value(0) gives an empty section if the file has none, and the next comparison then fails
    // instead of reading past the list.
    const Section main = sectionsOf(lines).value(0);
    QCOMPARE(main.window, QStringLiteral("frmDSO"));
    QStringList entries;
    QStringList slides;
    QStringList units;
    for (const QString& line : main.lines) {
        if (line.startsWith(QStringLiteral("mnbLA"))) entries << captionOfLine(line);
        if (line.startsWith(QStringLiteral("slide"))) slides << captionOfLine(line);
        // The comma in the prefix pins the exact name, while "mnbLA" and "slide" above gather
        // whole groups of controls.
        if (line.startsWith(QStringLiteral("capDiv,")) || line.startsWith(QStringLiteral("capVolt,")))
            units << captionOfLine(line);
    }
    // Each language under its own name, so a user lost in another language still finds theirs.
    const QStringList builtIn{"English", "Chinese", "Franch", "Russian", "yuewry"};
    const QStringList ownNames{"English", "中文", "Français", "Русский", "yuewry"};
    QCOMPARE(entries, language == 1 || language == 5 ? builtIn : ownNames);

    // The program rebuilds a slide's caption from the text up to its first
    // ":", ending in the file's own units.
    static const QRegularExpression pattern(QStringLiteral("^([^:]*\\S) : 0\\.00 (\\S+)$"));
    QCOMPARE(slides.size(), 4);
    QCOMPARE(units.size(), 2);
    for (const QString& caption : slides) {
        const QRegularExpressionMatch match = pattern.match(caption);
        // In "Time : 0.00 Div" the groups are "Time" and "Div". The unit has to be one of the two
        // the same file gives, or the caption would change its unit once the slide moves.
        QVERIFY2(match.hasMatch() && units.contains(match.captured(2)), qPrintable(caption));
        // Only the part before the colon survives: "Time : 0.00 Div" with -1.5 and " Div" becomes
        // "Time : -1.50 Div".
        QCOMPARE(vq::slideCaptionFor(caption, -1.5, QStringLiteral(" Div")),
                 match.captured(1) + QStringLiteral(" : -1.50 Div"));
    }
}

// The save dialog's Undo takes back the last stamped text and Cancel leaves
// the dialog: two words of one stem ("Отменить", "Отмена") read as one.
void TestShippedFiles::undoReadsApartFromCancel() {
    QFETCH(int, language);
    QString problem;
    const QStringList lines =
        checkedLines(shipped(vq::languageFile(language, QStringLiteral("cap"))), problem);
    QString undo;
    QString cancel;
    for (const Section& section : sectionsOf(lines)) {
        if (section.window != QStringLiteral("frmSave")) continue;
        for (const QString& line : section.lines) {
            if (line.startsWith(QStringLiteral("cmdUndo,"))) undo = captionOfLine(line);
            if (line.startsWith(QStringLiteral("cmdCancel,"))) cancel = captionOfLine(line);
        }
    }
    // With one of the two lines absent, the comparison below would set an empty text against a
    // real word and pass without testing anything.
    QVERIFY(!undo.isEmpty() && !cancel.isEmpty());
    // Four letters, case folded, stand for the stem: "Отменить" and "Отмена" both give "отме" and
    // would fail. A shorter word is compared whole.
    QVERIFY2(undo.left(4).toCaseFolded() != cancel.left(4).toCaseFolded(), qPrintable(undo + " / " + cancel));
}

void TestShippedFiles::messageFiles() {
    QFETCH(int, language);
    const QString name = vq::languageFile(language, QStringLiteral("msg"));
    QString problem;
    const QStringList lines = checkedLines(shipped(name), problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Every entry of the table, each line numbered as its entry.
    QCOMPARE(lines.size(), int(vq::Message::PrintFailed) + 1);
    for (int k = 0; k < lines.size(); ++k) {
        QVERIFY(lines[k].startsWith(QString::number(k) + QLatin1Char(',')));
        QVERIFY(!lines[k].section(QLatin1Char(','), 1).trimmed().isEmpty());
    }
    vq::LanguageProblems problems;
    QStringList table;
    vq::LoadMsgTable(table, QStringLiteral(VQ_DATA_DIR "/") + name, problems);
    // value(0) yields an empty problem when the list is empty, where first() would need an entry.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).message));
    if (language >= 2 && language <= 4) {
        // A translation, not the English texts again.
        int english = 0;
        for (int k = 0; k < lines.size(); ++k) english += table[k] == vq::builtInMessages()[k] ? 1 : 0;
        // Up to two entries may read the same as in English, which leaves room for words the
        // languages share.
        QVERIFY(english < 3);
    }
}

void TestShippedFiles::englishIsBuiltInAndTheSpareLanguageIsItsCopy() {
    QStringList table;
    vq::LanguageProblems problems;
    vq::LoadMsgTable(table, QStringLiteral(VQ_DATA_DIR "/dso_la1.msg"), problems);
    QVERIFY(problems.isEmpty());
    QCOMPARE(table, vq::builtInMessages());
    QCOMPARE(shipped(QStringLiteral("dso_la5.msg")), shipped(QStringLiteral("dso_la1.msg")));
    QCOMPARE(shipped(QStringLiteral("dso_la5.cap")), shipped(QStringLiteral("dso_la1.cap")));
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as less than 0x80.
    for (char byte : shipped(QStringLiteral("dso_la1.msg")) + shipped(QStringLiteral("dso_la1.cap")))
        QVERIFY(uchar(byte) < 0x80);
}

// Tests the helper the section check relies on, using a fake window in which two controls share
// the name lblA.
void TestShippedFiles::orderCheckFindsStrayLines() {
    FakeWindow window(QStringLiteral("frmTest"), QStringLiteral("Test"));
    for (const char* name : {"cmdOK", "lblA", "lblA", "cmdCancel"})
        window.add<QPushButton>(QString::fromLatin1(name), QStringLiteral("x"));
    // Two lines of the same name take the two controls of that name in turn.
    QVERIFY(linesNotApplied(window, {"cmdOK,x,y", "lblA,x,1", "lblA,x,2", "cmdCancel,x,z"}).isEmpty());
    // cmdCancel is the last control, so matching it uses up the window and nothing is left for
    // lblA.
    QCOMPARE(linesNotApplied(window, {"cmdOK,x,y", "cmdCancel,x,z", "lblA,x,1"}), QStringList{"lblA,x,1"});
    QCOMPARE(linesNotApplied(window, {"cmdOK,x,y", "cmdNone,x,z"}), QStringList{"cmdNone,x,z"});
    QCOMPARE(linesNotApplied(window, {"lblA,x,1", "lblA,x,2", "lblA,x,3"}), QStringList{"lblA,x,3"});
    // With a single comma the line has no third field and so no caption to give, although its name
    // fits.
    QCOMPARE(linesNotApplied(window, {"cmdOK,y"}), QStringList{"cmdOK,y"});
}

QTEST_MAIN(TestShippedFiles)
#include "test_shipped_files.moc"
