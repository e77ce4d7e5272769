#pragma once

#include "shell/caption_window.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vq {

class SettingsTable;

// `MessageTable`: 21 run-time texts; the language's message file gives 0 to 12.
inline constexpr int kMessageTableSize = 21;
inline constexpr int kMessageFileLines = 13;

// What the message table's entries are used for.
namespace msg {
inline constexpr int kClosePrompt = 0;
inline constexpr int kStandby = 1;        // status after start-up, autoset wait text
inline constexpr int kDisconnect = 2;     // Connect button while acquiring
inline constexpr int kConnect = 3;        // Connect button when stopped
inline constexpr int kRun = 5;            // Run/Stop button after ":Stop"
inline constexpr int kStop = 6;           // Run/Stop button after ":Run"
inline constexpr int kAcquiring = 7;      // status while acquiring
inline constexpr int kStopped = 8;        // status when stopped
inline constexpr int kNotResponding = 9;  // status when the instrument does not answer
inline constexpr int kPrintCh1 = 10;      // printout captions
inline constexpr int kPrintCh2 = 11;
inline constexpr int kPrintTime = 12;
}  // namespace msg

// The English texts built into the program (those of "dso_la1.msg").
QStringList builtInMessages();

// Fills the table from a message file: entry k is the text after the first
// comma of line k, commas and blanks kept. Entries the file does not give
// keep the built-in texts; a problem is logged once as "LoadMsgTable : ...".
void LoadMsgTable(QStringList& table, const QString& path);

// "dso_la<n>.<extension>" for the offered languages 1 to 5, "dso_.<extension>" otherwise.
QString languageFile(int language, const QString& extension);
bool isOfferedLanguage(int language);
// The integer value of settings cell (2, 12); 0 when it is not a number.
int languageNumber(const SettingsTable& table);
void setLanguageNumber(SettingsTable& table, int language);

// Reads the caption file once and applies it to the windows in order; a
// window without a section keeps its captions. Problems are logged once as
// "LoadAllCaptions : ...".
void LoadAllCaptions(const QList<CaptionWindow*>& windowsInOrder, const QString& captionFilePath);

// The captions, then the messages of the table's language from the program
// folder. A language other than 1 to 5 keeps the captions the windows have
// and the built-in messages, logged once.
void loadLanguage(const SettingsTable& table, const QString& programFolder,
                  const QList<CaptionWindow*>& windowsInOrder, QStringList& messages);

// Language menu entry n: stores n in cell (2, 12) and reloads both files,
// also when n is the language already in use. Ticking the entry is the
// menu's own business.
void mnbLA_Click(int language, SettingsTable& table, const QString& programFolder,
                 const QList<CaptionWindow*>& windowsInOrder, QStringList& messages);

}  // namespace vq
