// Every save the user can ask for, into a folder nothing can be written in,
// says so in a message box naming the file and the reason; and a program
// folder whose files are links to files elsewhere never has a write go
// through a link. The read-only folder is a read-only bind mount of itself
// in a mount namespace of the test's own, since root writes through any
// mode; without root, its mode makes it read-only.

#include "files/frm_save.h"
#include "language/messages.h"
#include "link_windows/frm_err_log.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/text_box.h"
#include "save_rig.h"
#include "settings/frm_setup.h"

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace vq;
using dialogs::ScopedAnswers;

namespace {

// Before any thread starts: the mounts this test makes are seen by itself alone.
const bool kPrivateMounts = [] {
    if (::geteuid() != 0) return false;
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

// A folder made read-only for its lifetime.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path)) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(path_.constData(), 0555) == 0;
        } else if (kPrivateMounts) {
            ok_ =
                ::mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                ::mount(nullptr, path_.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        }
    }
    ~ReadOnlyFolder() {
        if (::geteuid() != 0)
            ::chmod(path_.constData(), 0755);
        else if (ok_)
            ::umount2(path_.constData(), MNT_DETACH);
    }
    bool ok() const { return ok_; }
    // What the system says of a write there.
    static QString reason() {
        return ::geteuid() == 0 ? QStringLiteral("Read-only file system")
                                : QStringLiteral("Permission denied");
    }

private:
    QByteArray path_;
    bool ok_ = false;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Save {
    QString name;  // what the file dialog is answered
    QString told;  // the file the message names: the first one the save writes
    Message lead;  // the message's first line
    bool leadShown = true;
    std::function<void(FrmDSO&, ScopedAnswers&, const QString& path)> ask;
};

}  // namespace

class TestFailedSaves : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(10.0); }
    void savesIntoAReadOnlyFolderAreTold();
    void savesInTheProgramFolderAreTold();
    void noWriteGoesThroughALinkInTheProgramFolder();
};

