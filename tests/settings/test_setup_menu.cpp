/*
 * Drives the load and save entries of the setup menu with scripted answers in place of real file
 * dialogs, then checks the question asked, the settings table and the files in the folder. Before
 * each test, init makes a new temporary folder holding a default.dso and enters it; cleanup goes
 * back to the starting directory. Answers are queued before the handler is called, because it asks
 * while it runs. The tables differ in one language cell (4 in the preset, 3 in the loaded file, 2
 * in the saved one), which tells them apart in the comparisons.
 */
#include "language/localisation.h"
#include "platform/dialogs.h"
#include "settings/setup_file.h"
#include "settings/setup_menu.h"
#include "test_log_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

using vq::SettingsTable;
using vq::dialogs::FileQuestion;
using vq::dialogs::ScopedAnswers;

namespace {

// Changes only row 2 of column 12. The shipped value there is 1, so a table made with 2, 3 or 4
// differs from the defaults and from the other two.
SettingsTable tableWithLanguage(const QString& language) {
    SettingsTable table = vq::shippedDefaults();
    table.setCell(2, 12, language);
    return table;
}

// A file that cannot be opened reads as empty, so this alone cannot tell a missing file from an
// empty one.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestSetupMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelledLoadLoadsNothing();
    void chosenFileIsLoaded();
    void cancelledSaveSavesNothing();
    void savedNameGetsTheSuffix_data();
    void savedNameGetsTheSuffix();

private:
    FileQuestion asked(FileQuestion::Mode mode) const;

    // Assigning a new folder in init deletes the previous test's folder with its files.
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
    // Taken when the test object is built, before init first changes the directory.
    const QString startFolder_ = QDir::currentPath();
    QWidget window_;
};

void TestSetupMenu::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    folder_ = dir_->path();
    // The preset name exists, so a cancelled dialog that still read or wrote it would show.
    vq::SaveSetup(tableWithLanguage(QStringLiteral("4")), folder_ + QStringLiteral("/default.dso"),
                  vq::Links::Follow);
    // A file written under a relative name (a cancel taken for a name) lands where the tests look.
    QVERIFY(QDir::setCurrent(folder_));
}

// Leaves the temporary folder before the next init deletes it; Qt runs this after a failed test
// too.
void TestSetupMenu::cleanup() {
    QDir::setCurrent(startFolder_);
}

// The question both menu entries ask: their own title, the program folder, "default.dso" preset.
FileQuestion TestSetupMenu::asked(FileQuestion::Mode mode) const {
    const bool open = mode == FileQuestion::Mode::Open;
    return {mode, open ? QStringLiteral("Load DSO Setup file") : QStringLiteral("Save DSO Setup file"),
            folder_, QStringLiteral("default.dso"), QStringLiteral("*.dso (*.dso)")};
}

void TestSetupMenu::cancelledLoadLoadsNothing() {
    ScopedAnswers answers;
    // A null name stands for a cancelled dialog.
    answers.queueFile(QString());
    vq::test::LogCapture log;
    SettingsTable table = vq::shippedDefaults();
    vq::mnbLoadSetup_Click(&window_, table, folder_, vq::builtInMessageText());
    QCOMPARE(answers.fileQuestions(), QList{asked(FileQuestion::Mode::Open)});
    // default.dso holds language 4, so a load from the preset would make this comparison fail.
    QCOMPARE(table, vq::shippedDefaults());
    QCOMPARE(log.messages(), QStringList{});
}

void TestSetupMenu::chosenFileIsLoaded() {
    const QString other = folder_ + QStringLiteral("/other.dso");
    vq::SaveSetup(tableWithLanguage(QStringLiteral("3")), other, vq::Links::Follow);
    ScopedAnswers answers;
    QWidget* parent = nullptr;
    answers.answerFiles([&](QWidget* p, const FileQuestion&) {
        // Only noted here and compared after the call: QCOMPARE returns without a value when it
        // fails, which a lambda returning a path cannot do.
        parent = p;
        return other;
    });
    SettingsTable table = vq::shippedDefaults();
    vq::mnbLoadSetup_Click(&window_, table, folder_, vq::builtInMessageText());
    QCOMPARE(answers.fileQuestions(), QList{asked(FileQuestion::Mode::Open)});
    QCOMPARE(parent, &window_);
    QCOMPARE(table, tableWithLanguage(QStringLiteral("3")));
}

void TestSetupMenu::cancelledSaveSavesNothing() {
    ScopedAnswers answers;
    answers.queueFile(QString());
    // The listing shows a file that was added, the bytes show a default.dso that was overwritten
    // under the same name. Both must be taken before the handler runs.
    const QStringList before = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
    const QByteArray oldDefault = contents(folder_ + QStringLiteral("/default.dso"));
    vq::mnbSaveSetup_Click(&window_, tableWithLanguage(QStringLiteral("2")), folder_,
                           vq::builtInMessageText());
    QCOMPARE(answers.fileQuestions(), QList{asked(FileQuestion::Mode::Save)});
    QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(contents(folder_ + QStringLiteral("/default.dso")), oldDefault);
}

void TestSetupMenu::savedNameGetsTheSuffix_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no suffix") << "bench"
                               << "bench.dso";
    QTest::newRow("has the suffix") << "bench.dso"
                                    << "bench.dso";
    // The suffix is recognised in either case, and the name keeps its capitals.
    QTest::newRow("suffix in capitals") << "BENCH.DSO"
                                        << "BENCH.DSO";
    // A different suffix is kept and .dso added behind it, not put in its place.
    QTest::newRow("another suffix") << "bench.txt"
                                    << "bench.txt.dso";
    QTest::newRow("over the preset") << "default.dso"
                                     << "default.dso";
}

void TestSetupMenu::savedNameGetsTheSuffix() {
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    ScopedAnswers answers;
    answers.queueFile(folder_ + QLatin1Char('/') + chosen);
    vq::mnbSaveSetup_Click(&window_, tableWithLanguage(QStringLiteral("2")), folder_,
                           vq::builtInMessageText());
    QCOMPARE(answers.fileQuestions(), QList{asked(FileQuestion::Mode::Save)});
    // Only the saved file is new (or replaced); the chosen name without the suffix is not written.
    QStringList expected{QStringLiteral("default.dso"), saved};
    // For "default.dso" the list holds the same name twice and shrinks to one entry; for "bench"
    // it stays bench.dso and default.dso.
    expected.removeDuplicates();
    expected.sort();
    QStringList files = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
    // Both lists go through the same sort, so the order entryList uses does not matter.
    files.sort();
    QCOMPARE(files, expected);
    // Loading into an empty table shows that the file holds the whole table. In the row that saves
    // over the preset, language 2 instead of 4 also shows that the old file was replaced.
    SettingsTable table;
    vq::LoadSetup(table, folder_ + QLatin1Char('/') + saved);
    QCOMPARE(table, tableWithLanguage(QStringLiteral("2")));
}

QTEST_MAIN(TestSetupMenu)
#include "test_setup_menu.moc"
