// The real main window in each shipped language: captions change through the
// Language menu, nothing is clipped, and a picture of each is kept.

#include "language/caption_text.h"
#include "language/localisation.h"
#include "settings/settings_fields.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;

namespace {

// Captions by control, in the window's order, without the state labels the
// program writes at run time (the status label keeps the language it was set in).
QStringList captionsOf(const FrmDSO& window) {
    static const QStringList runTime{"lblConnect", "lblChan1",   "lblChan2",
                                     "lblTime",    "lblMeasure", "cmdLock"};
    QStringList captions{window.windowCaption()};
    for (const QObject* control : window.captionControls())
        if (!runTime.contains(control->objectName())) captions << plainCaption(captionOf(control));
    return captions;
}

// The room the style leaves for a button's text: inside its bevel, or beside its indicator.
int textRoom(const QAbstractButton* b) {
    QStyleOptionButton option;
    // initFrom copies the widget's rectangle, state and font metrics, but a button's text is not
    // part of that and has to be set separately.
    option.initFrom(b);
    option.text = b->text();
    // Check boxes and radio buttons lose room to their indicator, so each has its own contents
    // rectangle. Other buttons are measured as push buttons.
    const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(b) ? QStyle::SE_CheckBoxContents
                                        : qobject_cast<const QRadioButton*>(b)
                                            ? QStyle::SE_RadioButtonContents
                                            : QStyle::SE_PushButtonContents;
    return b->style()->subElementRect(contents, &option, b).width();
}

// The width of a button's text as drawn, its mnemonic marker left out.
int shownWidth(const QAbstractButton* b) {
    return b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
}

// Every visible control whose caption does not fit, and every menu pushed off the bar.
QStringList clipped(FrmDSO& window) {
    QStringList found;
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisible() && textRoom(b) < shownWidth(b))
            found << QStringLiteral("%1 \"%2\" %3 < %4")
                         .arg(b->objectName(), b->text())
                         .arg(textRoom(b))
                         .arg(shownWidth(b));
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const bool captioned = qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w);
        if (captioned && w->isVisible() && w->width() < w->minimumSizeHint().width())
            found << QStringLiteral("%1 %2 < %3")
                         .arg(w->objectName())
                         .arg(w->width())
                         .arg(w->minimumSizeHint().width());
    }
    QMenuBar* bar = window.menuBar();
    for (const QAction* menu : bar->actions()) {
        const QRect place = bar->actionGeometry(const_cast<QAction*>(menu));
        if (place.isEmpty() || place.right() >= bar->width()) found << QStringLiteral("menu ") + menu->text();
    }
    return found;
}

// Lays the window out at its preferred size, as a first start does.
void showAtPreferredSize(FrmDSO& window) {
    // New captions only post layout requests, and sizeHint() may be out of date until those are
    // delivered. The resize can post more of them, so they are delivered again before anything is
    // measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window.resize(window.sizeHint());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

}  // namespace

// Each test keeps a ProgramFolder alive for as long as its window, because the window reads its
// files from there. Entries of mnbLA count from 0 and languages from 1, so language n is mnbLA[n -
// 1].
class TestMainWindowLanguages : public QObject {
    Q_OBJECT
private slots:
    void languageMenuTranslatesTheWindow_data();
    void languageMenuTranslatesTheWindow();
    void englishAgainRestoresTheBuiltInCaptions();
    void captionFileWithoutTheToolsMenuStillApplies();
};

// Only languages 2 to 4 have rows. The test demands that captions change, and the caption file of
// language 5 is held to be a byte copy of the English one by test_shipped_files.cpp.
void TestMainWindowLanguages::languageMenuTranslatesTheWindow_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("fileMenu");
    QTest::addColumn<QString>("picture");
    QTest::addRow("Chinese") << 2 << QStringLiteral("连接") << QStringLiteral("文件") << QStringLiteral("zh");
    QTest::addRow("French") << 3 << QStringLiteral("Connecter") << QStringLiteral("Fichier")
                            << QStringLiteral("fr");
    QTest::addRow("Russian") << 4 << QStringLiteral("Подключить") << QStringLiteral("Файл")
                             << QStringLiteral("ru");
}

