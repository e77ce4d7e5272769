/*
 * Runs the acquisition settings dialog, with the settings table as the link between the dialog and
 * the device. cmdAcq_Click() hands its steps to runSettingsDialog(): fill() sets the three lists
 * from stored indexes, and the send step passes the table's AcqCmd column to sendColumnVerified().
 * OK writes the chosen indexes back to the table and marks the dialog accepted; Cancel leaves the
 * table as it was.
 */
#include "settings/acquisition_settings.h"

#include "handler/dialog_host.h"
#include "language/caption_text.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/failure.h"
#include "settings/command_headers.h"
#include "settings/dialog_flow.h"
#include "settings/frm_acq.h"
#include "settings/settings_table.h"
#include "settings/verified_send.h"

#include <QComboBox>
#include <QPushButton>

#include <array>

namespace vq {
namespace {

const QString kHandler = QStringLiteral("cmdAcq_Click");
const QString kAccepted = QStringLiteral("1");
const QString kNotAccepted = QStringLiteral("0");
// The lists in the order of AcqCmd, named as the log tells them.
constexpr std::array<const char*, 3> kListNames = {"Mode", "Average", "Length"};

// The order must match the rows of AcqCmd and kListNames: fill() and cmdOK_Click() pair list k
// with rowOf(k), so a swap would store one setting in another's row.
std::array<QComboBox*, 3> listsOf(FrmAcq& dialog) {
    return {dialog.cbMode, dialog.cbAverage, dialog.cbLength};
}

}  // namespace

const QStringList& acquisitionModes() {
    static const QStringList entries{QStringLiteral("Sample")};
    return entries;
}

const QStringList& averageCounts() {
    static const QStringList entries{QStringLiteral("2"),  QStringLiteral("4"),  QStringLiteral("8"),
                                     QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("64"),
                                     QStringLiteral("128")};
    return entries;
}

const QStringList& recordLengths() {
    static const QStringList entries{QStringLiteral("500")};
    return entries;
}

// Surrounding blanks are ignored, but upper and lower case must match.
bool isAverageMode(const QString& modeText) {
    return modeText.trimmed() == QStringLiteral("Average");
}

// Returns -1 for text that is no whole number and for an index outside the list. With 7 entries
// "6" gives 6, while "7" gives -1.
int listEntryFor(const QString& stored, int count) {
    int index = -1;
    if (!wholeNumber(stored, index) || index < 0 || index >= count) return -1;
    return index;
}

AcquisitionSettings::AcquisitionSettings(CommandChannel& channel, SettingsTable& table, DialogHost& host,
                                         FrmAcq& dialog)
    : channel_(channel), table_(table), host_(host), dialog_(&dialog) {
    QObject::connect(dialog.cmdOK, &QPushButton::clicked, &dialog, [this] { cmdOK_Click(); });
    QObject::connect(dialog.cmdCancel, &QPushButton::clicked, &dialog, [this] { cmdCancel_Click(); });
}

void AcquisitionSettings::cmdAcq_Click() {
    SettingsDialogSteps steps;
    steps.handler = kHandler;
    steps.dialog = dialog_.data();
    steps.ok = dialog_ ? dialog_->cmdOK : nullptr;
    // Filled from the table alone: nothing is asked.
    steps.prepare = [this](OpeningReplies&) {
        if (dialog_) fill();
    };
    // A dialog without a readable mark counts as 0, the same value Cancel sets.
    steps.resultMark = [this] { return resultMarkOf(dialog_->resultMark()).value_or(0); };
    steps.send = [this](int) { sendColumnVerified(channel_, host_, table_, AcqCmd, kAcquisitionPlan); };
    runSettingsDialog(channel_, host_, steps);
}

// A stored index that names no entry of its list cannot be shown, and OK
// would send it: the handler ends with the failure, before the dialog opens.
void AcquisitionSettings::fill() {
    // Checks all three lists before changing one, so a failure leaves the dialog's lists untouched
    // and its message names every bad index at once. A stored "9" for a list of 7 entries is
    // reported with the range 0 to 6.
    const auto lists = listsOf(*dialog_);
    std::array<int, 3> entries{};
    QStringList unnamed;
    for (std::size_t k = 0; k < lists.size(); ++k) {
        const QString& stored = table_.cell(AcqCmd.rowOf(k), AcqCmd.column);
        entries[k] = listEntryFor(stored, lists[k]->count());
        if (entries[k] < 0)
            unnamed << QStringLiteral("The stored %1 index \"%2\" is no entry of its list (0 to %3)")
                           .arg(QString::fromLatin1(kListNames[k]), stored,
                                QString::number(lists[k]->count() - 1));
    }
    if (!unnamed.isEmpty())
        throw Failure(kProgramSource, unnamed.join(QStringLiteral("; ")) +
                                          QStringLiteral("; the dialog is not opened and nothing is sent"));
    for (std::size_t k = 0; k < lists.size(); ++k) lists[k]->setCurrentIndex(entries[k]);
    // Runs after all three lists are set, so the dialog's mode handling sees the stored values,
    // not the ones from before.
    dialog_->cbMode_Click();
}

void AcquisitionSettings::cmdOK_Click() {
    if (!dialog_) return;
    const auto lists = listsOf(*dialog_);
    // The table must hold the new choice before the dialog closes, as the send step works from the
    // table, not from the lists. Positions are stored, not texts: "16" in averageCounts() is kept
    // as "3".
    for (std::size_t k = 0; k < lists.size(); ++k)
        table_.setCell(AcqCmd.rowOf(k), AcqCmd.column, QString::number(lists[k]->currentIndex()));
    dialog_->setResultMark(kAccepted);
    dialog_->accept();
    host_.repaintHost();
}

void AcquisitionSettings::cmdCancel_Click() {
    if (!dialog_) return;
    // The dialog's captions go to the host's messages on Cancel, less one closing line break.
    QString captionTemplate = DumpCaptions(*dialog_);
    if (captionTemplate.endsWith(QStringLiteral("\r\n"))) captionTemplate.chop(2);
    host_.appendMessage(captionTemplate);
    dialog_->setResultMark(kNotAccepted);
    dialog_->reject();
    host_.repaintHost();
}

}  // namespace vq
