// The texts that are no control's own caption (titles built at run time,
// units, list entries, the about box, the file and print dialogs' titles)
// and the toolkit's own dialogs, in every shipped language and after every
// switch; without a line in the caption file the English stands.

#include "acquisition/frm_ch_div.h"
#include "language/localisation.h"
#include "link_windows/frm_rs232.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/slide.h"
#include "settings/frm_acq.h"
#include "settings/frm_trig.h"
#include "shell/frm_about.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_windows.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace vq;
using vq::dialogs::ScopedAnswers;
using vq::test::ProgramFolder;

namespace {

// The caption a shipped caption file gives `name` in the section of
// `window` ("DSO", "Trig"; the header's own caption for an empty name).
QString shippedCaption(int language, const QString& window, const QString& name) {
    // Failures come back as texts in angle brackets, "<unreadable>" or "<no line>", so that a
    // caller can tell them from a caption by their first character.
    QFile file(QStringLiteral(VQ_SOURCE_DATA_DIR "/") + languageFile(language, QStringLiteral("cap")));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable>");
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("//"))) {
            // Each header switches the flag on or off, so a name that occurs in several windows is
            // looked up only in the section asked for. The names are compared without the "frm"
            // prefix.
            inSection = line.mid(2).section(QLatin1Char(','), 0, 0).trimmed() == window;
            if (inSection && name.isEmpty()) return line.section(QLatin1Char(','), 2).trimmed();
        } else if (inSection && line.section(QLatin1Char(','), 0, 0) == name) {
            // The first line of that name wins. Its caption is returned untrimmed and with any
            // further commas, unlike the header's caption, which is trimmed.
            return line.section(QLatin1Char(','), 2);
        }
    }
    return QStringLiteral("<no line>");
}

// What the window shows of each text, by the section and name that give it.
QMap<QString, QString> shownTexts(FrmDSO& w) {
    // Keys have the form section/name. "About/" has an empty name and stands for the caption in
    // the section's header.
    QMap<QString, QString> shown;
    MainControls& c = w.controls();
    shown[QStringLiteral("DSO/capTimeAxis")] = c.graphDSO->axisCaption(Graph::Axis::X);
    shown[QStringLiteral("DSO/capNotInitialized")] = c.lblTime->text();
    // Sending the signal by hand makes the window rewrite the slide's caption. What follows "1.50
    // " is then the unit alone, "Div" in English. The trigger slide below does the same with -2,
    // which is shown as "-2.00".
    emit c.slideTime->valueChanging(1.5);
    shown[QStringLiteral("DSO/capDiv")] = c.slideTime->caption().section(QStringLiteral("1.50 "), 1);
    emit c.slideTrig->valueChanging(-2);
    shown[QStringLiteral("DSO/capVolt")] = c.slideTrig->caption().section(QStringLiteral("-2.00 "), 1);

    FrmTrig& trig = *w.windows().window<FrmTrig>(WindowId::Trig);
    shown[QStringLiteral("Trig/capLine")] = trig.cbTrig[0]->itemText(3);
    shown[QStringLiteral("Trig/capAutoLevel")] = trig.cbTrig[1]->itemText(0);
    shown[QStringLiteral("Trig/capSingle")] = trig.cbTrig[1]->itemText(3);
    shown[QStringLiteral("Trig/capOff")] = trig.cbTrig[4]->itemText(0);
    // Two lists show the same word. If they differ, the added "?" spoils the text, and the
    // comparison in the calling test fails.
    if (trig.cbTrig[5]->itemText(0) != trig.cbTrig[4]->itemText(0))
        shown[QStringLiteral("Trig/capOff")] += "?";
    shown[QStringLiteral("Trig/capOn")] = trig.cbTrig[5]->itemText(1);
    // The cast is unchecked, so the window id and the class have to belong together.
    auto& acq = static_cast<FrmAcq&>(*w.windows().window(WindowId::Acq));
    shown[QStringLiteral("Acq/capSample")] = acq.cbMode->itemText(0);
    auto& rs232 = static_cast<FrmRS232&>(*w.windows().window(WindowId::RS232));
    shown[QStringLiteral("RS232/capNone")] = rs232.cbRS232[FrmRS232::kParity]->itemText(0);
    shown[QStringLiteral("RS232/capEven")] = rs232.cbRS232[FrmRS232::kParity]->itemText(2);

    // The picker's title is made up at run time with the channel in it, so it is read while the
    // picker is shown. The callback is set up before the click that opens the picker, and it
    // closes the picker again.
    FrmChDiv& picker = *w.windows().window<FrmChDiv>(WindowId::ChDiv);
    test::onceShown(picker, [&] {
        shown[QStringLiteral("ChDiv/capTitle")] = picker.windowTitle();
        picker.cmdClose->click();
    });
    c.cmdChannel2->click();

    w.aboutBox().mnbVN_Click();
    FrmAbout& about = *w.aboutBox().window();
    // Both texts are read before the close button is clicked, since the about box is only there
    // while it is open.
    shown[QStringLiteral("About/")] = about.windowTitle();
    shown[QStringLiteral("About/cmdClose")] = about.cmdClose->text();
    about.cmdClose->click();

    // Answers the file and print questions in place of the dialogs and records them. An empty path
    // and an empty option choose nothing, so only the recorded titles matter.
    ScopedAnswers answers(ScopedAnswers::Kind::File | ScopedAnswers::Kind::PrintSetup);
    answers.answerFiles([](QWidget*, const dialogs::FileQuestion&) { return QString(); });
    answers.answerPrintSetups([](QWidget*, const dialogs::PrintSetupQuestion&) { return std::nullopt; });
    // The order of these triggers fixes the indexes read below: load setup is question 0, save
    // setup 1 and the CSV file 2.
    w.menu().mnbLoadSetup->trigger();
    w.menu().mnbSaveSetup->trigger();
    c.cmdLoadCSV->click();
    w.menu().mnbPrintSetup->trigger();
    const QList<dialogs::FileQuestion>& files = answers.fileQuestions();
    // Keeps the indexes in range. With a question too few or too many, the three titles are left
    // out, and the missing keys make the calling test fail.
    if (files.size() == 3) {
        shown[QStringLiteral("DSO/capLoadSetup")] = files[0].title;
        shown[QStringLiteral("DSO/capSaveSetup")] = files[1].title;
        shown[QStringLiteral("DSO/capLoadCSV")] = files[2].title;
    }
    if (answers.printSetupQuestions().size() == 1)
        shown[QStringLiteral("DSO/capPrintSetup")] = answers.printSetupQuestions().constFirst().title;
    return shown;
}