// The saves into a folder the user chose.
void TestFailedSaves::savesIntoAReadOnlyFolderAreTold() {
    test::ProgramFolder folder;
    test::Sim sim;
    VQ_REQUIRE_SIM(sim);
    test::pointCom2At(sim);
    FrmDSO w;
    w.show();
    QVERIFY(test::connectAndWatch(w));
    QTemporaryDir chosen;
    const ReadOnlyFolder readOnly(chosen.path());
    if (!readOnly.ok()) QSKIP("no read-only folder can be made here (root without a mount namespace)");

    const QList<Save> saves{
        {"setup.dso", "setup.dso", Message::SaveFailed, true,
         [](FrmDSO& w, ScopedAnswers& a, const QString& path) {
             a.queueFile(path);
             w.menu().mnbSaveSetup->trigger();
         }},
        {"report.sir", "report.sir", Message::SaveFailed, true,
         [](FrmDSO& w, ScopedAnswers& a, const QString& path) {
             auto* report = static_cast<FrmSetup*>(w.windows().window(WindowId::Setup));
             a.queueFile(path);
             test::onceShown(*report, [report] {
                 report->cmdSave->click();
                 report->cmdOK->click();
             });
             w.menu().mnbConf->trigger();
         }},
        // The save dialog says the failure's own description, as it always has.
        {"run", "run.csv", Message::SaveFailed, false,
         [](FrmDSO& w, ScopedAnswers& a, const QString& path) {
             a.queueFile(path);
             QVERIFY(
                 test::saveWith(w, [&w] { w.windows().window<FrmSave>(WindowId::Save)->cmdOK->click(); }));
         }},
        {"export.csv", "export.csv", Message::SaveFailed, true,
         [](FrmDSO& w, ScopedAnswers& a, const QString& path) {
             a.queueFile(path);
             w.menu().mnbExportWaveform->trigger();
         }},
        {"page.pdf", "page.pdf", Message::PrintFailed, true,
         [](FrmDSO& w, ScopedAnswers& a, const QString& path) {
             PrinterChoice pdf;
             pdf.pdfFile = path;
             a.queuePrintSetup(pdf);
             w.menu().mnbPrintSetup->trigger();
             w.controls().cmdPrint->click();
         }},
    };
    for (const Save& save : saves) {
        const QString path = chosen.filePath(save.name);
        ScopedAnswers answers;
        answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
        save.ask(w, answers, path);
        QVERIFY2(answers.messageQuestions().size() == 1, qPrintable(save.name));
        const QString told = answers.messageQuestions()[0].text;
        QVERIFY2(told.contains(chosen.filePath(save.told) + QStringLiteral(": ") + ReadOnlyFolder::reason()),
                 qPrintable(told));
        if (save.leadShown) QVERIFY2(told.startsWith(w.messages().value(int(save.lead))), qPrintable(told));
        QVERIFY(QDir(chosen.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

// The saves into the program folder: Export (*csv) and the setup at exit.
void TestFailedSaves::savesInTheProgramFolderAreTold() {
    test::ProgramFolder folder;
    auto w = std::make_unique<FrmDSO>();
    const ReadOnlyFolder readOnly(folder.path());
    if (!readOnly.ok()) QSKIP("no read-only folder can be made here (root without a mount namespace)");
    ScopedAnswers answers;
    answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
    w->controls().txtMsg->setPlainText(QStringLiteral("1,2,3\r\n"));
    w->controls().cmdExportCSV->click();
    const QString exported = folder.file(QStringLiteral("text.csv"));
    QCOMPARE(answers.messageQuestions().size(), 1);
    QVERIFY2(answers.messageQuestions()[0].text.startsWith(w->messages().value(int(Message::SaveFailed))) &&
                 answers.messageQuestions()[0].text.contains(exported + QStringLiteral(": ") +
                                                             ReadOnlyFolder::reason()),
             qPrintable(answers.messageQuestions()[0].text));
    w->close();
    QCOMPARE(answers.messageQuestions().size(), 2);
    QVERIFY2(
        answers.messageQuestions()[1].text.contains(QStringLiteral("The settings could not be saved to %1")
                                                        .arg(folder.file(QStringLiteral("default.dso")))),
        qPrintable(answers.messageQuestions()[1].text));
}

// Every file the program writes in its folder is a link to a file elsewhere:
// the links are replaced, the files they led to stay as they were.
void TestFailedSaves::noWriteGoesThroughALinkInTheProgramFolder() {
    test::ProgramFolder folder;
    QTemporaryDir outside;
    const QStringList written{"default.dso", "dso.err", "text.csv", "print.pdf", "default.dso.bad"};
    for (const QString& name : written) {
        const QString target = outside.filePath(name);
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("outside\r\n") == 9);
        f.close();
        QFile::remove(folder.file(name));
        QVERIFY(QFile::link(target, folder.file(name)));
    }
    {
        FrmDSO w;
        ScopedAnswers answers;
        answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
        // Nothing is appended through the link either; the entry goes to standard error.
        LogError(QStringLiteral("InitDSO : an entry"));
        w.controls().txtMsg->setPlainText(QStringLiteral("1,2,3\r\n"));
        w.controls().cmdExportCSV->click();
        PrinterChoice pdf;  // the program's own PDF file, in its folder
        answers.queuePrintSetup(pdf);
        w.menu().mnbPrintSetup->trigger();
        w.controls().cmdPrint->click();
        test::clickWhenShown(*w.windows().window<FrmErrLog>(WindowId::ErrLog),
                             *w.windows().window<FrmErrLog>(WindowId::ErrLog)->cmdClose);
        w.menu().mnbErrLog->trigger();
        w.close();
    }
    for (const QString& name : written) QCOMPARE(readAll(outside.filePath(name)), QByteArray("outside\r\n"));
    for (const char* name : {"default.dso", "dso.err", "text.csv", "print.pdf"}) {
        const QFileInfo info(folder.file(QString::fromLatin1(name)));
        QVERIFY2(info.isFile() && !info.isSymLink(), name);
    }
    QVERIFY(readAll(folder.file(QStringLiteral("text.csv"))) == "1,2,3\r\n");
}

QTEST_MAIN(TestFailedSaves)
#include "test_failed_saves.moc"
