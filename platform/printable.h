#pragma once

#include <QString>

namespace vq {

// Text from outside (a port name, a folder, a reply, a file) with its control
// characters escaped ("\x1b", "\r", "\n", "\t"), so that it stays one line
// and reaches no terminal or window manager as a command.
QString printable(const QString& text);

// The same for text of many lines (a log read back): line ends and tabs stay.
QString printableLines(const QString& text);

}  // namespace vq