void TestMainWindowLanguages::languageMenuTranslatesTheWindow() {
    QFETCH(int, language);
    QFETCH(QString, connect);
    QFETCH(QString, fileMenu);
    QFETCH(QString, picture);
    const auto folder = ProgramFolder::fromSourceData();
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QStringList english = captionsOf(w);
    QCOMPARE(plainCaption(w.controls().cmdStart->text()), QStringLiteral("Connect"));

    w.menu().mnbLA[language - 1]->trigger();
    QCOMPARE(languageNumber(languageText(w.settings())), language);
    for (int i = 0; i < w.menu().mnbLA.size(); ++i)
        QCOMPARE(w.menu().mnbLA[i]->isChecked(), i == language - 1);
    QCOMPARE(plainCaption(w.controls().cmdStart->text()), connect);
    QCOMPARE(plainCaption(w.menu().mnbFile->title()), fileMenu);
    QCOMPARE(w.menu().mnbLA[1]->text(), QStringLiteral("中文"));
    // Most captions change; what stays is names, units and channel markings.
    const QStringList translated = captionsOf(w);
    int same = 0;
    for (int i = 0; i < english.size(); ++i) same += translated[i] == english[i] ? 1 : 0;
    QVERIFY2(same < english.size() / 3, qPrintable(QString::number(same)));

    showAtPreferredSize(w);
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QVERIFY(
        w.grab().toImage().save(out + QStringLiteral("/main_window_") + picture + QStringLiteral(".png")));
    const QStringList cut = clipped(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void TestMainWindowLanguages::englishAgainRestoresTheBuiltInCaptions() {
    // Declared outside the block so that the list outlives the first window and its folder, which
    // are both gone before the second pair is made.
    QStringList builtIn;
    {
        // Without its caption file the window keeps the captions it is built with.
        const auto bare = ProgramFolder::fromSourceData();
        // If the file stayed, both windows would read the same captions and the comparison below
        // would prove nothing.
        QVERIFY(QFile::remove(bare.path() + QStringLiteral("/dso_la1.cap")));
        FrmDSO designed;
        for (const QString& caption : captionsOf(designed)) builtIn << caption.trimmed();
    }
    const auto folder = ProgramFolder::fromSourceData();
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QStringList english = captionsOf(w);
    // Lines are read trimmed, so only blanks at a caption's end may differ.
    QStringList englishTrimmed;
    for (const QString& caption : english) englishTrimmed << caption.trimmed();
    QCOMPARE(englishTrimmed, builtIn);
    // Going through Russian, language 4, and checking that the captions differ makes sure there is
    // something for the return to English to undo.
    w.menu().mnbLA[3]->trigger();
    QVERIFY(captionsOf(w) != english);
    w.menu().mnbLA[0]->trigger();
    // No trimming here: both lists were taken with the English file present, so even blanks at the
    // end have to come back.
    QCOMPARE(captionsOf(w), english);
    QCOMPARE(w.windowTitle(), QStringLiteral("VELNOR Digitizing Oscilloscope VQ-410"));
    QCOMPARE(languageNumber(languageText(w.settings())), 1);
    QVERIFY(w.menu().mnbLA[0]->isChecked());
    QVERIFY(!w.menu().mnbLA[3]->isChecked());
}

// A caption file written before the Tools menu renames every other control
// as it did; the menu keeps its designed captions.
void TestMainWindowLanguages::captionFileWithoutTheToolsMenuStillApplies() {
    const auto russianCaptions = [] {
        FrmDSO w;
        w.menu().mnbLA[3]->trigger();
        return captionsOf(w);
    };
    QStringList current;
    {
        const auto folder = ProgramFolder::fromSourceData();
        current = russianCaptions();
    }
    const auto folder = ProgramFolder::fromSourceData();
    const QString path = folder.file(QStringLiteral("dso_la4.cap"));
    QByteArray older;
    for (const QByteArray& line : folder.read(QStringLiteral("dso_la4.cap")).split('\n'))
        if (!line.startsWith("mnbTools,") && !line.startsWith("mnbCmd,") && !line.startsWith("mnbErrLog,") &&
            !line.isEmpty())
            older += line + '\n';
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(older);
    file.close();
    const QStringList fromOlder = russianCaptions();

    const QStringList tools{"Tools", "Command List", "Error Log"};
    const qsizetype at = current.indexOf(QString::fromUtf8("Сервис"));
    QVERIFY(at > 0);
    QCOMPARE(fromOlder.size(), current.size());
    const auto withoutTools = [at](QStringList captions) {
        captions.remove(at, 3);
        return captions;
    };
    QCOMPARE(withoutTools(fromOlder), withoutTools(current));
    QCOMPARE(fromOlder.mid(at, 3), tools);
    QCOMPARE(current.mid(at, 3), (QStringList{QString::fromUtf8("Сервис"), QString::fromUtf8("Список команд"),
                                              QString::fromUtf8("Журнал ошибок")}));
}

QTEST_MAIN(TestMainWindowLanguages)
#include "test_main_window.moc"
