// Where saves and exports start: the folder of the last file chosen, else
// the documents folder, else home; kept in the per-user settings.

#include "platform/dialogs.h"
#include "platform/user_settings.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestUserSettings : public QObject {
    Q_OBJECT
private slots:
    void documentFolderFollowsTheLastChoice();
};

void TestUserSettings::documentFolderFollowsTheLastChoice() {
    const QString home = QDir::homePath();
    QVERIFY(home.startsWith(QDir::tempPath()));  // the test's own home
    QCOMPARE(vq::documentFolder(), home);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    QCOMPARE(vq::documentFolder(), documents);

    // A file chosen in a file dialog, saved or opened, moves the start there.
    QTemporaryDir elsewhere;
    vq::dialogs::ScopedAnswers answers;
    answers.queueFile(elsewhere.filePath(QStringLiteral("run1.png")));
    answers.queueFile(QString());  // cancelled: nothing changes
    vq::dialogs::saveFileName(nullptr, QStringLiteral("Save"), vq::documentFolder(), QString(), QString());
    QCOMPARE(vq::documentFolder(), elsewhere.path());
    vq::dialogs::openFileName(nullptr, QStringLiteral("Open"), vq::documentFolder(), QString(), QString());
    QCOMPARE(vq::documentFolder(), elsewhere.path());
    QVERIFY(QFile::exists(vq::userSettingsPath()));

    // A folder that is gone since falls back to documents.
    QVERIFY(elsewhere.remove());
    QCOMPARE(vq::documentFolder(), documents);
}

QTEST_MAIN(TestUserSettings)
#include "test_user_settings.moc"
