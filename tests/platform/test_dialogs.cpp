// The dialog seam: the real dialogs as built (never shown), and the scoped
// answerers that stand in for them.

#include "platform/dialogs.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace vq::dialogs;

using Mode = FileQuestion::Mode;

// The tests fall into two groups. The first inspects dialogs made by the builder functions without
// running them. The second calls the asking functions, which find the live ScopedAnswers without
// being handed it, so each of those tests creates its scope before the first question.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void fileDialogIsBuiltFromTheQuestion_data();
    void fileDialogIsBuiltFromTheQuestion();
    void onePurposeKeepsOneFileDialog();
    void yesNoBoxDefaultsToNo();
    void noticeHasOnlyOk();
    void colourDialogStartsAtTheInitialColour();
    void printSetupDialogStartsAtTheCurrentPrinter();
    void shorthandsAskTheirQuestion();
    void queuedAnswersAreGivenInOrder();
    void answererFunctionSeesTheParentAndWinsOverTheQueue();
    void questionWithoutAnswerIsCancelledAndKept();
    void scopesNestAndRestoreThePreviousAnswerer();
};

// Four situations, each run with a new dialog and with one kept from an earlier question, so that
// reuse must give the same result as building. Enum values travel as int and are cast back in the
// test. A save accepts any file name because the file may not exist yet, while an open demands an
// existing one.
void TestDialogs::fileDialogIsBuiltFromTheQuestion_data() {
    QTest::addColumn<bool>("reused");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<bool>("presetExists");
    QTest::addColumn<int>("acceptMode");
    QTest::addColumn<int>("fileMode");
    QTest::newRow("open an existing preset")
        << false << int(Mode::Open) << "default.dso" << true << int(QFileDialog::AcceptOpen)
        << int(QFileDialog::ExistingFile);
    QTest::newRow("save over an existing preset")
        << false << int(Mode::Save) << "default.dso" << true << int(QFileDialog::AcceptSave)
        << int(QFileDialog::AnyFile);
    QTest::newRow("save under a new name") << false << int(Mode::Save) << "new.dso" << false
                                           << int(QFileDialog::AcceptSave) << int(QFileDialog::AnyFile);
    // The folder does hold default.dso here, so the row shows that a file lying there is not
    // preselected unless the question names it.
    QTest::newRow("open without a preset") << false << int(Mode::Open) << "" << true
                                           << int(QFileDialog::AcceptOpen) << int(QFileDialog::ExistingFile);
    QTest::newRow("open an existing preset, kept from an earlier question")
        << true << int(Mode::Open) << "default.dso" << true << int(QFileDialog::AcceptOpen)
        << int(QFileDialog::ExistingFile);
    QTest::newRow("save over an existing preset, kept from an earlier question")
        << true << int(Mode::Save) << "default.dso" << true << int(QFileDialog::AcceptSave)
        << int(QFileDialog::AnyFile);
    QTest::newRow("save under a new name, kept from an earlier question")
        << true << int(Mode::Save) << "new.dso" << false << int(QFileDialog::AcceptSave)
        << int(QFileDialog::AnyFile);
    QTest::newRow("open without a preset, kept from an earlier question")
        << true << int(Mode::Open) << "" << true << int(QFileDialog::AcceptOpen)
        << int(QFileDialog::ExistingFile);
}

