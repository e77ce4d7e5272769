// Caption files: any text applied to windows of every kind of control, a
// control array among them, and to a window the text may not address.
#include "fuzz/fuzz_support.h"

#include "language/caption_text.h"
#include "tests/localisation/fake_window.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>

#include <memory>

using namespace vq;

namespace {

std::unique_ptr<FakeWindow> mainWindow() {
    auto window = std::make_unique<FakeWindow>(QStringLiteral("frmDSO"), QStringLiteral("Oscilloscope"));
    window->add<QMenu>(QStringLiteral("mnuFile"), QStringLiteral("File"));
    window->add<QAction>(QStringLiteral("mnuExit"), QStringLiteral("Exit"));
    window->add<QPushButton>(QStringLiteral("cmdStart"), QStringLiteral("Connect"));
    for (int k = 0; k < 3; ++k)
        window->add<QPushButton>(QStringLiteral("cmdCh"), QStringLiteral("Ch %1").arg(k));
    window->add<QLineEdit>(QStringLiteral("txtMsg"));
    window->add<QLabel>(QStringLiteral("lblStatus"), QStringLiteral("Standby"));
    window->add<QGroupBox>(QStringLiteral("fraTrig"), QStringLiteral("Trigger"));
    window->add<QCheckBox>(QStringLiteral("chkCh1"), QStringLiteral("CH1"));
    window->add<QRadioButton>(QStringLiteral("optAuto"), QStringLiteral("Auto"));
    return window;
}

std::unique_ptr<FakeWindow> dialogWindow() {
    auto window = std::make_unique<FakeWindow>(QStringLiteral("frmTrig"), QStringLiteral("Trigger"));
    window->add<QPushButton>(QStringLiteral("cmdOK"), QStringLiteral("OK"));
    window->add<QLabel>(QStringLiteral("lblLevel"), QStringLiteral("Level"));
    return window;
}

QList<QString> captionsOf(const FakeWindow& window) {
    QList<QString> captions{window.windowCaption()};
    for (const QObject* control : window.captionControls()) captions << captionOf(control);
    return captions;
}

// A caption a dumped template carries back unchanged: one line, no commas,
// no blanks at its ends (lines are trimmed when read).
bool survivesTemplate(const QString& caption) {
    return caption.trimmed() == caption && !caption.contains(QLatin1Char(',')) &&
           !caption.contains(QLatin1Char('\n')) && !caption.contains(QLatin1Char('\r'));
}

void applyAndCheck(const CaptionText& captions, FakeWindow& window) {
    const bool applied = captions.applyTo(window);
    const QList<QString> once = captionsOf(window);
    // Matching goes by control name, never by caption, so applying again changes nothing.
    fuzz::check(captions.applyTo(window) == applied, "a second application found no section");
    fuzz::check(captionsOf(window) == once, "a second application changed the captions");

    // The window's dump, loaded into a fresh copy, gives the same captions.
    for (const QString& caption : once)
        if (!survivesTemplate(caption)) return;
    auto fresh = window.windowName() == QLatin1String("frmDSO") ? mainWindow() : dialogWindow();
    fuzz::check(LoadCaptions(*fresh, DumpCaptions(window)),
                "a dumped template has no section for its window");
    fuzz::check(captionsOf(*fresh) == once, "a dumped template does not restore the captions");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv, fuzz::AppKind::Widgets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startInput();
    // Decoded as a caption file is read: UTF-8, or Latin-1 when it is not valid UTF-8.
    const QByteArray bytes = fuzz::bytesOf(data, size);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);

    const CaptionText captions(text);
    auto main = mainWindow();
    auto dialog = dialogWindow();
    applyAndCheck(captions, *main);
    applyAndCheck(captions, *dialog);
    return 0;
}
