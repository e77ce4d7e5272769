#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

namespace vq {

class CommandChannel;
class DialogHost;
class FrmDisplay;
class Slide;
class SettingsTable;

// The brightness range of the instrument's screen, in whole steps.
inline constexpr int kMinBrightness = 25;
inline constexpr int kMaxBrightness = 100;

// The value a brightness slide shows and what was wrong on the way to it.
struct BrightnessChoice {
    int value = kMinBrightness;
    QStringList problems;  // each one a line for the error log
};

// The instrument's reply when it is a number the slide can show (rounded,
// halves to even); otherwise the stored value, or else the built-in one. A
// reply that is no number at all (none came) falls back silently; a number
// outside the range, and a stored value that cannot be shown, are problems.
BrightnessChoice brightnessFor(const QString& reply, const QString& stored, const QString& builtIn);

// The display dialog's opening sequence and buttons: the brightness values
// are asked of the instrument, the dot/vector choice comes from the table;
// after OK all three are sent, each once and read back once.
class DisplaySettings {
public:
    DisplaySettings(CommandChannel& channel, SettingsTable& table, DialogHost& host, FrmDisplay& dialog);

    void cmdDisplay_Click();

private:
    void showBrightness(std::size_t k, const QString& reply, bool replied);
    void cmdOK_Click();
    void cmdCancel_Click();
    Slide& slideOf(std::size_t k) const;

    CommandChannel& channel_;
    SettingsTable& table_;
    DialogHost& host_;
    // The main window's shut-down may destroy the dialog while a handler waits.
    QPointer<FrmDisplay> dialog_;
};

}  // namespace vq