// Builds the question from the row and compares the resulting dialog with it, property by
// property. The dialog is only inspected, so no event loop runs and nothing waits for a user.
void TestDialogs::fileDialogIsBuiltFromTheQuestion() {
    QFETCH(int, mode);
    QFETCH(QString, preset);
    QFETCH(bool, presetExists);
    QFETCH(int, acceptMode);
    QFETCH(int, fileMode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile existing(dir.filePath(QStringLiteral("default.dso")));
    // Opening for writing creates the file. It is needed where the preset has to exist; in the
    // new-name rows default.dso stays absent.
    if (presetExists) QVERIFY(existing.open(QIODevice::WriteOnly));
    const FileQuestion question{Mode(mode), QStringLiteral("Pick a setup"), dir.path(), preset,
                                QStringLiteral("*.dso (*.dso)")};
    // This second file exists in each row, so the earlier question has something real to select
    // and the reused dialog has a selection to lose.
    QFile other(dir.filePath(QStringLiteral("other.dso")));
    QVERIFY(other.open(QIODevice::WriteOnly));

    // Made for this question, and kept from an earlier question of the same
    // purpose that chose another file of the folder: both as the question says.
    QWidget parent;
    QFETCH(bool, reused);
    if (reused) {
        // Only the file name differs, and the file name is not part of a dialog's purpose, so the
        // next question gets this same dialog back.
        FileQuestion earlier = question;
        earlier.fileName = QStringLiteral("other.dso");
        QFileDialog& first = fileDialogFor(parent, earlier);
        // Proves that the old selection is really in place; without it, the later checks could not
        // show that it was replaced.
        QCOMPARE(first.selectedFiles(), QStringList{other.fileName()});
    }
    QFileDialog* const dialog = &fileDialogFor(parent, question);
    // One child even in the reused rows: a second dialog built for the same purpose would make it
    // two.
    QCOMPARE(parent.findChildren<QFileDialog*>().size(), 1);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), &parent);
    QCOMPARE(dialog->objectName(), QStringLiteral("dialogDSO"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Pick a setup"));
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(int(dialog->acceptMode()), acceptMode);
    QCOMPARE(int(dialog->fileMode()), fileMode);
    QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.dso (*.dso)")});
    const QStringList selected = dialog->selectedFiles();
    // With nothing chosen, QFileDialog may still return the folder itself as the selection. The
    // test therefore accepts entries as long as none of them is a file, instead of asking for an
    // empty list.
    if (preset.isEmpty()) {
        // Nothing preselected: accepting as is would name no file.
        for (const QString& path : selected) QVERIFY2(!QFileInfo(path).isFile(), qPrintable(path));
    } else {
        QCOMPARE(selected, QStringList{QDir(dir.path()).filePath(preset)});
    }
}

// Mode, title, filter and window together decide which dialog is used. The same question asked
// twice must return the same object, and changing any one of the four must return another.
void TestDialogs::onePurposeKeepsOneFileDialog() {
    const FileQuestion open{Mode::Open, QStringLiteral("Load setup"), QDir::tempPath(), QString(),
                            QStringLiteral("*.dso (*.dso)")};
    // On the heap, because the test deletes the window itself further down to see its dialogs go.
    auto* window = new QWidget;
    // QPointer turns null when its object is deleted, so the last check can be made without
    // touching freed memory.
    const QPointer<QFileDialog> dialog = &fileDialogFor(*window, open);
    QCOMPARE(&fileDialogFor(*window, open), dialog.data());

    // Another mode, title or filter is another purpose; another window has dialogs of its own.
    FileQuestion save = open;
    save.mode = Mode::Save;
    FileQuestion titled = open;
    titled.title = QStringLiteral("Load overlay");
    FileQuestion filtered = open;
    filtered.filter = QStringLiteral("*.csv (*.csv)");
    QWidget otherWindow;
    for (QFileDialog* other : {&fileDialogFor(*window, save), &fileDialogFor(*window, titled),
                               &fileDialogFor(*window, filtered), &fileDialogFor(otherWindow, open)})
        QVERIFY(other != dialog.data());
    // The open, save, retitled and refiltered dialogs. The fifth belongs to the other window and
    // is not counted here.
    QCOMPARE(window->findChildren<QFileDialog*>().size(), 4);
    QCOMPARE(&fileDialogFor(*window, save), &fileDialogFor(*window, save));

    // The dialogs go with their window.
    delete window;
    QVERIFY(dialog.isNull());
}

// No is both the default and the escape button, so neither Enter nor Escape on a freshly opened
// box can confirm the question.
void TestDialogs::yesNoBoxDefaultsToNo() {
    QWidget parent;
    const std::unique_ptr<QMessageBox> box = makeMessageBox(
        &parent, {MessageQuestion::Kind::YesNo, QStringLiteral("vq410"), QStringLiteral("Quit?")});
    QVERIFY(!box->isVisible());
    QCOMPARE(box->parentWidget(), &parent);
    QCOMPARE(box->windowTitle(), QStringLiteral("vq410"));
    QCOMPARE(box->text(), QStringLiteral("Quit?"));
    QCOMPARE(box->icon(), QMessageBox::Question);
    QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // The cast gives both sides the same pointer type, which QCOMPARE requires: defaultButton
    // returns a QPushButton, button a QAbstractButton.
    QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::No));
}

