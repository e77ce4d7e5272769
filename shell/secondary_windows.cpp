#include "shell/secondary_windows.h"

#include <QStringList>

namespace vq {

SecondaryWindow::SecondaryWindow(const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
}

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

std::vector<std::unique_ptr<SecondaryWindow>> createSecondaryWindows(QWidget* parent) {
    // Window captions as designed; each dialog's own controls come with its window class.
    static const std::pair<const char*, const char*> windows[] = {{"frmAcq", "Acquisition"},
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
    std::vector<std::unique_ptr<SecondaryWindow>> created;
    for (const auto& [name, caption] : windows)
        created.push_back(std::make_unique<SecondaryWindow>(QString::fromLatin1(name),
                                                            QString::fromLatin1(caption), parent));
    return created;
}

}  // namespace vq
