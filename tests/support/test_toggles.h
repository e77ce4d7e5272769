#pragma once

// Changing a check box or option button as a user can without a mouse click:
// the space bar, or an assistive tool's toggle action (AT-SPI's "toggle",
// which changes the state without a click). A control that follows only its
// clicks misses the last one.

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <QtTest>

namespace vq::test {

enum class Toggle { Click, SpaceBar, AssistiveToggle };

inline const char* toggleName(Toggle how) {
    switch (how) {
        case Toggle::Click:
            return "click";
        case Toggle::SpaceBar:
            return "space bar";
        case Toggle::AssistiveToggle:
            return "assistive toggle";
    }
    return "";
}

// Changes `button` the way `how` says; false when that way is not offered.
inline bool toggle(QAbstractButton& button, Toggle how) {
    switch (how) {
        case Toggle::Click:
            button.click();
            return true;
        case Toggle::SpaceBar:
            button.setFocus();
            QTest::keyClick(&button, Qt::Key_Space);
            return true;
        case Toggle::AssistiveToggle: {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&button);
            QAccessibleActionInterface* actions = face ? face->actionInterface() : nullptr;
            if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
                return false;
            actions->doAction(QAccessibleActionInterface::toggleAction());
            return true;
        }
    }
    return false;
}

}  // namespace vq::test
