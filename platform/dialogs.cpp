/*
 * Puts the program's modal questions to whoever answers them: the ask functions look up the
 * answerer in force for the kind of question and return its answer as a plain value. By default
 * that answerer builds a Qt dialog, runs it through execListed and turns its result into the
 * answer. The running dialogs share one list, from which cancelOpenDialogs can end them.
 * ScopedAnswers swaps the answerers for desks that record each question and answer from a function
 * or a queue, then puts the earlier ones back. Its scopes have to end in the reverse order of
 * their creation.
 */
#include "platform/dialogs.h"

#include "platform/user_settings.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <utility>

namespace vq::dialogs {
namespace {

// The toolkit dialogs running now, innermost last, so that the program's
// close can end them.
QList<QPointer<QDialog>>& openDialogs() {
    // The entries are guarded pointers: a dialog destroyed while listed turns its entry null
    // instead of leaving it dangling.
    static QList<QPointer<QDialog>> open;
    return open;
}

// Runs a dialog modally, listed among the open ones while it runs. A parent
// destroyed meanwhile (the program shutting down) takes the dialog with it:
// the answer is then Cancel, and the pointer is let go rather than deleted twice.
int execListed(QDialog& dialog) {
    const QPointer<QDialog> alive(&dialog);
    openDialogs().append(alive);
    const int result = dialog.exec();
    // If the dialog was destroyed while it ran, both this pointer and its list entry are null by
    // now, so the comparison still matches and the dead entry goes.
    openDialogs().removeAll(alive);
    return alive ? result : QDialog::Rejected;
}

// The same for a dialog owned by a unique_ptr. When the parent has already deleted the dialog, the
// pointer is released and left null, so callers have to look at the result before they use the
// dialog; a destroyed one always reports Rejected.
template <typename Dialog>
int execListed(std::unique_ptr<Dialog>& dialog) {
    const QPointer<QDialog> alive(dialog.get());
    const int result = execListed(*dialog);
    if (alive) return result;
    [[maybe_unused]] Dialog* gone = dialog.release();
    return QDialog::Rejected;
}

// Returns an empty string on cancel. Without a parent the dialog lives for this one question; with
// one, the window's kept dialog is used.
QString runFileDialog(QWidget* parent, const FileQuestion& question) {
    if (!parent) {
        std::unique_ptr<QFileDialog> dialog = makeFileDialog(nullptr, question);
        if (execListed(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
        return dialog->selectedFiles().constFirst();
    }
    // The window's dialog for this purpose, which goes with the window.
    QFileDialog& dialog = fileDialogFor(*parent, question);
    // The order of the tests matters: if the window went while the dialog ran, the reference is
    // dead, and the Rejected result stops the expression before it is touched.
    if (execListed(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// Sets the dialog up for `question`, whatever an earlier question of the same
// purpose (so of the same filter) left in it.
void setUp(QFileDialog& dialog, const FileQuestion& question) {
    dialog.setWindowTitle(question.title);
    const bool open = question.mode == FileQuestion::Mode::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The folder is set before the preset name is selected, and the name field is cleared in
    // between, so a question without a file name ends up with an empty field in the right folder.
    dialog.setDirectory(question.folder);
    // Nothing of an earlier answer stays chosen: accepting as is names no file.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        if (view->selectionModel()) view->selectionModel()->clear();
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->clear();
    if (!question.fileName.isEmpty()) dialog.selectFile(QDir(question.folder).filePath(question.fileName));
}

// What tells one purpose's dialog from another's.
QString purposeOf(const FileQuestion& question) {
    // Folder and file name are left out, so questions differing in those alone share a dialog. An
    // Open question titled "Load" with filter "*.dso (*.dso)" gives "0", "Load" and the filter,
    // joined by line feeds.
    return QString::number(int(question.mode)) + QLatin1Char('\n') + question.title + QLatin1Char('\n') +
           question.filter;
}

// The dynamic property in which fileDialogFor stores a dialog's purpose and by which it finds the
// dialog again.
const char* const kPurpose = "vqFileDialogPurpose";

// A Notice counts as answered however it was closed. A YesNo is true for the Yes button alone:
// closing the box, cancelOpenDialogs and a destroyed parent all come out as No.
bool runMessageBox(QWidget* parent, const MessageQuestion& question) {
    std::unique_ptr<QMessageBox> box = makeMessageBox(parent, question);
    const int result = execListed(box);
    return question.kind == MessageQuestion::Kind::Notice || result == QMessageBox::Yes;
}

// The selected colour is read after acceptance only; a cancel gives nullopt, not the initial
// colour.
std::optional<QColor> runColourDialog(QWidget* parent, const ColourQuestion& question) {
    std::unique_ptr<QColorDialog> dialog = makeColourDialog(parent, question);
    if (execListed(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog->selectedColor();
}

// The dialog works directly on the local printer, and the answer is read back from it. The printer
// is declared first so that it outlives the dialog, which holds a pointer to it.
std::optional<PrinterChoice> runPrintSetupDialog(QWidget* parent, const PrintSetupQuestion& question) {
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<QPrintDialog> dialog = makePrintSetupDialog(parent, question, printer);
    if (execListed(dialog) != QDialog::Accepted) return std::nullopt;
    return choiceOf(printer);
}

// The answerers in force; ScopedAnswers swaps them.
FileAnswerer& fileAnswerer() {
    // Starts as the real dialog at first use. The reference lets ScopedAnswers replace the stored
    // function itself; the three slots below work the same way.
    static FileAnswerer answerer = runFileDialog;
    return answerer;
}
MessageAnswerer& messageAnswerer() {
    static MessageAnswerer answerer = runMessageBox;
    return answerer;
}
ColourAnswerer& colourAnswerer() {
    static ColourAnswerer answerer = runColourDialog;
    return answerer;
}
PrintSetupAnswerer& printSetupAnswerer() {
    static PrintSetupAnswerer answerer = runPrintSetupDialog;
    return answerer;
}

// Uses the question's own stream operator. The temporary QDebug ends with its statement and has
// written everything to the text by then, so the text is complete when returned.
QString describe(const auto& question) {
    QString text;
    QDebug(&text) << question;
    return text;
}

}  // namespace

// The folder is remembered here and not in the default answerer, so answers from ScopedAnswers
// pass through it too. The call is made for a cancel as well, with an empty string.
QString askFile(QWidget* parent, const FileQuestion& question) {
    const QString chosen = fileAnswerer()(parent, question);
    // The next save or export starts where this one went.
    rememberDocumentFolder(chosen);
    return chosen;
}

bool askMessage(QWidget* parent, const MessageQuestion& question) {
    return messageAnswerer()(parent, question);
}

std::optional<QColor> askColour(QWidget* parent, const ColourQuestion& question) {
    return colourAnswerer()(parent, question);
}

std::optional<PrinterChoice> askPrintSetup(QWidget* parent, const PrintSetupQuestion& question) {
    return printSetupAnswerer()(parent, question);
}

void cancelOpenDialogs() {
    // Innermost first: an outer dialog's loop ends only once the inner one's has.
    const QList<QPointer<QDialog>> open = openDialogs();
    // The loop walks a copy of the list, so dialogs leaving the live list cannot disturb it; one
    // destroyed along the way reads as null and is passed over.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (*it) (*it)->reject();
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text) {
    return askMessage(parent, {MessageQuestion::Kind::YesNo, title, text});
}

// The answer is dropped, since a Notice has just one.
void showMessage(QWidget* parent, const QString& title, const QString& text) {
    askMessage(parent, {MessageQuestion::Kind::Notice, title, text});
}

QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                     const QString& filter) {
    return askFile(parent, {FileQuestion::Mode::Open, title, folder, fileName, filter});
}

QString saveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                     const QString& filter) {
    return askFile(parent, {FileQuestion::Mode::Save, title, folder, fileName, filter});
}

// The filter is given here and never again: setUp leaves it alone, because a kept dialog is reused
// for questions of the same filter only.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileQuestion& question) {
    auto dialog = std::make_unique<QFileDialog>(parent, question.title, question.folder, question.filter);
    dialog->setObjectName(QStringLiteral("dialogDSO"));
    // This comes before setUp, which clears the views and the name field of the toolkit's own
    // dialog; a native dialog does not offer them as child widgets.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    setUp(*dialog, question);
    return dialog;
}

QFileDialog& fileDialogFor(QWidget& parent, const FileQuestion& question) {
    const QString purpose = purposeOf(question);
    // Only the window's own children are searched, so a dialog belonging to a widget further down
    // is not taken for this window's.
    for (QFileDialog* kept : parent.findChildren<QFileDialog*>(Qt::FindDirectChildrenOnly))
        if (kept->property(kPurpose).toString() == purpose) {
            setUp(*kept, question);
            return *kept;
        }
    // Ownership passes to the window as Qt parent, which deletes the dialog with itself; hence a
    // reference is returned and callers must not delete it.
    QFileDialog* made = makeFileDialog(&parent, question).release();
    made->setProperty(kPurpose, purpose);
    return *made;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const MessageQuestion& question) {
    std::unique_ptr<QMessageBox> box;
    if (question.kind == MessageQuestion::Kind::YesNo) {
        box = std::make_unique<QMessageBox>(QMessageBox::Question, question.title, question.text,
                                            QMessageBox::Yes | QMessageBox::No, parent);
        // Enter and the close box both answer No: nothing happens unless Yes is chosen.
        box->setDefaultButton(QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
    } else {
        // With a single button, Qt takes OK as the escape button too, so Esc and the close box
        // work without further setting.
        box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, question.title, question.text,
                                            QMessageBox::Ok, parent);
    }
    return box;
}

std::unique_ptr<QColorDialog> makeColourDialog(QWidget* parent, const ColourQuestion& question) {
    auto dialog = std::make_unique<QColorDialog>(parent);
    dialog->setObjectName(QStringLiteral("dialogGraph"));
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(question.title);
    dialog->setCurrentColor(question.initial);
    return dialog;
}

// The printer belongs to the caller and must outlive the dialog, which keeps a pointer to it and
// writes the user's choice into it.
std::unique_ptr<QPrintDialog> makePrintSetupDialog(QWidget* parent, const PrintSetupQuestion& question,
                                                   QPrinter& printer) {
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    // Made where printers are installed, the dialog turns the printer to the
    // system's default one; it opens at the current choice only when that is
    // given after it.
    applyChoice(printer, question.current);
    dialog->setObjectName(QStringLiteral("dialogDSO"));
    dialog->setWindowTitle(question.title);
    // A choice of printer and paper for later prints: no range, copies or selection to ask for.
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Accepting only chooses the printer: the button must not promise a print.
    if (auto* box = dialog->findChild<QDialogButtonBox*>())
        if (QPushButton* accept = box->button(QDialogButtonBox::Ok))
            accept->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    return dialog;
}

// nospace() would otherwise stay in force on the caller's stream; the saver puts its formatting
// back on return. The three operators below do the same.
QDebug operator<<(QDebug debug, const FileQuestion& question) {
    const QDebugStateSaver saver(debug);
    debug.nospace() << "FileQuestion(" << (question.mode == FileQuestion::Mode::Open ? "Open" : "Save")
                    << ", title " << question.title << ", folder " << question.folder << ", file "
                    << question.fileName << ", filter " << question.filter << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const MessageQuestion& question) {
    const QDebugStateSaver saver(debug);
    debug.nospace() << "MessageQuestion("
                    << (question.kind == MessageQuestion::Kind::YesNo ? "YesNo" : "Notice") << ", title "
                    << question.title << ", text " << question.text << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const ColourQuestion& question) {
    const QDebugStateSaver saver(debug);
    debug.nospace() << "ColourQuestion(title " << question.title << ", initial " << question.initial << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const PrintSetupQuestion& question) {
    const QDebugStateSaver saver(debug);
    debug.nospace() << "PrintSetupQuestion(title " << question.title << ", current " << question.current
                    << ')';
    return debug;
}

namespace {

// One kind's side of a ScopedAnswers: what it replaced, how it answers, what it was asked.
template <typename Question, typename Answer>
struct Desk {
    using Answerer = std::function<Answer(QWidget*, const Question&)>;

    // Stays false for a kind the scope did not take over, so restore leaves that kind's slot
    // alone.
    bool installed = false;
    // The answerer found in the slot, which may itself belong to an enclosing scope.
    Answerer previous;
    // Empty until an answer function is set; while it is empty the queue is used.
    Answerer answerer;
    QList<Answer> queue;
    QList<Question> asked;

    // Records the question first, so it is kept whichever way it is answered. The function goes
    // before the queue, and a queued answer is used up. With neither, the default Answer is the
    // cancel of its kind: an empty path, false for a message, nullopt for a colour or a printer.
    Answer answer(QWidget* parent, const Question& question, QStringList& unanswered) {
        asked.append(question);
        if (answerer) return answerer(parent, question);
        if (!queue.isEmpty()) return queue.takeFirst();
        const QString text = describe(question);
        unanswered.append(text);
        qWarning("No answer for %s; answered as cancelled", qPrintable(text));
        return Answer{};
    }

    // The installed function points at this desk and at the shared list, so both have to stay in
    // place and alive until restore. They do, as members of the heap-allocated State.
    void install(Answerer& slot, QStringList& unanswered) {
        previous = std::exchange(slot, [this, &unanswered](QWidget* parent, const Question& question) {
            return answer(parent, question, unanswered);
        });
        installed = true;
    }

    // Scopes must end innermost first. If B was made inside A, B puts back A's function and then A
    // the default one; the other way round, B would put back a function whose desk is gone.
    void restore(Answerer& slot) {
        if (installed) slot = std::move(previous);
    }
};

}  // namespace

// The four desks share one list of unanswered questions, so it keeps the order of asking across
// kinds.
struct ScopedAnswers::State {
    Desk<FileQuestion, QString> file;
    Desk<MessageQuestion, bool> message;
    Desk<ColourQuestion, std::optional<QColor>> colour;
    Desk<PrintSetupQuestion, std::optional<PrinterChoice>> printSetup;
    QStringList unanswered;
};

// Kinds not asked for keep their present answerer, so their questions still reach the real dialog
// or an outer scope.
ScopedAnswers::ScopedAnswers(Kinds kinds) : state_(std::make_unique<State>()) {
    State& s = *state_;
    if (kinds & Kind::File) s.file.install(fileAnswerer(), s.unanswered);
    if (kinds & Kind::Message) s.message.install(messageAnswerer(), s.unanswered);
    if (kinds & Kind::Colour) s.colour.install(colourAnswerer(), s.unanswered);
    if (kinds & Kind::PrintSetup) s.printSetup.install(printSetupAnswerer(), s.unanswered);
}

// The slots are restored while the state still exists, so no slot is left pointing at a destroyed
// desk.
ScopedAnswers::~ScopedAnswers() {
    state_->file.restore(fileAnswerer());
    state_->message.restore(messageAnswerer());
    state_->colour.restore(colourAnswerer());
    state_->printSetup.restore(printSetupAnswerer());
}

// An answer queued for a kind this scope did not take over is never drawn; the same holds for the
// other queues.
void ScopedAnswers::queueFile(const QString& path) {
    state_->file.queue.append(path);
}
void ScopedAnswers::queueMessage(bool yes) {
    state_->message.queue.append(yes);
}
void ScopedAnswers::queueColour(std::optional<QColor> colour) {
    state_->colour.queue.append(colour);
}
void ScopedAnswers::queuePrintSetup(std::optional<PrinterChoice> choice) {
    state_->printSetup.queue.append(choice);
}

// Setting an empty function hands the kind back to its queue. This goes for the other three as
// well.
void ScopedAnswers::answerFiles(FileAnswerer answerer) {
    state_->file.answerer = std::move(answerer);
}
void ScopedAnswers::answerMessages(MessageAnswerer answerer) {
    state_->message.answerer = std::move(answerer);
}
void ScopedAnswers::answerColours(ColourAnswerer answerer) {
    state_->colour.answerer = std::move(answerer);
}
void ScopedAnswers::answerPrintSetups(PrintSetupAnswerer answerer) {
    state_->printSetup.answerer = std::move(answerer);
}

// Holds the questions in the order asked, answered or not. The reference lives as long as the
// scope and grows with further questions.
const QList<FileQuestion>& ScopedAnswers::fileQuestions() const {
    return state_->file.asked;
}
const QList<MessageQuestion>& ScopedAnswers::messageQuestions() const {
    return state_->message.asked;
}
const QList<ColourQuestion>& ScopedAnswers::colourQuestions() const {
    return state_->colour.asked;
}
const QList<PrintSetupQuestion>& ScopedAnswers::printSetupQuestions() const {
    return state_->printSetup.asked;
}
const QStringList& ScopedAnswers::unanswered() const {
    return state_->unanswered;
}

}  // namespace vq::dialogs
