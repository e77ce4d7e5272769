#pragma once

#include <QIcon>
#include <QList>

namespace vq {

// The sizes the icon is drawn in, as the desktop's icon theme has them.
const QList<int>& programIconSizes();

// The program's own icon, in every drawn size, for its windows.
QIcon programIcon();

}  // namespace vq
