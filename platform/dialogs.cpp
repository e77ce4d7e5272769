#include "platform/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace vq::dialogs {
namespace {

// Non-native dialogs behave the same on every desktop and under test.
QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                      const QString& folder, const QString& fileName, const QString& filter) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setObjectName(QStringLiteral("dialogDSO"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!fileName.isEmpty()) dialog.selectFile(QDir(folder).filePath(fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

bool askYesNo(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void showMessage(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                     const QString& filter) {
    return runFileDialog(parent, QFileDialog::AcceptOpen, title, folder, fileName, filter);
}

QString saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                     const QString& filter) {
    return runFileDialog(parent, QFileDialog::AcceptSave, title, folder, fileName, filter);
}

}  // namespace vq::dialogs
