#pragma once

#include "settings/settings_table.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vq {

// The handler that opens the trigger dialog; its failures are logged under this name.
inline const QString kTrigHandler = QStringLiteral("cmdTrig_Click");

// The Mode list's text that makes OK send the advanced trigger too.
inline const QString kAdvanceText = QStringLiteral("Advance");

// The entries of `cbTrig`(0..5) in the order of TrigCmd and of `cbTrigAdv`(0..1);
// the instrument takes and returns a setting as its entry's index.
const std::array<QStringList, 6>& trigListEntries();
const std::array<QStringList, 2>& trigAdvListEntries();

// A reply or cell as the index of an entry among `count`: a finite number,
// halves rounded to the even neighbour; none when it is no number or names no entry.
std::optional<int> entryIndex(const QString& text, int count);

// The entry a list shows and what was wrong on the way there.
struct EntryPick {
    int index = 0;
    QStringList problems;
};

// The reply's entry when the reply is a number naming one; otherwise the
// entry of cell (row, column); the first entry when that names none either.
// A number naming no entry and an unusable cell are problems; a reply that
// is no number (none came, or text) is not.
EntryPick pickEntry(const std::optional<QString>& reply, const QString& query, const SettingsTable& table,
                    int row, int column, int count);

// What choosing in the trigger dialog does to the settings table and
// `TrigMode`: the trigger column follows every choice at once (also before
// a Cancel), and so does the advanced column for the Advance frame's edits.
class TrigChoices {
public:
    enum class Frame { Keep, Show, Hide };

    explicit TrigChoices(SettingsTable& table) : table_(table) {}

    // Entry `index` of cbTrig(k) chosen, the list reading `text`; says what
    // becomes of the Advance frame.
    Frame listChosen(int k, int index, const QString& text);
    // Entry `index` of cbTrigAdv(j) chosen.
    void advListChosen(int j, int index);
    // txtTrigAdv(j) now reads `text`.
    void advTextChanged(int j, const QString& text);

    // 2 when OK is to send the advanced trigger too, otherwise 1.
    qint16 TrigMode() const { return trigMode_; }

private:
    SettingsTable& table_;
    qint16 trigMode_ = 1;
};

}  // namespace vq
