/*
 * Puts a proxy around Fusion that answers two drawing requests itself, the tool bar extension
 * icons and the group box frame, and hands other icons and primitives to the wrapped style. Both
 * pictures come out of the toolkit's built-in resources through one PNG reader, and both are read
 * late: the icon through a deferred loader, the frame at its first drawing. Installing the proxy
 * and making a widget bold are independent of each other.
 */
#include "platform/program_style.h"

#include "platform/deferred_icon.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace vq {
namespace {

const QString kImages = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");

// A PNG read by the built-in reader, without asking the plugins.
QPixmap readPng(const QString& name) {
    // With the format named and detection off, a picture that cannot be read gives a null pixmap;
    // no other format is tried.
    QImageReader reader(kImages + name, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

class FusionStyle : public QProxyStyle {
public:
    explicit FusionStyle(QStyle* fusion) : QProxyStyle(fusion) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        const bool rtl = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        const QString stem = which == SP_ToolBarVerticalExtensionButton ? QStringLiteral("toolbar-ext-v-")
                             : rtl                                      ? QStringLiteral("toolbar-ext-h-rtl-")
                                                                        : QStringLiteral("toolbar-ext-h-");
        // Every menu bar asks for its extension button's icon, which shows only
        // when the menus do not fit; its pictures are read when it is drawn.
        const bool vertical = which == SP_ToolBarVerticalExtensionButton;
        // The captures are copies, since the loader may run after this call has returned.
        return deferredIcon([stem, vertical] {
            // Row 0 holds the horizontal sizes, row 1 the vertical: a vertical button reads
            // toolbar-ext-v-5.png, then 10 and 20.
            const int sizes[2][3] = {{8, 16, 32}, {5, 10, 20}};
            QIcon icon;
            for (const int size : sizes[vertical ? 1 : 0])
                icon.addPixmap(readPng(stem + QString::number(size) + QStringLiteral(".png")));
            return icon;
        });
    }

    // Fusion's group box frame: its picture stretched over the frame below the title.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_FrameGroupBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        constexpr int kTopMargin = 3;
        // Kept after the first drawing; a failed read leaves it null, so the next drawing tries
        // again.
        if (groupBoxFrame_.isNull()) groupBoxFrame_ = readPng(QStringLiteral("fusion_groupbox.png"));
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        // An indicator 14 high beside text 17 high puts the frame at 17 + 3 = 20; an untitled box
        // without a check box starts it at 3.
        const int top =
            box && !box->isCheckable() && box->title().isEmpty()
                ? kTopMargin
                : std::max(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
                      kTopMargin;
        qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), groupBoxFrame_);
    }

private:
    mutable QPixmap groupBoxFrame_;
};

}  // namespace

void useProgramStyle() {
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) return;
    // Setting a style deletes the one it replaces, so the proxy wraps a new Fusion and takes
    // ownership of it.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("fusion")))
        QApplication::setStyle(new FusionStyle(fusion));
}

void setBold(QWidget& widget) {
    QFont bold = widget.font();
    bold.setBold(true);
    widget.setFont(bold);
}

}  // namespace vq