// The same texts as the caption file of `language` gives them.
QMap<QString, QString> expectedTexts(int language, const QMap<QString, QString>& keys) {
    QMap<QString, QString> expected;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        // "Trig/capOff" splits into "Trig" and "capOff", while "About/" gives an empty name, for
        // which shippedCaption returns the header's caption. Only the keys of the map passed in
        // are used, not its texts.
        const QString window = it.key().section(QLatin1Char('/'), 0, 0);
        const QString name = it.key().section(QLatin1Char('/'), 1);
        QString text = shippedCaption(language, window, name);
        // The file holds the picker's title with %1 in place of the channel. shownTexts opens the
        // picker for channel 2, so the same number goes in here.
        if (name == QStringLiteral("capTitle")) text.replace(QStringLiteral("%1"), QStringLiteral("2"));
        expected[it.key()] = text;
    }
    return expected;
}

const QMap<QString, QString>& englishTexts() {
    // Serves twice: as the expected English wording and as the list of keys that shownTexts has to
    // deliver. A text added there needs its entry here.
    static const QMap<QString, QString> english{{"DSO/capTimeAxis", "Time"},
                                                {"DSO/capNotInitialized", "Not Initialized"},
                                                {"DSO/capDiv", "Div"},
                                                {"DSO/capVolt", "V"},
                                                {"Trig/capLine", "Line"},
                                                {"Trig/capAutoLevel", "Auto Level"},
                                                {"Trig/capSingle", "Single"},
                                                {"Trig/capOff", "Off"},
                                                {"Trig/capOn", "On"},
                                                {"Acq/capSample", "Sample"},
                                                {"RS232/capNone", "None"},
                                                {"RS232/capEven", "Even"},
                                                {"ChDiv/capTitle", "Channel 2 Volts/Div"},
                                                {"About/", "About"},
                                                {"About/cmdClose", "Close"},
                                                {"DSO/capLoadSetup", "Load DSO Setup file"},
                                                {"DSO/capSaveSetup", "Save DSO Setup file"},
                                                {"DSO/capLoadCSV", "Load CSV file"},
                                                {"DSO/capPrintSetup", "Print Setup"}};
    return english;
}

