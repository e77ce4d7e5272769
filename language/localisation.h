#pragma once

#include "language/caption_text.h"
#include "language/caption_window.h"
#include "language/messages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq {

// The most a message or caption file holds: the shipped ones take a few kilobytes.
inline constexpr qint64 kMaxLanguageFileBytes = 1024 * 1024;

// A problem met with a language's files, as the caller's error log entry
// says it: the language layer reports what it meets and logs nothing itself.
struct LanguageProblem {
    QString message;
    QString source;
    bool operator==(const LanguageProblem&) const = default;
};
using LanguageProblems = QList<LanguageProblem>;

// The English texts built into the program (those of "dso_la1.msg").
QStringList builtInMessages();
MessageText builtInMessageText();

// Fills the table from a message file: entry k is the text after the first
// comma of line k, commas and blanks kept; after the first 13 lines a line
// "n,text" gives entry n. Entries the file does not give keep the built-in
// texts; a problem is reported once as "LoadMsgTable : ...".
void LoadMsgTable(QStringList& table, const QString& path, LanguageProblems& problems);

// "dso_la<n>.<extension>" for the offered languages 1 to 5, "dso_.<extension>" otherwise.
QString languageFile(int language, const QString& extension);
bool isOfferedLanguage(int language);
// The language number a stored text names; 0 when it is not a whole number.
int languageNumber(const QString& text);
// The toolkit's name of the language whose dialogs the toolkit translates:
// "zh_CN", "fr" and "ru" for languages 2 to 4; none for English and the rest.
QString toolkitLocale(int language);

// Reads the caption file once and applies it to the windows in order; a
// window without a section keeps its captions. Problems are reported once as
// "LoadAllCaptions : ...". Returns the text applied, none when the file
// could not be read.
std::optional<CaptionText> LoadAllCaptions(const QList<CaptionWindow*>& windowsInOrder,
                                           const QString& captionFilePath, LanguageProblems& problems);

// The captions, then the messages of the stored language from the program
// folder. A language other than 1 to 5 keeps the captions the windows have
// and the built-in messages, reported once. Returns the caption text applied.
std::optional<CaptionText> loadLanguage(const QString& language, const QString& programFolder,
                                        const QList<CaptionWindow*>& windowsInOrder, QStringList& messages,
                                        LanguageProblems& problems);

}  // namespace vq
