#pragma once

#include <QString>

#include <utility>

namespace vq {

// A control made with `args` and given its objectName, as caption files address it.
template <typename T, typename... Args>
T* named(const char* name, Args&&... args) {
    auto* control = new T(std::forward<Args>(args)...);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A control whose constructor takes its designed caption (a button, a label, a check box).
template <typename T>
T* namedWithCaption(const char* name, const char* caption) {
    return named<T>(name, QString::fromLatin1(caption));
}

}  // namespace vq