QString yesButtonText(QWidget* parent) {
    // The box is built but not shown. Its Yes button is a standard one, so the text comes from the
    // toolkit's translation and not from the caption file.
    const auto box = dialogs::makeMessageBox(parent, {dialogs::MessageQuestion::Kind::YesNo, "t", "q"});
    return box->button(QMessageBox::Yes)->text();
}

QString fileNameLabel(QWidget* parent) {
    const auto dialog = dialogs::makeFileDialog(parent, {});
    // The label is found by the object name Qt gives it inside its own file dialog. Without such a
    // child the result is empty and the comparison fails.
    const auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    return label ? label->text() : QString();
}

}  // namespace

class TestTexts : public QObject {
    Q_OBJECT
private slots:
    void everyTextTakesTheLanguage_data();
    void everyTextTakesTheLanguage();
    void aCaptionFileWithoutTheKeysLeavesTheEnglish();
    void parityIsShownTranslatedAndStoredInEnglish();
    void listsGrowToHoldTheirTranslatedEntries();
};

void TestTexts::everyTextTakesTheLanguage_data() {
    QTest::addColumn<int>("language");
    // The last two columns are the toolkit's own words. No caption file holds them, so they are
    // spelled out for each row.
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("English") << 1 << "&Yes"
                             << "File &name:";
    QTest::newRow("Chinese") << 2 << QString::fromUtf8("是(&Y)") << QString::fromUtf8("文件名称(&N)：");
    QTest::newRow("French") << 3 << "&Oui" << QString::fromUtf8("&Nom de fichier :");
    QTest::newRow("Russian") << 4 << QString::fromUtf8("&Да") << QString::fromUtf8("&Имя файла:");
    QTest::newRow("the fifth") << 5 << "&Yes"
                               << "File &name:";
}

// Russian first, then the language of the row: every text follows the switch.
void TestTexts::everyTextTakesTheLanguage() {
    QFETCH(int, language);
    QFETCH(QString, yes);
    QFETCH(QString, fileName);
    // Declared before the main window, which reads its start-up files from this folder.
    // Destruction runs in reverse, so the folder also outlasts the window.
    const auto folder = ProgramFolder::fromSourceData();
    FrmDSO w;
    w.show();
    // The menu entries count from 0, so index 3 is language 4, Russian. A text that missed the
    // second switch would still be Russian and be caught in the other rows.
    w.menu().mnbLA[3]->trigger();
    QCOMPARE(yesButtonText(&w), QString::fromUtf8("&Да"));
    w.menu().mnbLA[language - 1]->trigger();

    const QMap<QString, QString> shown = shownTexts(w);
    // Comparing the keys first catches a text that was never collected. Both maps sort their keys,
    // so the order of insertion plays no part.
    QCOMPARE(shown.keys(), englishTexts().keys());
    const QMap<QString, QString> expected = expectedTexts(language, englishTexts());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // A leading "<" marks a lookup that failed in shippedCaption, and the message then names
        // the key at fault.
        QVERIFY2(!it.value().startsWith(QLatin1Char('<')),
                 qPrintable(it.key() + QStringLiteral(" ") + it.value()));
        QCOMPARE(shown.value(it.key()), it.value());
    }
    // The expected texts above come from the file itself, so this also holds the English and the
    // fifth file to fixed wording.
    if (language == 1 || language == 5) QCOMPARE(shown, englishTexts());
    // The toolkit's own dialogs speak the language too.
    QCOMPARE(yesButtonText(&w), yes);
    QCOMPARE(fileNameLabel(&w), fileName);
}

