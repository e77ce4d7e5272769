/*
 * Builds the recording viewer's controls, lays them out and manages their captions. The
 * constructor creates the controls and then notes their designed captions in the order
 * captionControls() lists them. applyCaptions() relies on that same order to put the design back
 * before it lays another language over it. No button or slider is connected to an action here.
 */
#include "record_windows/frm_recording.h"

#include "language/caption_key.h"
#include "language/caption_text.h"
#include "platform/graph.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace vq {
namespace {

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    // The parent owns the button and deletes it. An ampersand in the caption marks the shortcut
    // letter: "&Play" answers to Alt+P.
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

FrmRecording::FrmRecording(const QString& fileName, QWidget* parent) : QWidget(parent), fileName_(fileName) {
    setObjectName(QStringLiteral("frmRecording"));
    // Without this flag a widget with a parent would be drawn inside that parent instead of as a
    // window of its own.
    setWindowFlag(Qt::Window);
    // Closing the window deletes it, so it must be created with new, and a plain pointer to it is
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    graphRecording = new Graph(this);
    graphRecording->setObjectName(QStringLiteral("graphRecording"));
    lblChannelScale = label(this, "lblChannelScale");
    lblTimeScale = label(this, "lblTimeScale");
    sldBlock = new QSlider(Qt::Horizontal, this);
    sldBlock->setObjectName(QStringLiteral("sldBlock"));
    sldBlock->setSingleStep(1);
    sldBlock->setFocusPolicy(Qt::StrongFocus);
    lblBlock = label(this, "lblBlock");
    lblBlockTime = label(this, "lblBlockTime");
    lblRange = label(this, "lblRange");
    cmdPrevious = button(this, "cmdPrevious", "Pre&vious");
    cmdPlay = button(this, "cmdPlay", "&Play");
    cmdNext = button(this, "cmdNext", "&Next");
    cmdExportBlock = button(this, "cmdExportBlock", "Export &Block");
    cmdRangeStart = button(this, "cmdRangeStart", "Range &Start");
    cmdRangeEnd = button(this, "cmdRangeEnd", "Range &End");
    cmdExportRange = button(this, "cmdExportRange", "Export &Range");
    cmdClose = button(this, "cmdClose", "&Close");
    const auto key = [this](const char* name, const char* text) {
        return new CaptionKey(QString::fromLatin1(name), QString::fromUtf8(text), this);
    };
    capPlay = key("capPlay", "&Play");
    capPause = key("capPause", "P&ause");
    capBlock = key("capBlock", "Block %1 of %2");
    capRange = key("capRange", "Range: %1 to %2");
    capVoltsDiv = key("capVoltsDiv", "Volts/Div");
    capSecDiv = key("capSecDiv", "SEC/Div");
    capTimeAxis = key("capTimeAxis", "Time");
    capNotRead = key("capNotRead", "This block cannot be read.");

    auto* scales = new QHBoxLayout;
    scales->addWidget(lblChannelScale);
    scales->addStretch(1);
    scales->addWidget(lblTimeScale);
    auto* position = new QHBoxLayout;
    position->addWidget(lblBlock);
    position->addStretch(1);
    position->addWidget(lblBlockTime);
    auto* steps = new QHBoxLayout;
    for (QPushButton* b : {cmdPrevious, cmdPlay, cmdNext}) steps->addWidget(b);
    steps->addStretch(1);
    steps->addWidget(cmdExportBlock);
    steps->addWidget(cmdClose);
    auto* range = new QHBoxLayout;
    range->addWidget(cmdRangeStart);
    range->addWidget(cmdRangeEnd);
    // The label takes the row's spare width, which keeps Export Range at the right edge as the
    // range text changes.
    range->addWidget(lblRange, 1);
    range->addWidget(cmdExportRange);

    auto* column = new QVBoxLayout(this);
    // The graph alone has a stretch factor, so extra height goes to it.
    column->addWidget(graphRecording, 1);
    column->addLayout(scales);
    column->addWidget(sldBlock);
    column->addLayout(position);
    column->addLayout(steps);
    column->addLayout(range);

    // This must come after the last control and key is created, since the list holds the member
    // pointers as they are now.
    for (const QObject* control : captionControls()) designCaptions_ << captionOf(control);
    setWindowCaption(kDesignCaption);
}

FrmRecording::~FrmRecording() = default;

void FrmRecording::setWindowCaption(const QString& caption) {
    caption_ = caption;
    // For a file named run.vqrec the designed title is "Recording - run.vqrec".
    setWindowTitle(caption_ + QStringLiteral(" - ") + fileName_);
}

QList<QObject*> FrmRecording::captionControls() const {
    // The play button shows capPlay or capPause, as it plays or not.
    return {cmdPrevious,    cmdNext,     cmdExportBlock, cmdRangeStart, cmdRangeEnd,
            cmdExportRange, cmdClose,    capPlay,        capPause,      capBlock,
            capRange,       capVoltsDiv, capSecDiv,      capTimeAxis,   capNotRead};
}

void FrmRecording::applyCaptions(const CaptionText& captions) {
    const QList<QObject*> controls = captionControls();
    // Back to the design first; otherwise a text the new language lacks would stay in the language
    // shown before.
    for (qsizetype i = 0; i < controls.size(); ++i) setCaptionOf(controls[i], designCaptions_.value(i));
    setWindowCaption(kDesignCaption);
    captions.applyTo(*this);
    // Sent last, so that listeners read the final captions when they rebuild texts such as "Block
    // 12 of 340".
    emit captionsChanged();
}

}  // namespace vq
