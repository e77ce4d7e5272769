/*
 * Provides an icon engine that holds a function in place of pictures. Drawing and size requests go
 * through icon(), which runs the function on first need, keeps its result and lets that icon do
 * the work.
 */
#include "platform/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <optional>

namespace vq {
namespace {

class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Asked whenever the icon is handed on; not a reason to read it.
    bool isNull() override { return icon_ && icon_->isNull(); }
    // Copies the function and, if already made, the icon. A clone taken earlier runs the function
    // again for itself.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& icon() {
        // A null icon is kept like any other, so the function is not run again after returning
        // one.
        if (!icon_) icon_ = make_();
        return *icon_;
    }

    std::function<QIcon()> make_;
    std::optional<QIcon> icon_;
};

}  // namespace

QIcon deferredIcon(std::function<QIcon()> make) {
    // The QIcon takes ownership of the engine.
    return QIcon(new DeferredIconEngine(std::move(make)));
}

}  // namespace vq
