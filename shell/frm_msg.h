#pragma once

#include "language/caption_dialog.h"

class QLabel;

namespace vq {

// The message window: one label, shown without blocking while a longer
// operation (autoset) runs.
class FrmMsg : public CaptionDialog {
public:
    explicit FrmMsg(QWidget* parent = nullptr);

    QLabel* lblMsg = nullptr;

    // Shows the text and draws it at once; the main window stays usable.
    void showText(const QString& text);
};

}  // namespace vq
