#include "test_log_capture.h"
#include "settings/setup_file.h"
#include "settings/setup_menu.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using vq::SettingsTable;

namespace {

// Acts on the file dialog whenever it is the active modal window (an accept
// the dialog ignores is simply tried again); stops when it goes out of scope.
class DialogDriver {
public:
    explicit DialogDriver(std::function<void(QFileDialog*)> act) {
        QObject::connect(&poll_, &QTimer::timeout, [this, act] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ++acts_;
                act(dialog);
            }
        });
        poll_.start(20);
    }
    bool acted() const { return acts_ > 0; }

private:
    QTimer poll_;
    int acts_ = 0;
};

// Types a name into the dialog's file name box and presses its accept button.
// The dialog lists its folder in the background and then selects the preset
// file, which would win over a name typed before; so this waits (the driver
// calls again) until the preset is selected, as it is long before a user types.
void chooseFile(QFileDialog* dialog, const QString& path) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(view);
    if (!view->selectionModel() || view->selectionModel()->selectedRows().isEmpty()) return;
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(path);
    static_cast<QDialog*>(dialog)->accept();
}

SettingsTable tableWithLanguage(const QString& language) {
    SettingsTable table = vq::shippedDefaults();
    table.setCell(2, 12, language);
    return table;
}

}  // namespace

class TestSetupMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cancelledLoadLoadsNothing();
    void chosenFileIsLoaded();
    void cancelledSaveSavesNothing();
    void savedNameGetsTheSuffix();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
};

void TestSetupMenu::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    folder_ = dir_->path();
    // The preset name exists, so a cancelled dialog that still read it would show.
    vq::SaveSetup(tableWithLanguage(QStringLiteral("4")), folder_ + QStringLiteral("/default.dso"));
}

void TestSetupMenu::cancelledLoadLoadsNothing() {
    QString title, directory;
    QStringList filters;
    DialogDriver driver([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        dialog->reject();
    });
    vq::test::LogCapture log;
    SettingsTable table = vq::shippedDefaults();
    vq::mnbLoadSetup_Click(nullptr, table, folder_);
    QVERIFY(driver.acted());
    QCOMPARE(title, QStringLiteral("Load DSO Setup file"));
    QCOMPARE(directory, QDir(folder_).absolutePath());
    QCOMPARE(filters, QStringList{QStringLiteral("*.dso (*.dso)")});
    QCOMPARE(table, vq::shippedDefaults());
    QVERIFY(log.messages().isEmpty());
}

void TestSetupMenu::chosenFileIsLoaded() {
    const QString other = folder_ + QStringLiteral("/other.dso");
    vq::SaveSetup(tableWithLanguage(QStringLiteral("3")), other);
    QString preset;
    DialogDriver driver([&](QFileDialog* dialog) {
        preset = dialog->selectedFiles().value(0);
        chooseFile(dialog, other);
    });
    SettingsTable table = vq::shippedDefaults();
    vq::mnbLoadSetup_Click(nullptr, table, folder_);
    QVERIFY(driver.acted());
    QCOMPARE(QFileInfo(preset).fileName(), QStringLiteral("default.dso"));
    QCOMPARE(table, tableWithLanguage(QStringLiteral("3")));
}

void TestSetupMenu::cancelledSaveSavesNothing() {
    QString title;
    DialogDriver driver([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    const QStringList before = QDir(folder_).entryList(QDir::Files);
    const QByteArray oldDefault = [&] {
        QFile f(folder_ + QStringLiteral("/default.dso"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    vq::mnbSaveSetup_Click(nullptr, tableWithLanguage(QStringLiteral("2")), folder_);
    QVERIFY(driver.acted());
    QCOMPARE(title, QStringLiteral("Save DSO Setup file"));
    QCOMPARE(QDir(folder_).entryList(QDir::Files), before);
    QFile f(folder_ + QStringLiteral("/default.dso"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), oldDefault);
}

void TestSetupMenu::savedNameGetsTheSuffix() {
    DialogDriver driver([&](QFileDialog* dialog) {
        chooseFile(dialog, folder_ + QStringLiteral("/bench"));
    });
    vq::mnbSaveSetup_Click(nullptr, tableWithLanguage(QStringLiteral("2")), folder_);
    QVERIFY(driver.acted());
    const QString saved = folder_ + QStringLiteral("/bench.dso");
    QVERIFY(QFile::exists(saved));
    QVERIFY(!QFile::exists(folder_ + QStringLiteral("/bench")));
    SettingsTable table;
    vq::LoadSetup(table, saved);
    QCOMPARE(table, tableWithLanguage(QStringLiteral("2")));
}

QTEST_MAIN(TestSetupMenu)
#include "test_setup_menu.moc"
