// `cmake --install` into a prefix of its own: the program, the simulator, the
// shipped files under share/vq410, the menu entry, the icon and the manual
// pages; the installed
// program, moved elsewhere and started with a fresh home, fills the per-user
// folder from its shipped files and runs.

#include "desktop_support.h"
#include "test_ser2net.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq::test;

namespace {

// The files the build ships into the program folder.
QStringList shippedNames() {
    QStringList names = QDir(QStringLiteral(VQ_SOURCE_DATA_DIR)).entryList(QDir::Files);
    names.removeAll(QStringLiteral("CMakeLists.txt"));
    return names;
}

}  // namespace

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installsEveryPartUnderThePrefix();
    void manualPagesDescribeEveryOption();
    void menuEntryStartsTheInstalledProgram();
    void movedInstallationStartsWithAFreshHome();
    void installedToolReadsTheInstrumentOverTheNetwork();

private:
    QTemporaryDir dir_;
    QString prefix_;
};

void TestInstall::initTestCase() {
    QVERIFY(dir_.isValid());
    prefix_ = dir_.filePath(QStringLiteral("prefix"));
    const Run install =
        run(QStringLiteral(VQ_CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(VQ_BUILD_DIR), QStringLiteral("--prefix"), prefix_});
    QVERIFY2(install.ok(), install.report().constData());
}

void TestInstall::installsEveryPartUnderThePrefix() {
    for (const char* program : {"bin/vq410", "bin/vq410-sim", "bin/vq410-cli"}) {
        const QFileInfo info(prefix_ + QLatin1Char('/') + QLatin1String(program));
        QVERIFY2(info.isFile() && info.isExecutable(), program);
    }
    // The network lines' module, loaded from the program's place when a network line connects.
    QVERIFY(QFileInfo(prefix_ + QStringLiteral("/" VQ_NETWORK_MODULE)).isFile());
    const QStringList shipped = shippedNames();
    QVERIFY(shipped.contains(QStringLiteral("default.dso")));
    QVERIFY(shipped.contains(QStringLiteral("dso_la4.cap")));
    QCOMPARE(QDir(prefix_ + QStringLiteral("/share/vq410")).entryList(QDir::Files), shipped);
    for (const QString& name : shipped)
        QVERIFY2(fileBytes(prefix_ + QStringLiteral("/share/vq410/") + name) ==
                     fileBytes(QStringLiteral(VQ_SOURCE_DATA_DIR "/") + name),
                 qPrintable(name));

    for (const int size : iconSizes()) {
        const QImage icon(prefix_ + QStringLiteral("/share/icons/hicolor/%1x%1/apps/vq410.png").arg(size));
        QVERIFY2(icon.size() == QSize(size, size), qPrintable(QString::number(size)));
        QVERIFY(icon.hasAlphaChannel());
    }
    QCOMPARE(fileBytes(prefix_ + QStringLiteral("/share/icons/hicolor/scalable/apps/vq410.svg")),
             fileBytes(QStringLiteral(VQ_ICON_DIR "/vq410.svg")));
}

// Each program's page renders without a warning and names every option its --help lists.
void TestInstall::manualPagesDescribeEveryOption() {
    for (const char* program : {"vq410", "vq410-sim", "vq410-cli"}) {
        const QString page = prefix_ + QStringLiteral("/share/man/man1/%1.1.gz").arg(QLatin1String(program));
        QVERIFY2(QFileInfo(page).isFile(), qPrintable(page));
        qputenv("MANWIDTH", "80");
        const Run man =
            run(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), page});
        QVERIFY2(man.ok() && man.err.isEmpty(), man.report().constData());
        // man marks up hyphens and bold text its own way; compare the plain words.
        const QString text = QString::fromUtf8(man.out).replace(QChar(0x2010), QLatin1Char('-'));
        QVERIFY(text.contains(QStringLiteral("NAME")));
        const Run help =
            run(prefix_ + QStringLiteral("/bin/") + QLatin1String(program), {QStringLiteral("--help")});
        QVERIFY2(help.ok(), help.report().constData());
        static const QRegularExpression option(QStringLiteral("--[a-z0-9-]+"));
        int options = 0;
        for (const QRegularExpressionMatch& m : option.globalMatch(QString::fromUtf8(help.out))) {
            ++options;
            QVERIFY2(text.contains(m.captured()),
                     qPrintable(QLatin1String(program) + QLatin1Char(' ') + m.captured()));
        }
        QVERIFY(options >= 3);
    }
}

