// The program's style draws what Fusion draws, without the toolkit loading
// its image format plugins for the pictures of a first paint.

#include "platform/program_style.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// On Linux this lists the files mapped into the process, and Qt keeps its image plugins in a
// folder called imageformats. Where the list cannot be read, the answer is false.
bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("imageformats");
}

// Group boxes of every kind, drawn in `style`.
QImage groupBoxes(QStyle* style) {
    QWidget page;
    // A style set on a widget does not pass to its children, so each box below is given it as
    // well.
    page.setStyle(style);
    auto* layout = new QVBoxLayout(&page);
    for (const bool titled : {true, false}) {
        for (const bool checkable : {false, true}) {
            auto* box = new QGroupBox(titled ? QStringLiteral("Channel Display") : QString());
            box->setStyle(style);
            box->setCheckable(checkable);
            box->setMinimumSize(220, 60);
            // The layout makes the page the box's parent, so the boxes are deleted with the page.
            layout->addWidget(box);
        }
    }
    // The page is never shown, so it gets its size here before grab renders it.
    page.resize(page.sizeHint());
    return page.grab().toImage();
}

}  // namespace

class TestProgramStyle : public QObject {
    Q_OBJECT
private slots:
    void drawsAsFusionWithoutImagePlugins() {
        // Checked before anything is painted, because a plugin loaded earlier would make the
        // second check say nothing about the style.
        QVERIFY(!imagePluginLoaded());
        vq::useProgramStyle();
        QStyle* program = QApplication::style();
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage programBoxes = groupBoxes(program);
        const QImage arrow =
            program->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
        const QImage verticalArrow =
            program->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).pixmap(10).toImage();
        // This must come before Fusion draws below, since its own icons may load the plugins.
        QVERIFY(!imagePluginLoaded());

        // Fusion itself, read the toolkit's way.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        QCOMPARE(programBoxes, groupBoxes(fusion.get()));
        QCOMPARE(arrow,
                 fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage());
        QCOMPARE(verticalArrow,
                 fusion->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).pixmap(10).toImage());
        // Two null images compare equal, so the match above proves something only if an arrow was
        // drawn.
        QVERIFY(!arrow.isNull());
    }
};

QTEST_MAIN(TestProgramStyle)
#include "test_program_style.moc"
