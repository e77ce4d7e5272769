// The program at the keyboard: mnemonics unique in each window and language,
// the desktop's shortcuts, a default button in every dialog, and the
// waveform browser driven by keys and typed paths.

#include "files/browse_places.h"
#include "files/frm_load.h"
#include "files/frm_save.h"
#include "platform/dialogs.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace vq;
using vq::dialogs::ScopedAnswers;
using vq::test::ProgramFolder;

namespace {

// Captions by control, with their mnemonic keys, for one scope: a window's
// own controls and menu titles, or one menu's entries.
struct Scope {
    // Heads each line that clashes() reports, so a failure tells which window or menu holds the
    // two controls.
    QString name;
    // A control may stand here more than once: a button whose text changes has one entry for each
    // text it can show.
    QList<std::pair<const QObject*, QString>> captions;
};

// isVisibleTo() asks whether a button would show if its window did, so this works for windows that
// have not been shown, and a button hidden on purpose takes no part.
void addButtons(Scope& scope, const QWidget& window) {
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&window)) scope.captions.append({b, b->text()});
}

// Gives the main window first, then one scope for each menu, then one for each window in
// unloadOrder(). Captions are copied as they are now, so the language has to be chosen before the
// call. Every entry of the menu bar must have a menu, and every listed window must exist, as both
// are dereferenced unchecked.
QList<Scope> scopesOf(FrmDSO& w) {
    Scope top{QStringLiteral("frmDSO"), {}};
    addButtons(top, w);
    // The two buttons whose captions come from the message table show either text.
    top.captions.append({w.controls().cmdStart, w.messages().value(2)});
    top.captions.append({w.controls().cmdStart, w.messages().value(3)});
    top.captions.append({w.controls().cmdRunStop, w.messages().value(5)});
    top.captions.append({w.controls().cmdRunStop, w.messages().value(6)});
    QList<Scope> scopes;
    for (QAction* menuEntry : w.menuBar()->actions()) {
        top.captions.append({menuEntry, menuEntry->text()});
        // The entries of a menu get a scope apart from the menu titles, so the same letter may
        // serve in two menus, or in a title and an entry.
        Scope entries{menuEntry->text(), {}};
        for (const QAction* a : menuEntry->menu()->actions())
            if (!a->isSeparator() && a->isEnabled()) entries.captions.append({a, a->text()});
        scopes << entries;
    }
    // Added last because the loop above was still putting menu titles into it.
    scopes.prepend(top);
    for (WindowId id : unloadOrder()) {
        Scope dialog{windowRow(id).objectName(), {}};
        addButtons(dialog, *w.windows().window(id));
        scopes << dialog;
    }
    return scopes;
}

// Two controls of one scope with the same mnemonic key, described.
QStringList clashes(const Scope& scope) {
    // The control and caption that last claimed each key. A newcomer is compared with that one
    // only: three controls A, B and C on one key give two lines, A with B and B with C.
    QMap<int, std::pair<const QObject*, QString>> byKey;
    QStringList found;
    for (const auto& [control, caption] : scope.captions) {
        // For "&Open" this is Alt+O; a caption without a marked letter gives an empty sequence and
        // cannot clash.
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (key.isEmpty()) continue;
        const int code = key[0].toCombined();
        const auto seen = byKey.constFind(code);
        // The same control may claim a key twice, as the start button does if both of its texts
        // mark the same letter; only one of them shows at a time.
        if (seen != byKey.cend() && seen->first != control)
            found << QStringLiteral("%1: \"%2\" and \"%3\"").arg(scope.name, seen->second, caption);
        byKey.insert(code, {control, caption});
    }
    return found;
}

// Once the next handler has opened its window (a modal dialog runs the
// call from its own loop), closes every dialog shown and sets `done`.
void closeWhatOpens(bool& done) {
    // The call is queued, so this must come before the action that opens the dialog: a modal
    // dialog keeps its opener from returning, and only its own event loop can then run the call.
    // `done` is held by reference and must outlive that moment.
    QMetaObject::invokeMethod(
        qApp,
        [&done] {
            // The cast leaves out the main window and other top-level widgets that are not
            // dialogs. reject() closes a dialog as Cancel would, which lets a waiting exec()
            // return.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                    dialog->reject();
            // Set even if no dialog was found, so it says that the call has run, not that
            // something was closed.
            done = true;
        },
        Qt::QueuedConnection);
}

void makeFile(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

}  // namespace

