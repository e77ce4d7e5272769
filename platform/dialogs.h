#pragma once

#include "platform/printer.h"

#include <QColor>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QColorDialog;
class QDebug;
class QFileDialog;
class QMessageBox;
class QPrintDialog;
class QPrinter;
class QWidget;

// Every toolkit dialog of the program goes through this seam: what is asked is
// a value, answered by a replaceable function that runs the real modal dialog
// by default. Tests replace the answerers with ScopedAnswers.
namespace vq::dialogs {

struct FileQuestion {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString folder;
    QString fileName;  // preset name, selected in `folder`; may be empty
    QString filter;    // in the toolkit's form, e.g. "*.dso (*.dso)"
    bool operator==(const FileQuestion&) const = default;
};

struct MessageQuestion {
    enum class Kind { Notice, YesNo };
    Kind kind = Kind::Notice;
    QString title;
    QString text;
    bool operator==(const MessageQuestion&) const = default;
};

struct ColourQuestion {
    QString title;
    QColor initial;
    bool operator==(const ColourQuestion&) const = default;
};

// The printer-setup dialog: which printer (or PDF file) the next print goes
// to, its paper, orientation and colour mode.
struct PrintSetupQuestion {
    QString title;
    PrinterChoice current;
    bool operator==(const PrintSetupQuestion&) const = default;
};

// The answer to a file question is the chosen full path, empty when cancelled;
// to a message, Yes for YesNo (a Notice answers true once seen); to a colour,
// the chosen colour, nullopt when cancelled; to a print setup, the printer
// chosen, nullopt when cancelled.
using FileAnswerer = std::function<QString(QWidget* parent, const FileQuestion&)>;
using MessageAnswerer = std::function<bool(QWidget* parent, const MessageQuestion&)>;
using ColourAnswerer = std::function<std::optional<QColor>(QWidget* parent, const ColourQuestion&)>;
using PrintSetupAnswerer =
    std::function<std::optional<PrinterChoice>(QWidget* parent, const PrintSetupQuestion&)>;

QString askFile(QWidget* parent, const FileQuestion& question);
bool askMessage(QWidget* parent, const MessageQuestion& question);
std::optional<QColor> askColour(QWidget* parent, const ColourQuestion& question);
std::optional<PrinterChoice> askPrintSetup(QWidget* parent, const PrintSetupQuestion& question);

// Ends every toolkit dialog running now as its Cancel (No for a question),
// innermost first: the program is closing. Its asker goes on as if the user
// had cancelled.
void cancelOpenDialogs();

// Shorthands that build the question and ask it.
bool askYesNo(QWidget* parent, const QString& title, const QString& text);
void showMessage(QWidget* parent, const QString& title, const QString& text);
QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                     const QString& filter);
QString saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                     const QString& filter);

// The real dialogs, built but not shown; the default answerers exec() them.
// File and colour dialogs are the toolkit's own (non-native) so they behave the
// same on every desktop.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileQuestion& question);
// The file dialog of the question's purpose (the asking window, open or save,
// title and filter): made the first time, then kept as a child of the window
// and set up afresh from each question, so a question does not pay for a new
// dialog and the dialog keeps its size and the folders visited. The default
// answerer uses it; a question without a window gets a dialog of its own.
QFileDialog& fileDialogFor(QWidget& parent, const FileQuestion& question);
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const MessageQuestion& question);
std::unique_ptr<QColorDialog> makeColourDialog(QWidget* parent, const ColourQuestion& question);
// The toolkit's print dialog over `printer`, which it is given set up as the
// question's current choice; choiceOf(printer) is the answer once accepted.
std::unique_ptr<QPrintDialog> makePrintSetupDialog(QWidget* parent, const PrintSetupQuestion& question,
                                                   QPrinter& printer);

// For failure messages of tests and for logs.
QDebug operator<<(QDebug debug, const FileQuestion& question);
QDebug operator<<(QDebug debug, const MessageQuestion& question);
QDebug operator<<(QDebug debug, const ColourQuestion& question);
QDebug operator<<(QDebug debug, const PrintSetupQuestion& question);

// While it lives, answers the questions of the given kinds instead of the
// previous answerers, which it puts back when it goes; scopes nest. It keeps
// every question asked. A question is answered by the function set for its
// kind, else by the next queued answer; one with neither is answered
// cancel/No, kept in unanswered() and reported as a warning, so a test fails
// on it instead of waiting for a dialog nobody closes.
class ScopedAnswers {
public:
    enum class Kind { File = 0x1, Message = 0x2, Colour = 0x4, PrintSetup = 0x8 };
    Q_DECLARE_FLAGS(Kinds, Kind)

    explicit ScopedAnswers(Kinds kinds = {Kind::File, Kind::Message, Kind::Colour, Kind::PrintSetup});
    ~ScopedAnswers();
    ScopedAnswers(const ScopedAnswers&) = delete;
    ScopedAnswers& operator=(const ScopedAnswers&) = delete;

    // Answers used one per question, in order.
    void queueFile(const QString& path);  // empty: cancel
    void queueMessage(bool yes);
    void queueColour(std::optional<QColor> colour);             // nullopt: cancel
    void queuePrintSetup(std::optional<PrinterChoice> choice);  // nullopt: cancel

    // Answers every question of its kind, ahead of any queue.
    void answerFiles(FileAnswerer answerer);
    void answerMessages(MessageAnswerer answerer);
    void answerColours(ColourAnswerer answerer);
    void answerPrintSetups(PrintSetupAnswerer answerer);

    const QList<FileQuestion>& fileQuestions() const;
    const QList<MessageQuestion>& messageQuestions() const;
    const QList<ColourQuestion>& colourQuestions() const;
    const QList<PrintSetupQuestion>& printSetupQuestions() const;
    // The questions that found no answer, described, in the order asked.
    const QStringList& unanswered() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ScopedAnswers::Kinds)

}  // namespace vq::dialogs
