/*
 * Registers the two measurement windows with the shelf and connects the main window's two buttons
 * to the behaviour that drives the selection window. A press asks the shelf for that behaviour and
 * does nothing if it gets none.
 */
#include "measure/measure_windows.h"

#include "handler/window_shelf.h"
#include "measure/frm_vmeasure.h"
#include "measure/measure_buttons.h"

#include <QPushButton>

namespace vq {

void addMeasureWindows(WindowShelf& shelf, const MeasureWindows& needs) {
    using Built = WindowShelf::Built;
    // `needs` is copied into the builder, but its table is a reference, so the caller's table must
    // still exist when the window is built.
    shelf.add({WindowId::VMeasure}, [&shelf, needs](Built& built) {
        auto& window = built.add(std::make_unique<FrmVMeasure>(shelf.parent()));
        built.drivenBy(std::make_unique<MeasureButtons>(shelf.channel(), shelf.host(), needs.table, window,
                                                        needs.lblMeasure));
    });
    const auto buttons = [&shelf] { return shelf.behaviour<MeasureButtons>(WindowId::VMeasure); };
    QObject::connect(&needs.cmdVMeasure, &QPushButton::clicked, shelf.parent(), [buttons] {
        if (MeasureButtons* b = buttons()) b->cmdVMeasure_Click();
    });
    QObject::connect(&needs.cmdFMeasure, &QPushButton::clicked, shelf.parent(), [buttons] {
        if (MeasureButtons* b = buttons()) b->cmdFMeasure_Click();
    });
    shelf.add(
        {WindowId::FMeasure},
        [&shelf](Built& built) {
            built.add(std::make_unique<CaptionDialog>(WindowId::FMeasure, shelf.parent()));
        },
        WindowShelf::Building::AtStartUp);
}

}  // namespace vq
