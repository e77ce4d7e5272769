#pragma once

#include "language/caption_dialog.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace vq {

// The main window's dialogs, each a window class of its subsystem.
using SecondaryWindow = CaptionDialog;

// The seventeen windows in the order captions are applied; the first is the main window.
const QStringList& captionWindowOrder();

// The sixteen dialogs in the order they are unloaded at exit.
const QStringList& unloadOrder();

// Adds, as plain captioned dialogs, those of the sixteen that `windows`
// does not hold yet and that are not among `builtLater` (their window
// classes come with their subsystems).
void addPlaceholderWindows(std::vector<std::unique_ptr<SecondaryWindow>>& windows, QWidget* parent,
                           const QStringList& builtLater = {});

}  // namespace vq
