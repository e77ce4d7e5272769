#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace vq {

// A frame of option buttons, one per scale row, laid out in columns that
// each begin at the given rows (one column per unit, so a column reads
// 2, 5, 10, 20 ...). `picked` hears the row of every option selected.
QList<QRadioButton*> scaleOptionGrid(QGroupBox& frame, const char* name, const QStringList& captions,
                                     const QList<int>& columnStarts, const std::function<void(int)>& picked);

}  // namespace vq
