/*
 * Fills a group box with exclusive radio buttons and reports the one chosen, using each caption's
 * index as its button id. The frame is the parent of the buttons, group and layout and deletes
 * them with itself.
 */
#include "acquisition/scale_option_grid.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

namespace vq {

QList<QRadioButton*> scaleOptionGrid(QGroupBox& frame, const char* name, const QStringList& captions,
                                     const QList<int>& columnStarts, const std::function<void(int)>& picked) {
    auto* group = new QButtonGroup(&frame);
    auto* layout = new QGridLayout(&frame);
    layout->setHorizontalSpacing(18);
    QList<QRadioButton*> options;
    int column = -1;
    int rowInColumn = 0;
    for (int row = 0; row < captions.size(); ++row) {
        // Starts {0, 3} with five captions put rows 0 to 2 in the first column and rows 3 and 4 in
        // the second.
        if (columnStarts.contains(row)) {
            ++column;
            rowInColumn = 0;
        }
        auto* option = new QRadioButton(captions[row], &frame);
        option->setObjectName(QString::fromLatin1(name));
        group->addButton(option, row);
        layout->addWidget(option, rowInColumn++, std::max(column, 0));
        options.append(option);
    }
    QObject::connect(group, &QButtonGroup::idToggled, &frame, [picked](int row, bool checked) {
        // A change toggles two buttons, the old one off and the new one on; the off signal is
        // dropped. Checking an option from code arrives here too.
        if (checked) picked(row);
    });
    return options;
}

}  // namespace vq
