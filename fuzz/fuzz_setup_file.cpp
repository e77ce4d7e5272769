// Setup files: any bytes loaded over the defaults and over an empty table.
#include "fuzz/fuzz_support.h"

#include "settings/settings_table.h"
#include "settings/setup_file.h"

using namespace vq;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv, fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startInput();
    const QString path = fuzz::writeScratchFile(fuzz::bytesOf(data, size));

    SettingsTable table;
    LoadSetup(table, path);
    // Whatever counts the file left behind, the text to save is built from the table alone.
    const QString saved = setupText(table);
    fuzz::check(saved.startsWith(QLatin1Char('R')), "setup text does not start with R");

    // The start-up load always ends with a complete table.
    SettingsTable startup;
    loadStartupSetup(startup, path);
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        int n = 0;
        fuzz::check(wholeNumber(startup.cell(1, c), n) && n == kColumnCounts[std::size_t(c)],
                    "a start-up column has the wrong count");
        // The advanced trigger's texts may be empty, as a user may have typed them; the others may not.
        for (int r = 2; r <= n + 1; ++r)
            fuzz::check(!startup.cell(r, c).trimmed().isEmpty() || (c == 11 && r >= 4),
                        "a start-up column lacks a value");
    }
    return 0;
}