// A caption file written before the keys: the window shows the English texts.
void TestTexts::aCaptionFileWithoutTheKeysLeavesTheEnglish() {
    const auto folder = ProgramFolder::fromSourceData();
    const QString path = folder.file(QStringLiteral("dso_la4.cap"));
    QByteArray older;
    bool about = false;
    for (const QByteArray& line : folder.read(QStringLiteral("dso_la4.cap")).split('\n')) {
        // A header line sets the flag and other lines leave it alone, so it stays true through the
        // whole About section.
        about = line.startsWith("//") ? line.startsWith("// About,") : about;
        // Drops the "cap" lines and the About section with its header. Splitting at the line feed
        // leaves the CR on each piece, so adding the line feed back restores CR LF. The empty
        // piece after the last line is dropped too.
        if (!line.startsWith("cap") && !about && !line.isEmpty()) older += line + '\n';
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(older);
    // Closing writes out the buffered bytes before the main window and the language switch read
    // the file.
    file.close();
    FrmDSO w;
    w.show();
    w.menu().mnbLA[3]->trigger();
    // An ordinary control still turns Russian, which proves that the shortened file was loaded.
    // Without this, the English texts below could simply mean that nothing had been read.
    QCOMPARE(plainCaption(w.controls().cmdStart->text()), QString::fromUtf8("Подключить"));
    QCOMPARE(shownTexts(w), englishTexts());
}

// The parity box shows its words in the language in use, and the setup
// keeps the English words the line settings are read from.
void TestTexts::parityIsShownTranslatedAndStoredInEnglish() {
    const auto folder = ProgramFolder::fromSourceData();
    FrmDSO w;
    w.menu().mnbLA[3]->trigger();
    auto& rs232 = static_cast<FrmRS232&>(*w.windows().window(WindowId::RS232));
    QComboBox& parity = *rs232.cbRS232[FrmRS232::kParity];
    // The texts go in as stored, in English, with parity in fourth place. The box has to show
    // "Нечётная" while texts() still gives "Odd".
    rs232.showTexts({QStringLiteral("9600"), QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("Odd"),
                     QStringLiteral("2")});
    QCOMPARE(parity.currentText(), QString::fromUtf8("Нечётная"));
    QCOMPARE(rs232.texts().parity, QStringLiteral("Odd"));
    // Picking from the list is the other way in: the translated first entry must be read back as
    // "None".
    parity.setCurrentIndex(0);
    QCOMPARE(parity.currentText(), QString::fromUtf8("Нет"));
    QCOMPARE(rs232.texts().parity, QStringLiteral("None"));
    // Typed text is kept as typed.
    parity.setEditText(QStringLiteral("even"));
    // The lower case shows that typed text isn't matched to the entry "Even" and rewritten.
    QCOMPARE(rs232.texts().parity, QStringLiteral("even"));
    // Back in English, a shown translation becomes the English entry.
    rs232.showTexts({QStringLiteral("9600"), QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("Even"),
                     QStringLiteral("2")});
    // The switch happens while the box shows the Russian word for Even, so the selected entry has
    // to change along with the list.
    w.menu().mnbLA[0]->trigger();
    QCOMPARE(parity.currentText(), QStringLiteral("Even"));
    QCOMPARE(rs232.texts().parity, QStringLiteral("Even"));
}

// A dialog first shown in English and shown again in French: its lists are
// wide enough for the longer words ("Échantillonnage").
void TestTexts::listsGrowToHoldTheirTranslatedEntries() {
    const auto folder = ProgramFolder::fromSourceData();
    FrmDSO w;
    w.show();
    auto& acq = static_cast<FrmAcq&>(*w.windows().window(WindowId::Acq));
    FrmTrig& trig = *w.windows().window<FrmTrig>(WindowId::Trig);
    const QList<QComboBox*> lists{acq.cbMode, trig.cbTrig[1], trig.cbTrig[4]};
    // Shows both dialogs and delivers the pending layout requests before the other events, so that
    // the widths read later are the laid-out ones.
    const auto shownOnce = [&] {
        for (QDialog* d : {static_cast<QDialog*>(&acq), static_cast<QDialog*>(&trig)}) {
            d->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    };
    // This first showing gives the lists their size for the English words. Without it the dialogs
    // would first be laid out in French, and growing would go untested.
    shownOnce();
    acq.hide();
    trig.hide();
    w.menu().mnbLA[2]->trigger();
    acq.cbMode->setCurrentIndex(0);
    trig.cbTrig[1]->setCurrentIndex(0);
    trig.cbTrig[4]->setCurrentIndex(0);
    shownOnce();
    for (const QComboBox* list : lists) {
        // What a list built with the French entries asks for.
        QComboBox fresh;
        // The size hint depends on the font, so the comparison box takes over the list's own. It
        // is filled with all the entries because the widest one decides, not the one selected.
        fresh.setFont(list->font());
        for (int i = 0; i < list->count(); ++i) fresh.addItem(list->itemText(i));
        QVERIFY2(list->width() >= fresh.sizeHint().width(), qPrintable(QStringLiteral("%1: %2 < %3")
                                                                           .arg(list->currentText())
                                                                           .arg(list->width())
                                                                           .arg(fresh.sizeHint().width())));
    }
    acq.hide();
    trig.hide();
}

QTEST_MAIN(TestTexts)
#include "test_texts.moc"