// Qt Test runs each `_data` slot first and then the slot of the same name once for every row. The
// two browser tests use an FrmLoad alone; the others build the whole main window.
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void mnemonicsAreUniqueInEachWindow_data();
    void mnemonicsAreUniqueInEachWindow();
    void shortcutsReachTheirEntries_data();
    void shortcutsReachTheirEntries();
    void everyDialogHasADefaultButton();
    void enterInTheSaveDialogSaves();
    void browserListsAFolderChosenWithTheKeys();
    void browserTakesATypedPath();
};

void TestKeyboard::mnemonicsAreUniqueInEachWindow_data() {
    QTest::addColumn<int>("language");
    // Rows count from 1 and the menu array from 0, so row dso_la3 triggers mnbLA[2].
    for (int n = 1; n <= 5; ++n) QTest::addRow("dso_la%d", n) << n;
}

void TestKeyboard::mnemonicsAreUniqueInEachWindow() {
    QFETCH(int, language);
    const auto folder = ProgramFolder::fromSourceData();
    FrmDSO w;
    w.menu().mnbLA[language - 1]->trigger();
    QStringList found;
    // Counts captions, not controls, to show that an empty list of clashes does not come from
    // captions without mnemonics.
    int marked = 0;
    for (const Scope& scope : scopesOf(w)) {
        found << clashes(scope);
        for (const auto& entry : scope.captions)
            marked += QKeySequence::mnemonic(entry.second).isEmpty() ? 0 : 1;
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
    // The check has something to check: the shipped files do give mnemonics.
    QVERIFY(marked > 40);
}

void TestKeyboard::shortcutsReachTheirEntries_data() {
    QTest::addColumn<QKeySequence>("keys");
    // The object name of the QAction, by which the test finds it in the window.
    QTest::addColumn<QString>("entry");
    QTest::newRow("Ctrl+O loads a waveform") << QKeySequence(Qt::CTRL | Qt::Key_O) << "mnbLoad";
    QTest::newRow("Ctrl+S saves the waveform") << QKeySequence(Qt::CTRL | Qt::Key_S) << "mnbSaveWaveform";
    QTest::newRow("Ctrl+P prints") << QKeySequence(Qt::CTRL | Qt::Key_P) << "mnbPrint";
    QTest::newRow("Ctrl+Q asks to quit") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "mnbClose";
    QTest::newRow("F1 opens the about box") << QKeySequence(Qt::Key_F1) << "mnbVN";
}

void TestKeyboard::shortcutsReachTheirEntries() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, entry);
    ProgramFolder folder;
    ScopedAnswers answers;
    answers.answerMessages(
        [](QWidget*, const dialogs::MessageQuestion&) { return false; });  // No to quitting
    answers.answerFiles([](QWidget*, const dialogs::FileQuestion&) { return QString(); });
    FrmDSO w;
    w.show();
    w.activateWindow();
    // A window's shortcuts work only while it is active; being shown is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* action = w.findChild<QAction*>(entry);
    QVERIFY(action);
    QSignalSpy triggered(action, &QAction::triggered);
    bool closed = false;
    // Has to precede the key press, which may not return until the dialog it opens is closed.
    closeWhatOpens(closed);
    QTest::keySequence(&w, keys);
    QTRY_VERIFY(closed);
    // A shortcut shared by two actions is ambiguous and triggers neither, so a doubled key would
    // show here as 0.
    QCOMPARE(triggered.count(), 1);
    // Matters most for Ctrl+Q: the question was answered with No, so the window must still be up.
    QVERIFY(w.isVisible());
    QVERIFY(!w.isShutDown());
}

void TestKeyboard::everyDialogHasADefaultButton() {
    ProgramFolder folder;
    FrmDSO w;
    for (WindowId id : unloadOrder()) {
        const QWidget& dialog = *w.windows().window(id);
        QStringList defaults;
        int buttons = 0;
        for (const QPushButton* b : dialog.findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(&dialog)) continue;
            ++buttons;
            if (b->isDefault()) defaults << b->objectName();
        }
        // The notice window has no button at all.
        if (buttons == 0) continue;
        // A failure names the window and the default buttons found: none after the colon if it has
        // no default, several if more than one claims it.
        QVERIFY2(defaults.size() == 1, qPrintable(windowRow(id).objectName() + QStringLiteral(": ") +
                                                  defaults.join(QLatin1Char(' '))));
    }
}

