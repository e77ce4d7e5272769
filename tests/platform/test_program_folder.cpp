// Where the program keeps its files, and how an installed program's first
// start fills the per-user folder from the shipped files.

#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing file and an empty one both give an empty array, so the tests compare against contents
// that are not empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The per-user folder is in use from construction on; the environment is
// set back at the end.
class PerUser {
public:
    // The old value is read in the initialiser list, before the body overwrites it. VQ410_HOME has
    // to go because it takes precedence over the per-user folder.
    explicit PerUser(const QByteArray& xdgDataHome) : xdg_(qgetenv("XDG_DATA_HOME")) {
        qunsetenv("VQ410_HOME");
        qputenv("XDG_DATA_HOME", xdgDataHome);
    }
    ~PerUser() { qputenv("XDG_DATA_HOME", xdg_); }
    // A copy would set the variable back at its own end, while the first object still counts on
    // the changed value.
    PerUser(const PerUser&) = delete;
    PerUser& operator=(const PerUser&) = delete;

private:
    QByteArray xdg_;
};

}  // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void perUserFolderFollowsXdgDataHome_data();
    void perUserFolderFollowsXdgDataHome();
    void vq410HomeWinsAndIsNotFilled();
    void firstStartCopiesOnlyWhatIsMissing();
    void failuresComeBackOneLineEach();
};

// The first row ends in a slash, which must not be doubled in the result. An empty or relative
// XDG_DATA_HOME is ignored in favour of the folder under the user's home.
void TestProgramFolder::perUserFolderFollowsXdgDataHome_data() {
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/share/vq410");
    QTest::newRow("absolute") << QByteArray("/srv/data/") << QStringLiteral("/srv/data/vq410");
    QTest::newRow("empty") << QByteArray() << fallback;
    QTest::newRow("relative, not a base folder") << QByteArray("data") << fallback;
}

void TestProgramFolder::perUserFolderFollowsXdgDataHome() {
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    // The object needs a name so that it lives to the end of the test. An unnamed one would be
    // destroyed, and the variable set back, before the checks ran.
    PerUser perUser(xdg);
    QCOMPARE(userProgramFolder(), expected);
    QCOMPARE(programFolder(), expected);
    QCOMPARE(programFile(QStringLiteral("dso.err")), expected + QStringLiteral("/dso.err"));
}

void TestProgramFolder::vq410HomeWinsAndIsNotFilled() {
    QTemporaryDir shipped;
    QTemporaryDir home;
    writeFile(shipped.filePath(QStringLiteral("default.dso")), "R");
    // The slash added here must be gone from the path that programFolder returns.
    qputenv("VQ410_HOME", home.path().toLocal8Bit() + "/");
    QCOMPARE(programFolder(), home.path());
    // There is a shipped file to copy, so the empty folder below shows that filling was skipped.
    // It is not a failure either, so no lines come back.
    QVERIFY(fillProgramFolder(shipped.path()).isEmpty());
    QVERIFY(QDir(home.path()).isEmpty());
    // Unset again so that the folder named here, deleted when the test ends, is not seen by later
    // code.
    qunsetenv("VQ410_HOME");
}

void TestProgramFolder::firstStartCopiesOnlyWhatIsMissing() {
    QTemporaryDir shipped;
    QTemporaryDir data;
    PerUser perUser(data.path().toLocal8Bit());
    // Only the data home exists so far. The vq410 folder inside it has to be made by
    // fillProgramFolder.
    const QString folder = data.filePath(QStringLiteral("vq410"));
    writeFile(shipped.filePath(QStringLiteral("default.dso")), "shipped setup");
    writeFile(shipped.filePath(QStringLiteral("dso_la1.cap")), "shipped captions");
    writeFile(shipped.filePath(QStringLiteral("about.jpg")), "shipped picture");
    // Installed files are often read-only; their copies must not be.
    QVERIFY(QFile::setPermissions(shipped.filePath(QStringLiteral("default.dso")),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QVERIFY(fillProgramFolder(shipped.path()).isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
    QCOMPARE(readFile(folder + QStringLiteral("/default.dso")), QByteArray("shipped setup"));
    // A plain copy would carry over the read-only permissions set above, and the user's setup
    // could then not be saved. The test's own write to this file further down needs the permission
    // as well.
    QVERIFY(QFile::permissions(folder + QStringLiteral("/default.dso")) & QFile::WriteOwner);

    // What the user has is kept at the next start, even a dangling link;
    // only a file that went missing comes back.
    writeFile(folder + QStringLiteral("/default.dso"), "the user's setup");
    QVERIFY(QFile::remove(folder + QStringLiteral("/about.jpg")));
    QVERIFY(QFile::remove(folder + QStringLiteral("/dso_la1.cap")));
    // QFile::exists follows links and reports false for one whose target is absent, so a check
    // with it alone would take the captions for missing. The link must survive with its target
    // unchanged.
    QVERIFY(QFile::link(QStringLiteral("/nonexistent/captions"), folder + QStringLiteral("/dso_la1.cap")));
    QVERIFY(fillProgramFolder(shipped.path()).isEmpty());
    QCOMPARE(readFile(folder + QStringLiteral("/default.dso")), QByteArray("the user's setup"));
    QCOMPARE(readFile(folder + QStringLiteral("/about.jpg")), QByteArray("shipped picture"));
    QCOMPARE(QFileInfo(folder + QStringLiteral("/dso_la1.cap")).symLinkTarget(),
             QStringLiteral("/nonexistent/captions"));
}

void TestProgramFolder::failuresComeBackOneLineEach() {
    QTemporaryDir shipped;
    writeFile(shipped.filePath(QStringLiteral("default.dso")), "R");
    {
        // An installation without its data folder.
        QTemporaryDir data;
        PerUser perUser(data.path().toLocal8Bit());
        const QString missing = shipped.filePath(QStringLiteral("missing"));
        // One line is expected for the whole missing folder, and it must name the path so that the
        // user can tell what is wrong.
        const QStringList failures = fillProgramFolder(missing);
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains(missing), qPrintable(failures[0]));
    }
    {
        // The data home lies under a regular file, so the folder cannot be made.
        QTemporaryDir data;
        writeFile(data.filePath(QStringLiteral("file")), "x");
        // A folder cannot be made beneath a regular file, whatever rights the user has, so this
        // fails for root too.
        PerUser perUser(data.filePath(QStringLiteral("file/share")).toLocal8Bit());
        const QStringList failures = fillProgramFolder(shipped.path());
        // The list is compared whole: once the folder cannot be made, no further line may follow
        // for the file that was to be copied into it.
        QCOMPARE(failures, QStringList{QStringLiteral("cannot create the folder ") + userProgramFolder()});
    }
}

// Only paths, files and the environment are used, so the test runs without a GUI application or a
// display.
QTEST_GUILESS_MAIN(TestProgramFolder)
#include "test_program_folder.moc"
