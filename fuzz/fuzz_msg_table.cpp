// Message files: any bytes give a full table of texts.
#include "fuzz/fuzz_support.h"

#include "language/localisation.h"

#include <QStringList>

using namespace vq;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv, fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startInput();
    const QString path = fuzz::writeScratchFile(fuzz::bytesOf(data, size));

    QStringList table{QStringLiteral("left over from the last language")};
    LanguageProblems problems;
    LoadMsgTable(table, path, problems);
    fuzz::check(problems.size() <= 1, "a message file's problems were told in more than one entry");
    fuzz::check(table.size() == kMessageTableSize, "the message table lost its size");
    // The file gives the first entries only; the rest stay as built in.
    const QStringList builtIn = builtInMessages();
    for (int k = kMessageFileLines; k < kMessageTableSize; ++k)
        fuzz::check(table[k] == builtIn[k], "an entry beyond the file's lines changed");
    for (const QString& text : table)
        fuzz::check(!text.contains(QLatin1Char('\n')), "a message holds a line end");
    return 0;
}
