#pragma once

#include <QString>

namespace vq {

// Removes leading and trailing blanks (spaces) only. Files and replies of the
// instrument mean blanks when they say so; tabs, CR and LF stay data.
inline QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
    return text.mid(first, last - first);
}

}  // namespace vq
