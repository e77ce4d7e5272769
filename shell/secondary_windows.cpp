/*
 * Keeps the fixed orders in which the windows are walked and fills gaps in the window list with
 * plain dialogs. Windows are known here by name alone, so a name has to match letter for letter
 * between the lists, the caption table and a dialog's object name. Real window classes go into the
 * vector first. The placeholder pass then looks at what is there and adds only what is missing.
 */
#include "shell/secondary_windows.h"

#include <QStringList>

#include <algorithm>

namespace vq {

// The list is built at the first call and lives until the program ends, so callers may keep the
// reference.
const QStringList& captionWindowOrder() {
    static const QStringList order = {
        QStringLiteral("frmDSO"),    QStringLiteral("frmAcq"),      QStringLiteral("frmChannel"),
        QStringLiteral("frmChDiv"),  QStringLiteral("frmCmd"),      QStringLiteral("frmDisplay"),
        QStringLiteral("frmErrLog"), QStringLiteral("frmFMeasure"), QStringLiteral("frmGraph"),
        QStringLiteral("frmLoad"),   QStringLiteral("frmMsg"),      QStringLiteral("frmRS232"),
        QStringLiteral("frmSave"),   QStringLiteral("frmSetup"),    QStringLiteral("frmTimeDiv"),
        QStringLiteral("frmTrig"),   QStringLiteral("frmVMeasure")};
    return order;
}

// The same dialogs as in the caption order but in a sequence of their own, without frmDSO. A
// dialog added to one list has to be added to the other by hand.
const QStringList& unloadOrder() {
    static const QStringList order = {
        QStringLiteral("frmChDiv"),   QStringLiteral("frmErrLog"),   QStringLiteral("frmGraph"),
        QStringLiteral("frmCmd"),     QStringLiteral("frmTrig"),     QStringLiteral("frmAcq"),
        QStringLiteral("frmLoad"),    QStringLiteral("frmSetup"),    QStringLiteral("frmChannel"),
        QStringLiteral("frmDisplay"), QStringLiteral("frmFMeasure"), QStringLiteral("frmVMeasure"),
        QStringLiteral("frmRS232"),   QStringLiteral("frmSave"),     QStringLiteral("frmMsg"),
        QStringLiteral("frmTimeDiv")};
    return order;
}

// The vector owns the new dialogs, which are appended behind those it already holds. Appending may
// move its elements, so a reference to one of the unique_ptrs does not survive this call, while a
// pointer to a dialog does.
void addPlaceholderWindows(std::vector<std::unique_ptr<SecondaryWindow>>& windows, QWidget* parent,
                           const QStringList& builtLater) {
    // Window captions as designed.
    static const std::pair<const char*, const char*> designed[] = {{"frmAcq", "Acquisition"},
                                                                   {"frmChannel", "Channel Setup"},
                                                                   {"frmChDiv", "Volts/Div"},
                                                                   {"frmCmd", "VQ-410 Command List"},
                                                                   {"frmDisplay", "Display Setup"},
                                                                   {"frmErrLog", "Error Log"},
                                                                   {"frmFMeasure", "Frequence Measure"},
                                                                   {"frmGraph", "Graph Setup"},
                                                                   {"frmLoad", "Load Waveform"},
                                                                   {"frmMsg", "Message"},
                                                                   {"frmRS232", "RS-232 Setup"},
                                                                   {"frmSave", "Save Waveform"},
                                                                   {"frmSetup", "Setup"},
                                                                   {"frmTimeDiv", "Time/Div"},
                                                                   {"frmTrig", "Trigger"},
                                                                   {"frmVMeasure", "Voltage Measure"}};
    for (const auto& [name, caption] : designed) {
        const QString windowName = QString::fromLatin1(name);
        // This looks at the object name, not the class, so a real window has to carry its name
        // before this runs or it gets a placeholder beside it.
        const bool built = std::any_of(windows.begin(), windows.end(),
                                       [&](const auto& w) { return w->objectName() == windowName; });
        // A name in builtLater gets no dialog here, so until its class is added a search of the
        // vector for it finds nothing.
        if (!built && !builtLater.contains(windowName))
            windows.push_back(
                std::make_unique<SecondaryWindow>(windowName, QString::fromLatin1(caption), parent));
    }
}

}  // namespace vq
