/*
 * Loads a language in two independent halves, the windows' captions and the table of messages.
 * loadLanguage() turns the setting's text into a number, derives both file paths from it and calls
 * the two loaders. A Failure while reading a file becomes an entry in `problems`, and the program
 * goes on with the captions it has or the built-in messages. The parsed captions are returned so
 * that they can be applied to further windows.
 */
#include "language/localisation.h"

#include "language/caption_text.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

#include <algorithm>

namespace vq {
namespace {

// Message file lines end with CR LF (a bare LF is accepted), and a last line
// without its line end still counts.
QStringList messageLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end leaves an empty last element, so "a", LF, "b", LF counts as two lines and
    // an empty text as none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

QString joinNumbers(const QList<int>& numbers) {
    QStringList texts;
    for (int n : numbers) texts << QString::number(n);
    return texts.join(QStringLiteral(", "));
}

}  // namespace

MessageText builtInMessageText() {
    // The table is built anew at each call; value() gives an empty string for an entry outside it.
    return [](Message entry) { return builtInMessages().value(int(entry)); };
}

QStringList builtInMessages() {
    // The position is the entry's number, used by LoadMsgTable() and by the Message lookup, so a
    // text put in the middle would shift all after it. The empty padding gives a numbered line a
    // slot for each key below kMessageTableSize.
    QStringList table{QStringLiteral("Do you want to quit?"),
                      QStringLiteral("Standby"),
                      QStringLiteral("Dis&connect"),
                      QStringLiteral("&Connect"),
                      QStringLiteral("Unused"),
                      QStringLiteral("&Run"),
                      QStringLiteral("St&op"),
                      QStringLiteral("Acquiring"),
                      QStringLiteral("Stopped"),
                      QStringLiteral("DSO not responding"),
                      QStringLiteral("CH1 :"),
                      QStringLiteral("CH2 :"),
                      QStringLiteral("Time :"),
                      QStringLiteral("The file was not saved."),
                      QStringLiteral("The file was not read."),
                      QStringLiteral("This advanced trigger setting needs a value:"),
                      QStringLiteral("The page was not printed.")};
    while (table.size() < kMessageTableSize) table << QString();
    return table;
}

void LoadMsgTable(QStringList& table, const QString& path, LanguageProblems& problems) {
    // Filled first, so an entry the file does not supply keeps its built-in text.
    table = builtInMessages();
    QString text;
    try {
        text = wholefile::read(path, kMaxLanguageFileBytes);
    } catch (const Failure& failure) {
        problems.append({QStringLiteral("LoadMsgTable : ") + failure.description() +
                             QStringLiteral("; the built-in messages are used"),
                         failure.source()});
        return;
    }
    const QStringList lines = messageLines(text);
    QList<int> withoutComma;
    // Here the line's position is the key and what stands before the first comma is not read. A
    // third line "x,Stop, now" sets table[2] to "Stop, now". A blank line still takes up a
    // position and is reported as having no comma.
    for (int k = 0; k < kMessageFileLines && k < lines.size(); ++k) {
        const qsizetype comma = lines[k].indexOf(QLatin1Char(','));
        if (comma < 0)
            withoutComma << k + 1;
        else
            table[k] = lines[k].mid(comma + 1);
    }
    // Past the first lines each entry is named by its number, so a file that lacks one keeps the English.
    for (qsizetype k = kMessageFileLines; k < lines.size(); ++k) {
        const qsizetype comma = lines[k].indexOf(QLatin1Char(','));
        bool isNumber = false;
        // With no comma this reads an empty text, which toInt() refuses.
        const int key = lines[k].left(std::max<qsizetype>(comma, 0)).trimmed().toInt(&isNumber);
        // Keys of the positional block are refused, so a numbered line cannot overwrite those
        // entries. Of two lines with the same key the later one stands, and a refused line is
        // skipped without a report.
        if (comma > 0 && isNumber && key >= kMessageFileLines && key < kMessageTableSize)
            table[key] = lines[k].mid(comma + 1);
    }
    // Both faults can occur in one file and are then joined into a single problem entry; the lines
    // that could be read stay in use.
    QStringList faults;
    if (!withoutComma.isEmpty())
        faults << QStringLiteral("no comma in line%1 %2")
                      .arg(withoutComma.size() > 1 ? QStringLiteral("s") : QString(),
                           joinNumbers(withoutComma));
    if (lines.size() < kMessageFileLines)
        faults << QStringLiteral("only %1 of %2 lines").arg(lines.size()).arg(kMessageFileLines);
    if (!faults.isEmpty())
        problems.append({QStringLiteral("LoadMsgTable : %1: %2; the built-in texts stand for those entries")
                             .arg(path, faults.join(QStringLiteral(", "))),
                         kProgramSource});
}

bool isOfferedLanguage(int language) {
    return language >= 1 && language <= 5;
}

QString languageFile(int language, const QString& extension) {
    // Language 3 with "cap" gives "dso_la3.cap"; a number outside the range gives "dso_.cap".
    const QString number =
        isOfferedLanguage(language) ? QStringLiteral("la") + QString::number(language) : QString();
    return QStringLiteral("dso_") + number + QLatin1Char('.') + extension;
}

QString toolkitLocale(int language) {
    // Languages 1 and 5 get an empty name, as does a number that is not offered.
    switch (language) {
        case 2:
            return QStringLiteral("zh_CN");
        case 3:
            return QStringLiteral("fr");
        case 4:
            return QStringLiteral("ru");
        default:
            return {};
    }
}

// " 4 " gives 4, while "fr" or an empty text gives 0, which isOfferedLanguage() refuses.
int languageNumber(const QString& text) {
    bool ok = false;
    const int language = text.trimmed().toInt(&ok);
    return ok ? language : 0;
}

std::optional<CaptionText> LoadAllCaptions(const QList<CaptionWindow*>& windowsInOrder,
                                           const QString& captionFilePath, LanguageProblems& problems) {
    QString text;
    try {
        text = wholefile::read(captionFilePath, kMaxLanguageFileBytes);
    } catch (const Failure& failure) {
        problems.append({QStringLiteral("LoadAllCaptions : ") + failure.description() +
                             QStringLiteral("; the captions stay as they are"),
                         failure.source()});
        return std::nullopt;
    }
    const CaptionText captions(text);
    QStringList withoutSection;
    // A null pointer in the list is passed over. Sections are found by window name, so the order
    // of the windows affects only the order of names in the report.
    for (CaptionWindow* window : windowsInOrder)
        if (window && !captions.applyTo(*window)) withoutSection << window->windowName();
    if (!withoutSection.isEmpty())
        problems.append(
            {QStringLiteral("LoadAllCaptions : %1 has no section for %2; their captions stay as they are")
                 .arg(captionFilePath, withoutSection.join(QStringLiteral(", "))),
             kProgramSource});
    // Returned even when some windows had no section; an empty result means the file could not be
    // read.
    return captions;
}

std::optional<CaptionText> loadLanguage(const QString& languageText, const QString& programFolder,
                                        const QList<CaptionWindow*>& windowsInOrder, QStringList& messages,
                                        LanguageProblems& problems) {
    const int language = languageNumber(languageText);
    // An unknown language ends here before a file is read, with one problem entry covering both
    // halves.
    if (!isOfferedLanguage(language)) {
        messages = builtInMessages();
        problems.append(
            {QStringLiteral("LoadAllCaptions : language \"%1\" is not one of 1 to 5; the captions stay as "
                            "they are and the built-in messages are used")
                 .arg(languageText),
             kProgramSource});
        return std::nullopt;
    }
    const QString base = programFolder + QLatin1Char('/');
    auto captions =
        LoadAllCaptions(windowsInOrder, base + languageFile(language, QStringLiteral("cap")), problems);
    // Runs whether or not the captions were loaded, so an unreadable caption file does not keep
    // the messages from being translated.
    LoadMsgTable(messages, base + languageFile(language, QStringLiteral("msg")), problems);
    return captions;
}

}  // namespace vq
