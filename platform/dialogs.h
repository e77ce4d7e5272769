#pragma once

#include <QString>

class QWidget;

// Message boxes and the common file dialogs. They are modal; tests drive them
// through QApplication::activeModalWidget().
namespace vq::dialogs {

bool askYesNo(QWidget* parent, const QString& title, const QString& text);
void showMessage(QWidget* parent, const QString& title, const QString& text);

// `filter` is in the toolkit's form, e.g. "*.dso (*.dso)". An empty result means cancelled.
QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                     const QString& fileName, const QString& filter);
QString saveFileName(QWidget* parent, const QString& title, const QString& folder,
                     const QString& fileName, const QString& filter);

}  // namespace vq::dialogs
