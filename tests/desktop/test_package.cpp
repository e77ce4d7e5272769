// The Debian package CPack makes of the build: what it holds, where, and the
// packages it declares it needs.

#include "desktop_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq::test;

// Builds the Debian package once with CPack into a temporary folder, then checks that single file
// from several sides: its file list, its control fields, its unpacked menu entry and lintian's
// verdict. Qt Test calls initTestCase before the other slots and skips them if it fails, so they
// can rely on deb_ naming a package. They only read that package, and so do not depend on one
// another's order. Outside tools do the reading through run(), and a tool that cannot start fails
// its test with a report.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void holdsTheInstallationUnderUsr();
    void declaresWhatItNeeds();
    void menuEntryStartsTheProgramFromUsrBin();
    void lintianFindsNoError();

private:
    // Holds the package and the unpacked tree, and deletes both when the test object goes; deb_
    // points inside it.
    QTemporaryDir dir_;
    QString deb_;
};

void TestPackage::initTestCase() {
    QVERIFY(dir_.isValid());
    const QString out = dir_.filePath(QStringLiteral("out"));
    // -B sends the package to the temporary folder, so one left by an earlier run cannot be picked
    // up below.
    const Run cpack = run(QStringLiteral(VQ_CPACK_COMMAND),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           QStringLiteral(VQ_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
    QVERIFY2(cpack.ok(), cpack.report().constData());
    const QStringList debs = QDir(out).entryList({QStringLiteral("vq410_*.deb")}, QDir::Files);
    // Must come before debs[0], which needs a non-empty list; a second match would leave it
    // unclear which package is tested.
    QCOMPARE(debs.size(), 1);
    deb_ = QDir(out).filePath(debs[0]);
    // If dpkg fails, arch is empty and the name comparison below fails.
    const QString arch = QString::fromLatin1(
        run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
    QCOMPARE(debs[0], QStringLiteral("vq410_%1_%2.deb").arg(QStringLiteral(VQ_PROJECT_VERSION), arch));
}

void TestPackage::holdsTheInstallationUnderUsr() {
    const Run list = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb_});
    QVERIFY2(list.ok(), list.report().constData());
    QStringList files;
    for (const QByteArray& line : list.out.split('\n')) {
        // Directories, whose mode starts with 'd', are left out, as is the empty piece after the
        // last newline.
        if (line.isEmpty() || line.startsWith('d')) continue;
        // A listing line ends in its path: "-rw-r--r-- root/root 120 ... ./usr/bin/vq410" becomes
        // "./usr/bin/vq410". Without " ./" the index is -1 + 1 = 0, so the whole line is kept and
        // shows up in the comparison.
        files << QString::fromUtf8(line.mid(line.indexOf(" ./") + 1));
    }
    QStringList expected = {QStringLiteral("./usr/bin/vq410"),
                            QStringLiteral("./usr/bin/vq410-sim"),
                            QStringLiteral("./usr/bin/vq410-cli"),
                            QStringLiteral("./usr/" VQ_NETWORK_MODULE),
                            QStringLiteral("./usr/share/applications/vq410.desktop"),
                            QStringLiteral("./usr/share/icons/hicolor/scalable/apps/vq410.svg"),
                            QStringLiteral("./usr/share/doc/vq410/README.md"),
                            QStringLiteral("./usr/share/doc/vq410/copyright"),
                            QStringLiteral("./usr/share/doc/vq410/changelog.gz"),
                            QStringLiteral("./usr/share/man/man1/vq410.1.gz"),
                            QStringLiteral("./usr/share/man/man1/vq410-sim.1.gz"),
                            QStringLiteral("./usr/share/man/man1/vq410-cli.1.gz")};
    // One arg() fills both places: size 48 gives "48x48".
    for (const int size : iconSizes())
        expected << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/vq410.png").arg(size);
    QStringList shipped = QDir(QStringLiteral(VQ_SOURCE_DATA_DIR)).entryList(QDir::Files);
    // The build script lies among the data files but is not shipped.
    shipped.removeAll(QStringLiteral("CMakeLists.txt"));
    for (const QString& name : shipped) expected << QStringLiteral("./usr/share/vq410/") + name;
    // The lists are compared position by position, and the archive has its own order.
    expected.sort();
    files.sort();
    // Exactly these: no build tool, test or file of the build tree comes along.
    QCOMPARE(files, expected);
}

void TestPackage::declaresWhatItNeeds() {
    // Asked for several fields, dpkg-deb prints each with its name; for a single one it prints the
    // bare value, which the checks below would not match.
    const Run fields =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb_, QStringLiteral("Package"),
                                         QStringLiteral("Version"), QStringLiteral("Depends")});
    QVERIFY2(fields.ok(), fields.report().constData());
    const QByteArray text = fields.out;
    QVERIFY(text.contains("Package: vq410\n"));
    QVERIFY(text.contains("Version: " VQ_PROJECT_VERSION "\n"));
    QStringList depends;
    // "Depends: " is 9 characters long. An item such as "libc6 (>= 2)" is cut at its first space
    // to "libc6"; of alternatives "a | b" only "a" is kept.
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith("Depends: "))
            for (const QString& item : QString::fromUtf8(line.mid(9)).split(QLatin1Char(',')))
                depends << item.trimmed().section(QLatin1Char(' '), 0, 0);
    // The libraries the program links, and the picture-format plugins and
    // dialog translations Qt loads at run time. A CJK font, without which the
    // Chinese captions are empty boxes, is needed too.
    for (const char* needed :
         {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6serialport6",
          "libqcustomplot2.1-qt6", "qt6-image-formats-plugins", "qt6-translations-l10n", "fonts-noto-cjk"})
        QVERIFY2(depends.contains(QLatin1String(needed)),
                 qPrintable(needed + QStringLiteral(" in ") + depends.join(',')));
    // A program needs libraries at run time, not their development packages.
    for (const QString& item : depends) QVERIFY2(!item.endsWith(QLatin1String("-dev")), qPrintable(item));
}

void TestPackage::menuEntryStartsTheProgramFromUsrBin() {
    const QString root = dir_.filePath(QStringLiteral("root"));
    // -x only unpacks, so nothing is installed on the system. The entry still names
    // /usr/bin/vq410, without the temporary root in front.
    const Run extract = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, root});
    QVERIFY2(extract.ok(), extract.report().constData());
    const QString entry = root + QStringLiteral("/usr/share/applications/vq410.desktop");
    QCOMPARE(entryValue(fileBytes(entry), "Exec"), QStringLiteral("/usr/bin/vq410"));
    const Run validate = run(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(validate.ok() && validate.out.isEmpty() && validate.err.isEmpty(),
             validate.report().constData());
}

// Debian's own checker: no error (copyright, changelog, manual pages,
// permissions, stripped programs); warnings are shown for reading.
void TestPackage::lintianFindsNoError() {
    // --no-cfg keeps the user's own lintian settings from changing the result; --fail-on makes
    // errors alone decide the exit code.
    const Run lintian = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"),
                                                        QStringLiteral("--no-cfg"), deb_});
    QVERIFY2(lintian.ok(), ("lintian (scripts/install-deps): " + lintian.report()).constData());
    // Names the first error line itself in the failure message.
    for (const QByteArray& line : lintian.out.split('\n'))
        QVERIFY2(!line.startsWith("E: "), line.constData());
    if (!lintian.out.trimmed().isEmpty()) qInfo("%s", lintian.out.constData());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
