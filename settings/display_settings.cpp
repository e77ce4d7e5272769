#include "settings/display_settings.h"

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/error_log.h"
#include "platform/rounding.h"
#include "platform/slide.h"
#include "settings/command_headers.h"
#include "settings/dialog_flow.h"
#include "settings/frm_display.h"
#include "settings/opening_replies.h"
#include "settings/settings_table.h"
#include "settings/verified_send.h"

#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <optional>

namespace vq {
namespace {

const QString kHandler = QStringLiteral("cmdDisplay_Click");
const QString kAccepted = QStringLiteral("1");
const QString kNotAccepted = QStringLiteral("0");
const QString kDot = QStringLiteral("1");
const QString kVector = QStringLiteral("0");
// DispCmd's entry for the dot/vector choice; the entries before it are the brightness values.
constexpr std::size_t kWaveform = 2;

std::optional<double> numberIn(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A number the slides show once rounded; one far outside is refused before
// rounding, so no huge value reaches the whole-number conversion.
std::optional<int> showable(std::optional<double> number) {
    // The half step lets through values that may still round into the range: 100.5 becomes 100 and
    // is shown, while 24.5 becomes 24 and is refused by the second test.
    if (!number || *number < kMinBrightness - 0.5 || *number > kMaxBrightness + 0.5) return std::nullopt;
    const auto value = int(roundHalfEven(*number));
    if (value < kMinBrightness || value > kMaxBrightness) return std::nullopt;
    return value;
}

}  // namespace

BrightnessChoice brightnessFor(const QString& reply, const QString& stored, const QString& builtIn) {
    BrightnessChoice choice;
    const std::optional<double> reported = numberIn(reply);
    if (const auto value = showable(reported)) {
        choice.value = *value;
        return choice;
    }
    // With reply "120" and stored "70" this adds a problem and 70 is shown; with an empty reply
    // and stored "70" the result is 70 without a problem.
    if (reported)
        choice.problems << QStringLiteral(
                               "The instrument reports the brightness \"%1\", outside %2 to %3; "
                               "the stored value is shown")
                               .arg(reply, QString::number(kMinBrightness), QString::number(kMaxBrightness));
    if (const auto value = showable(numberIn(stored))) {
        choice.value = *value;
        return choice;
    }
    // Should the built-in text be unusable too, the lowest brightness stands in, so the value
    // returned is in range on every path.
    choice.value = showable(numberIn(builtIn)).value_or(kMinBrightness);
    // All arguments at once, so that a "%" in the stored text stays as it is.
    choice.problems << QStringLiteral("The stored brightness \"%1\" is no value from %2 to %3; %4 is shown")
                           .arg(stored, QString::number(kMinBrightness), QString::number(kMaxBrightness),
                                QString::number(choice.value));
    return choice;
}

DisplaySettings::DisplaySettings(CommandChannel& channel, SettingsTable& table, DialogHost& host,
                                 FrmDisplay& dialog)
    : channel_(channel), table_(table), host_(host), dialog_(&dialog) {
    // The dialog is the context object, so both connections end with it. The lambdas hold this
    // object, which must therefore still exist whenever a button is clicked.
    QObject::connect(dialog.cmdOK, &QPushButton::clicked, &dialog, [this] { cmdOK_Click(); });
    QObject::connect(dialog.cmdCancel, &QPushButton::clicked, &dialog, [this] { cmdCancel_Click(); });
}

void DisplaySettings::cmdDisplay_Click() {
    SettingsDialogSteps steps;
    steps.handler = kHandler;
    steps.dialog = dialog_.data();
    steps.ok = dialog_ ? dialog_->cmdOK : nullptr;
    steps.waitingMark = dialog_ ? dialog_->lblWaiting : nullptr;
    steps.prepare = [this](OpeningReplies& replies) {
        for (std::size_t k = 0; k < kWaveform; ++k) {
            // Until the instrument answers, the slide shows the stored value.
            showBrightness(k, QString(), false);
            replies.await(commands::query(DispCmd[k]), {&slideOf(k), &dialog_->valueLabelOf(slideOf(k))});
        }
        // The instrument is not asked: the choice lives in the table.
        const bool dot = table_.cell(DispCmd.rowOf(kWaveform), DispCmd.column) == kDot;
        (dot ? dialog_->obDot : dialog_->obVector)->setChecked(true);
    };
    steps.fill = [this](OpeningReplies& replies) {
        for (std::size_t k = 0; k < kWaveform; ++k) {
            const std::optional<QString> reply = replies.ask(commands::query(DispCmd[k]));
            if (!reply) return;
            showBrightness(k, *reply, true);
        }
    };
    steps.resultMark = [this] { return resultMarkOf(dialog_->resultMark()).value_or(0); };
    // The dot/vector choice goes too: the instrument draws what the dialog shows.
    steps.send = [this](int) { sendColumnVerified(channel_, host_, table_, DispCmd, kDisplayPlan); };
    runSettingsDialog(channel_, host_, steps);
}

// Puts slide k at the instrument's reply, or where the table says; the
// problems are logged once the reply is in.
void DisplaySettings::showBrightness(std::size_t k, const QString& reply, bool replied) {
    const int row = DispCmd.rowOf(k);
    const BrightnessChoice choice =
        brightnessFor(reply, table_.cell(row, DispCmd.column), shippedDefaults().cell(row, DispCmd.column));
    if (replied)
        for (const QString& problem : choice.problems) LogError(kHandler + QStringLiteral(" : ") + problem);
    dialog_->setBrightness(slideOf(k), choice.value);
}

void DisplaySettings::cmdOK_Click() {
    if (!dialog_) return;
    // Rows 2 and 3 take the two slide values. The table must be complete before accept, because
    // exec then returns and the sending begins.
    for (std::size_t k = 0; k < kWaveform; ++k)
        table_.setCell(DispCmd.rowOf(k), DispCmd.column, QString::number(dialog_->brightness(slideOf(k))));
    table_.setCell(DispCmd.rowOf(kWaveform), DispCmd.column, dialog_->obDot->isChecked() ? kDot : kVector);
    dialog_->setResultMark(kAccepted);
    dialog_->accept();
    host_.repaintHost();
}

void DisplaySettings::cmdCancel_Click() {
    if (!dialog_) return;
    dialog_->setResultMark(kNotAccepted);
    dialog_->reject();
    host_.repaintHost();
}

// Any k but 0 gives the graticule slide. The callers pass 0 or 1 and test dialog_ first, since it
// is dereferenced here without a test.
Slide& DisplaySettings::slideOf(std::size_t k) const {
    return k == 0 ? *dialog_->slideDataBrightness : *dialog_->slideGraticuleBrightness;
}

}  // namespace vq
