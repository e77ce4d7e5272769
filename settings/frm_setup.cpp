/*
 * Shows a report in a text box and hands its text back for saving or printing. Line ends are
 * converted at the border: showReport turns CR LF into the single LF the box works with, and
 * reportText and textToPrint restore CR LF on the way out.
 */
#include "settings/frm_setup.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vq {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kReportPoints = 11;

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Buttons in a dialog are auto-default, so one with the focus would take over Enter; switched
    // off, Close stays the default.
    b->setAutoDefault(false);
    return b;
}

// The box holds one block per line: CR LF would count as two line breaks.
QString withLineEnds(QString text) {
    // A cursor's selected text separates lines with U+2029, toPlainText with LF. Both become LF
    // first, so one last pass yields CR LF: "A", U+2029, "B" ends as "A\r\nB". Text already
    // holding CR LF would get a second CR.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), kLineEnd);
}

}  // namespace

FrmSetup::FrmSetup(QWidget* parent) : CaptionDialog(WindowId::Setup, parent) {
    txtSetup = new QPlainTextEdit(this);
    txtSetup->setObjectName(QStringLiteral("txtSetup"));
    QFont face(QStringLiteral("Times New Roman"), kReportPoints);
    face.setStyleHint(QFont::Serif);
    txtSetup->setFont(face);
    txtSetup->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSetup->setMinimumSize(480, 300);
    cmdPrint = captioned(button(QStringLiteral("cmdPrint"), QStringLiteral("Print"), this));
    cmdSave = captioned(button(QStringLiteral("cmdSave"), QStringLiteral("Save"), this));
    cmdOK = captioned(button(QStringLiteral("cmdOK"), QStringLiteral("Close"), this));
    cmdOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdSave);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(txtSetup, 1);
    layout->addLayout(buttons);
    resize(600, 540);  // the report scrolls; the window fits a 600-pixel screen
}

void FrmSetup::showReport(const QString& text) {
    QString lines = text;
    lines.replace(kLineEnd, QStringLiteral("\n"));
    txtSetup->setPlainText(lines);
}

// Reads the box, not the string given to showReport, so edits made there are included.
QString FrmSetup::reportText() const {
    return withLineEnds(txtSetup->toPlainText());
}

QString FrmSetup::textToPrint() const {
    const QTextCursor cursor = txtSetup->textCursor();
    return cursor.hasSelection() ? withLineEnds(cursor.selectedText()) : reportText();
}

}  // namespace vq
