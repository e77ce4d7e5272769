#include "settings/settings_fields.h"

namespace vq {
namespace {

constexpr int kSerialColumn = 0;
constexpr int kLanguageColumn = 12;
constexpr int kFirstValueRow = 2;

}  // namespace

SerialSettings serialSettings(const SettingsTable& table) {
    const auto value = [&](int i) { return table.cell(kFirstValueRow + i, kSerialColumn); };
    return {value(0), value(1), value(2), value(3), value(4)};
}

void setSerialSettings(SettingsTable& table, const SerialSettings& settings) {
    const QString values[] = {settings.baudRate, settings.dataBits, settings.stopBits, settings.parity,
                              settings.port};
    for (int i = 0; i < 5; ++i) table.setCell(kFirstValueRow + i, kSerialColumn, values[i]);
}

QString languageText(const SettingsTable& table) {
    return table.cell(kFirstValueRow, kLanguageColumn);
}

void setLanguage(SettingsTable& table, int language) {
    table.setCell(kFirstValueRow, kLanguageColumn, QString::number(language));
}

}  // namespace vq