// Enter while typing the author presses OK, which asks for the file name; it
// never presses Undo, the first button of the window.
void TestKeyboard::enterInTheSaveDialogSaves() {
    ProgramFolder folder;
    ScopedAnswers answers;
    answers.queueFile(QString());  // the file dialog cancelled: the save dialog stays open
    FrmDSO w;
    w.show();
    FrmSave& save = *w.windows().window<FrmSave>(WindowId::Save);
    // Set up before the click on Save, as the steps must run while the window is open. The closing
    // Cancel is needed because the unanswered file question leaves it open.
    test::onceShown(save, [&save] {
        save.txtAuthor->setFocus();
        QTest::keyClick(save.txtAuthor, Qt::Key_Return);
        save.cmdCancel->click();
    });
    w.controls().cmdSave->click();
    // Had Enter pressed another button, no file name would have been asked for.
    QCOMPARE(answers.fileQuestions().size(), 1);
    QCOMPARE(answers.fileQuestions().first().mode, dialogs::FileQuestion::Mode::Save);
    QVERIFY2(answers.messageQuestions().isEmpty(), qPrintable(answers.messageQuestions().value(0).text));
}

void TestKeyboard::browserListsAFolderChosenWithTheKeys() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("b")));
    makeFile(root.filePath(QStringLiteral("a/first.inf")));
    makeFile(root.filePath(QStringLiteral("b/second.inf")));
    FrmLoad load;
    load.setPlaces(browsePlaces(QDir::homePath(), root.path(), {}));
    load.showFolder(root.path());
    load.show();
    QVERIFY(QTest::qWaitForWindowExposed(&load));
    auto* model = static_cast<QFileSystemModel*>(load.dirCSV->model());
    // QFileSystemModel reads folders in the background, so both rows must have arrived before the
    // Down key has somewhere to go.
    QTRY_COMPARE(model->rowCount(model->index(root.path())), 2);
    load.dirCSV->setFocus();
    // Keyed by folder, so the test does not depend on which of the two the tree lists first.
    const QMap<QString, QStringList> files{
        {root.filePath(QStringLiteral("a")), {QStringLiteral("first.inf")}},
        {root.filePath(QStringLiteral("b")), {QStringLiteral("second.inf")}}};
    QStringList visited;
    for (int step = 0; step < 2; ++step) {
        QTest::keyClick(load.dirCSV, Qt::Key_Down);
        const QString current = model->filePath(load.dirCSV->currentIndex());
        QVERIFY2(files.contains(current), qPrintable(current));
        // Checked without waiting: the folder and its list must have followed the selection by the
        // time the key press returns.
        QCOMPARE(load.folder(), current);
        QCOMPARE(load.fileNames(), files.value(current));
        visited << current;
    }
    QCOMPARE(visited.size(), 2);
    // Two steps that stayed on one folder would pass every check in the loop.
    QVERIFY(visited[0] != visited[1]);
}

void TestKeyboard::browserTakesATypedPath() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("runs")));
    makeFile(root.filePath(QStringLiteral("runs/one.inf")));
    makeFile(root.filePath(QStringLiteral("runs/two.inf")));
    ScopedAnswers answers;
    // Answers the one message expected, about the missing folder at the end.
    answers.queueMessage(true);
    FrmLoad load;
    load.setPlaces(browsePlaces(QDir::homePath(), QDir::homePath(), {}));
    // Starts away from the typed folder, so that only the typed path can bring its files into the
    // list.
    load.showFolder(QDir::homePath());
    load.show();
    QVERIFY(QTest::qWaitForWindowExposed(&load));
    QSignalSpy chosen(&load, &FrmLoad::fileClicked);
    QSignalSpy loaded(load.cmdOK, &QPushButton::clicked);

    load.txtPath->setText(root.filePath(QStringLiteral("runs")));
    QTest::keyClick(load.txtPath, Qt::Key_Return);
    QCOMPARE(load.folder(), root.filePath(QStringLiteral("runs")));
    QCOMPARE(load.fileNames(), (QStringList{QStringLiteral("one.inf"), QStringLiteral("two.inf")}));
    QVERIFY(load.txtPath->text().isEmpty());

    // A path to a file is announced through fileClicked and selected in the list. This step uses
    // the keypad's Enter, the others Return, so both keys are covered.
    load.txtPath->setText(root.filePath(QStringLiteral("runs/two.inf")));
    QTest::keyClick(load.txtPath, Qt::Key_Enter);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), root.filePath(QStringLiteral("runs/two.inf")));
    QCOMPARE(load.fileCSV->currentItem()->text(), QStringLiteral("two.inf"));

    load.txtPath->setText(root.filePath(QStringLiteral("no such folder")));
    QTest::keyClick(load.txtPath, Qt::Key_Return);
    QCOMPARE(answers.messageQuestions().size(), 1);
    QVERIFY(answers.messageQuestions().first().text.contains(QStringLiteral("no such folder")));
    // A path that does not exist leaves the browser in the folder it was showing.
    QCOMPARE(load.folder(), root.filePath(QStringLiteral("runs")));
    // Enter in the path box never presses Load.
    QCOMPARE(loaded.count(), 0);
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
