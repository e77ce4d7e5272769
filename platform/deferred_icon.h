#pragma once

#include <QIcon>

#include <functional>

namespace vq {

// An icon whose pictures `make` reads the first time one is asked for, so
// that an icon nobody draws costs nothing at start-up.
QIcon deferredIcon(std::function<QIcon()> make);

}  // namespace vq
