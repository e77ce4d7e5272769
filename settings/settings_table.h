#pragma once

#include <QString>

#include <array>

namespace vq {

// The program's one store of settings (`gridMeasure`): 10 rows by 15 text
// cells. In every used column row 0 is a name, row 1 the count n of values,
// rows 2 to n + 1 the values.
class SettingsTable {
public:
    static constexpr int kRows = 10;
    static constexpr int kColumns = 15;
    static constexpr int kSavedColumns = 13;

    // Both throw vq::Failure when (r, c) lies outside the table.
    const QString& cell(int r, int c) const;
    void setCell(int r, int c, const QString& text);

    void clear();

    friend bool operator==(const SettingsTable&, const SettingsTable&) = default;

private:
    static int indexOf(int r, int c);
    std::array<QString, kRows * kColumns> cells_;
};

// How many values each saved column holds (the column's row 1).
inline constexpr std::array<int, SettingsTable::kSavedColumns> kColumnCounts = {5, 7, 8, 8, 7, 7, 3,
                                                                                3, 6, 5, 5, 5, 1};

// The value of a count or index cell when it is a whole number (blanks
// around it allowed); false otherwise.
bool wholeNumber(const QString& text, int& value);

// The table as the shipped "default.dso" holds it, built into the program
// so that a missing or damaged file never leaves the table empty.
SettingsTable shippedDefaults();

}  // namespace vq