void TestInstall::menuEntryStartsTheInstalledProgram() {
    const QString entry = prefix_ + QStringLiteral("/share/applications/vq410.desktop");
    const Run validate = run(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(validate.ok() && validate.out.isEmpty() && validate.err.isEmpty(),
             ("desktop-file-validate (desktop-file-utils, scripts/install-deps): " + validate.report())
                 .constData());
    const QByteArray text = fileBytes(entry);
    QCOMPARE(entryValue(text, "Type"), QStringLiteral("Application"));
    QCOMPARE(entryValue(text, "Icon"), QStringLiteral("vq410"));
    QVERIFY(!entryValue(text, "Name").isEmpty());
    // Named by its full path, the program starts from the menu whatever PATH holds.
    QCOMPARE(entryValue(text, "Exec"), prefix_ + QStringLiteral("/bin/vq410"));
}

void TestInstall::movedInstallationStartsWithAFreshHome() {
    // Nothing of the build or of the place it was installed to is needed.
    const QString moved = dir_.filePath(QStringLiteral("moved prefix"));
    QVERIFY(QDir().rename(prefix_, moved));
    const QString home = dir_.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"VQ410_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString picture = dir_.filePath(QStringLiteral("window.png"));
    const Run start =
        run(moved + QStringLiteral("/bin/vq410"), {QStringLiteral("--screenshot"), picture}, env);
    QVERIFY(QDir().rename(moved, prefix_));
    QVERIFY2(start.ok(), start.report().constData());
    QVERIFY(!QImage(picture).isNull());

    // The first start filled the per-user folder; nothing went wrong on the way.
    const QString folder = home + QStringLiteral("/.local/share/vq410");
    for (const QString& name : shippedNames())
        QVERIFY2(QFileInfo(folder + QLatin1Char('/') + name).isFile(), qPrintable(name));
    QVERIFY2(fileBytes(folder + QStringLiteral("/dso.err")).isEmpty(),
             fileBytes(folder + QStringLiteral("/dso.err")).constData());
    QVERIFY(fileBytes(folder + QStringLiteral("/default.dso")).startsWith('R'));

    const Run sim = run(prefix_ + QStringLiteral("/bin/vq410-sim"), {QStringLiteral("--help")}, env);
    QVERIFY2(sim.ok(), sim.report().constData());

    // The command-line tool reads the same folder: its command list refuses a value out of range.
    const Run cli = run(prefix_ + QStringLiteral("/bin/vq410-cli"),
                        {QStringLiteral("send"), QStringLiteral(":ACQ:AVER 9")}, env);
    QVERIFY2(cli.exitCode == 2 &&
                 cli.err == "vq410-cli: Out of range: :ACQ:AVER takes a whole number from 0 to 6.\n",
             cli.report().constData());
}

// The network lines' part is loaded from where it was installed beside the
// programs, not from the build tree.
void TestInstall::installedToolReadsTheInstrumentOverTheNetwork() {
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Ser2net server(sim.device());
    VQ_REQUIRE_SER2NET(server);
    const QString home = dir_.filePath(QStringLiteral("network home"));
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VQ410_HOME"));
    env.insert(QStringLiteral("HOME"), home);
    const Run state = run(prefix_ + QStringLiteral("/bin/vq410-cli"),
                          {QStringLiteral("--port"), server.tcp(), QStringLiteral("state")}, env);
    QVERIFY2(state.ok() && state.err.isEmpty(), state.report().constData());
    QVERIFY2(state.out.startsWith("CH1 display: "), state.report().constData());
}

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