// A notice offers nothing to decide, so it carries one button and no icon. It is built without a
// parent, which the builder must accept.
void TestDialogs::noticeHasOnlyOk() {
    const std::unique_ptr<QMessageBox> box = makeMessageBox(
        nullptr, {MessageQuestion::Kind::Notice, QStringLiteral("Saved"), QStringLiteral("Done.")});
    QCOMPARE(box->windowTitle(), QStringLiteral("Saved"));
    QCOMPARE(box->text(), QStringLiteral("Done."));
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The title and the starting colour come from the question. Qt's own dialog is asked for instead
// of the platform's.
void TestDialogs::colourDialogStartsAtTheInitialColour() {
    QWidget parent;
    const QColor initial(12, 200, 34);
    const std::unique_ptr<QColorDialog> dialog =
        makeColourDialog(&parent, {QStringLiteral("Trace colour"), initial});
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), &parent);
    QCOMPARE(dialog->objectName(), QStringLiteral("dialogGraph"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Trace colour"));
    QCOMPARE(dialog->currentColor(), initial);
    QVERIFY(dialog->testOption(QColorDialog::DontUseNativeDialog));
}

// The dialog opens at the current choice, here the PDF file in the program
// folder, also where printers are installed and one is the system's default.
void TestDialogs::printSetupDialogStartsAtTheCurrentPrinter() {
    QWidget parent;
    vq::PrinterChoice current;
    current.pdfFile = QStringLiteral("/home/u/vq410/print.pdf");
    current.pageSize = QPageSize(QPageSize::Letter);
    // The dialog works on this printer and keeps a pointer to it, so the printer is declared first
    // and is destroyed after the dialog.
    QPrinter printer;
    const std::unique_ptr<QPrintDialog> dialog =
        makePrintSetupDialog(&parent, {QStringLiteral("Print Setup"), current}, printer);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), &parent);
    QCOMPARE(dialog->objectName(), QStringLiteral("dialogDSO"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Print Setup"));
    QCOMPARE(dialog->printer(), &printer);
    QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintToFile));
    QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintShowPageSize));
    // A setup has no document behind it, so the choices of a selection or a page range have to be
    // off.
    QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintSelection));
    QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    // The builder writes the choice into the printer before the dialog is shown: PDF output, the
    // file name and landscape pages.
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.outputFileName(), current.pdfFile);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Reading the choice back from the printer must give the one put in, here with the PDF file
    // and Letter paper, so nothing is lost on the way through QPrinter.
    QCOMPARE(vq::choiceOf(printer), current);
}

// Each kind of question has its own queue, so the order between files and messages does not
// matter. The save question names the folder /b yet gets /a/save.dso: a queued answer is returned
// as it stands. The plain notice is recorded as a message question too.
void TestDialogs::shorthandsAskTheirQuestion() {
    ScopedAnswers answers;
    answers.queueFile(QStringLiteral("/a/open.dso"));
    answers.queueFile(QStringLiteral("/a/save.dso"));
    answers.queueMessage(true);
    answers.queueMessage(true);
    QCOMPARE(openFileName(nullptr, "Open", "/a", "x.dso", "*.dso (*.dso)"), QStringLiteral("/a/open.dso"));
    QCOMPARE(saveFileName(nullptr, "Save", "/b", "", "*.txt (*.txt)"), QStringLiteral("/a/save.dso"));
    QVERIFY(askYesNo(nullptr, "Close", "Really?"));
    showMessage(nullptr, "Note", "Saved.");
    QCOMPARE(answers.fileQuestions(),
             (QList<FileQuestion>{{Mode::Open, "Open", "/a", "x.dso", "*.dso (*.dso)"},
                                  {Mode::Save, "Save", "/b", "", "*.txt (*.txt)"}}));
    QCOMPARE(answers.messageQuestions(),
             (QList<MessageQuestion>{{MessageQuestion::Kind::YesNo, "Close", "Really?"},
                                     {MessageQuestion::Kind::Notice, "Note", "Saved."}}));
    QCOMPARE(answers.unanswered(), QStringList{});
}

// The queued answers of each kind differ, so a swapped order would show. An empty optional is a
// real answer meaning cancelled: it comes back as no value, and the list of unanswered questions
// stays empty.
void TestDialogs::queuedAnswersAreGivenInOrder() {
    ScopedAnswers answers;
    answers.queueMessage(false);
    answers.queueMessage(true);
    answers.queueColour(QColor(Qt::red));
    answers.queueColour(std::nullopt);
    vq::PrinterChoice pdf;
    pdf.pdfFile = QStringLiteral("/a/print.pdf");
    answers.queuePrintSetup(pdf);
    answers.queuePrintSetup(std::nullopt);
    const MessageQuestion ask{MessageQuestion::Kind::YesNo, "t", "q"};
    QCOMPARE(askMessage(nullptr, ask), false);
    QCOMPARE(askMessage(nullptr, ask), true);
    const ColourQuestion colour{"c", QColor(Qt::blue)};
    QCOMPARE(askColour(nullptr, colour), std::optional<QColor>(QColor(Qt::red)));
    QCOMPARE(askColour(nullptr, colour), std::optional<QColor>());
    QCOMPARE(answers.messageQuestions().size(), 2);
    QCOMPARE(answers.colourQuestions(), (QList<ColourQuestion>{colour, colour}));
    const PrintSetupQuestion setup{"Print Setup", {}};
    QCOMPARE(askPrintSetup(nullptr, setup), std::optional<vq::PrinterChoice>(pdf));
    QCOMPARE(askPrintSetup(nullptr, setup), std::optional<vq::PrinterChoice>());
    QCOMPARE(answers.printSetupQuestions(), (QList<PrintSetupQuestion>{setup, setup}));
    QCOMPARE(answers.unanswered(), QStringList{});
}

// An answerer function is called with each question and can work out its reply, here from the
// folder: /here gives /here/picked.dso. The queued path is passed over, the parent arrives
// unchanged even when null, and both questions are still recorded.
void TestDialogs::answererFunctionSeesTheParentAndWinsOverTheQueue() {
    QWidget window;
    ScopedAnswers answers;
    answers.queueFile(QStringLiteral("/from/the/queue"));
    QList<QWidget*> parents;
    answers.answerFiles([&](QWidget* parent, const FileQuestion& q) {
        parents << parent;
        return q.folder + QStringLiteral("/picked.dso");
    });
    QCOMPARE(askFile(&window, {Mode::Save, "Save", "/here", "", ""}), QStringLiteral("/here/picked.dso"));
    QCOMPARE(askFile(nullptr, {Mode::Open, "Open", "/there", "", ""}), QStringLiteral("/there/picked.dso"));
    QCOMPARE(parents, (QList<QWidget*>{&window, nullptr}));
    QCOMPARE(answers.fileQuestions().size(), 2);
}

// The first question uses up the only queued answer, so the identical second one finds none. A
// question without an answer warns and returns the cancelled result of its kind: an empty name,
// false or no value.
void TestDialogs::questionWithoutAnswerIsCancelledAndKept() {
    ScopedAnswers answers;
    answers.queueFile(QStringLiteral("/only/one.dso"));
    QCOMPARE(openFileName(nullptr, "Load", "/f", "default.dso", "*.dso (*.dso)"),
             QStringLiteral("/only/one.dso"));

    // The expected warning is announced before the call that causes it. Qt Test also fails the
    // test if an announced message does not come, so this checks the warning as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^No answer for FileQuestion\\(Open, title \"Load\""));
    QCOMPARE(openFileName(nullptr, "Load", "/f", "default.dso", "*.dso (*.dso)"), QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^No answer for MessageQuestion\\(YesNo"));
    QVERIFY(!askYesNo(nullptr, "Close", "Really?"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^No answer for ColourQuestion"));
    QCOMPARE(askColour(nullptr, {"Colour", QColor(Qt::green)}), std::optional<QColor>());
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^No answer for PrintSetupQuestion\\(title \"Print"));
    QCOMPARE(askPrintSetup(nullptr, {"Print Setup", {}}), std::optional<vq::PrinterChoice>());

    // Both file questions are recorded, but only the second is among the four unanswered, which
    // are kept in the order asked: file, message, colour, print setup.
    QCOMPARE(answers.fileQuestions().size(), 2);
    const QStringList unanswered = answers.unanswered();
    QCOMPARE(unanswered.size(), 4);
    // The descriptions must carry details of the question, so that a failing test tells which one
    // lacked its answer.
    QVERIFY2(unanswered[0].contains("\"Load\"") && unanswered[0].contains("\"default.dso\""),
             qPrintable(unanswered[0]));
    QVERIFY2(unanswered[1].contains("\"Really?\""), qPrintable(unanswered[1]));
    QVERIFY2(unanswered[2].contains("\"Colour\""), qPrintable(unanswered[2]));
    QVERIFY2(unanswered[3].contains("print.pdf") || unanswered[3].contains("PDF"), qPrintable(unanswered[3]));
}

// A scope can take over a single kind of question. While the inner one lives it answers files and
// the outer one keeps the messages; when it ends, files go to the outer one again.
void TestDialogs::scopesNestAndRestoreThePreviousAnswerer() {
    const MessageQuestion ask{MessageQuestion::Kind::YesNo, "t", "q"};
    ScopedAnswers outer;
    outer.answerFiles([](QWidget*, const FileQuestion&) { return QStringLiteral("outer"); });
    outer.answerMessages([](QWidget*, const MessageQuestion&) { return true; });
    {
        ScopedAnswers inner(ScopedAnswers::Kind::File);
        inner.queueFile(QStringLiteral("inner"));
        QCOMPARE(askFile(nullptr, {}), QStringLiteral("inner"));
        // Kinds the inner scope was not given still reach the outer one.
        QVERIFY(askMessage(nullptr, ask));
        QCOMPARE(inner.messageQuestions().size(), 0);
    }
    // The inner scope was destroyed at the closing brace. The outer one has now recorded one file
    // question, not two, because the one asked inside was kept by the inner scope alone.
    QCOMPARE(askFile(nullptr, {}), QStringLiteral("outer"));
    QCOMPARE(outer.fileQuestions().size(), 1);
    QCOMPARE(outer.messageQuestions().size(), 1);
    QCOMPARE(outer.unanswered(), QStringList{});
}

// Supplies a main function that creates the application object first; the dialogs are widgets and
// cannot be built without it.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
